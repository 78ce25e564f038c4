// The converter tiles in a host window: display states, unlocking, the two
// pop-ups with the page-range text, and what folds the tool bar.

#include "ConversionFixtures.h"

#include "Controls/Converter/DVCustomBox.h"
#include "Controls/DVCustomButton.h"
#include "Conversion/Tiles/DVFreeMenuItemView.h"
#include "Conversion/Tiles/DVOptionView.h"
#include "Shell/MainMenu/MVAppMainMenu.h"

#include "controls/Button.h"
#include "controls/ImageNamed.h"
#include "controls/ImageView.h"
#include "notifications/NotificationCenter.h"
#include "workspace/Workspace.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QWheelEvent>
#include <QWidgetAction>

#include <thread>

namespace converter_tile_tests {

using namespace conversiontest;

namespace {

// Turns an image back into the name it was loaded under, so that the tests compare names and not
// pixels.
QString picture(const QImage &image)
{
    return cocoa::imageName(image);
}

QString textColour(const QLabel *label)
{
    // The colour lives in the label's style sheet.
    const QString sheet = label->styleSheet();
    // Keeps the text before the first semicolon, for example "color: rgb(52, 152, 239)", so the
    // colour has to be the first entry of the sheet.
    return sheet.section(QLatin1Char(';'), 0, 0);
}

// Gives null when no item carries the tag; choose() uses the result at once, so it may only be
// given tags that the menu holds.
QAction *itemWithTag(DVOptionView *view, int tag)
{
    for (QAction *item : view->optionMenu()->actions())
        if (DVOptionView::tagOfItem(item) == tag)
            return item;
    return nullptr;
}

// Presses the row of an item, as the pointer does in the open menu.
void choose(DVOptionView *view, int tag)
{
    // The row is the widget inside a QWidgetAction, not a plain menu entry, so the click has to go
    // to that widget and not to the action.
    auto *row = qobject_cast<DVFreeMenuItemView *>(
        qobject_cast<QWidgetAction *>(itemWithTag(view, tag))->defaultWidget());
    ASSERT_NE(row, nullptr);
    // The menu can only take the row's click once it is on screen, so the press that opens it is
    // followed by a wait of up to two seconds.
    view->mouseDown(QPoint(5, 5));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->optionMenu()->isVisible(); }, 2000));
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(10, row->height() / 2));
    QCoreApplication::processEvents();
    // The offscreen platform hands the activation to the menu and keeps it.
    view->window()->activateWindow();
    (void)QTest::qWaitForWindowActive(view->window());
}

// The first call writes the fixtures. It only reports, because GTEST_SKIP returns from the
// function it stands in and so has to be in the test body itself.
bool skipFixtures()
{
    return !fixtures().ok;
}

} // namespace

TEST(ConverterTile, DisplayStates)
{
    if (skipFixtures())
        GTEST_SKIP() << "fixtures could not be written (qpdf missing?)";
    const Fixtures &f = fixtures();
    // One row per mix of file kind and OCR setting. The row's name is also read by the test: a
    // name that starts with "damaged" expects a disabled format button.
    struct Case {
        const char *name;
        QString path;
        bool needOCR;
        bool scanned;
        // The name expected on the info button; an empty one makes the test expect a hidden button
        // and skip the picture check.
        const char *info;       // info button picture, empty: hidden
        // Null means that no fixed picture applies, and the expected one is worked out from the
        // item's own output format.
        const char *format;     // output-format button picture
        bool ocrShown, ocrOn, linkShown, moreShown;
        QColor fill, text;
        const char *message;
    };
    // Fill colours of the info bar: pink for a damaged file, blue with OCR off, green with OCR on.
    // The message follows the same split, so a text file and a scan share one, even where the info
    // button is hidden.
    const QColor pink(255, 223, 224), green(231, 251, 201), blue(201, 234, 255);
    const Case cases[] = {
        {"damaged", f.truncated, false, false, "warning_up", "format_pdf", false, false, false, false, pink,
         QColor(248, 55, 69), "The input file is corrupt or of an unknown/unsupported type."},
        {"damaged with OCR", f.truncated, true, false, "warning_up", "format_pdf", false, false, false, false, pink,
         QColor(248, 55, 69), "The input file is corrupt or of an unknown/unsupported type."},
        {"locked", f.encrypted, false, false, "", "lock", false, false, false, false, {}, {}, nullptr},
        {"locked with OCR", f.encrypted, true, false, "", "lock", false, false, false, false, {}, {}, nullptr},
        {"text, OCR off", f.twelve, false, false, "", nullptr, false, false, true, true, blue, QColor(52, 152, 239),
         "This is a scanned PDF, please perform OCR to recognize text !"},
        {"scan, OCR off", f.imageOnly, false, true, "ocr_up", nullptr, false, false, true, true, blue,
         QColor(52, 152, 239), "This is a scanned PDF, please perform OCR to recognize text !"},
        {"text, OCR on", f.twelve, true, false, "Prompt_up", nullptr, true, false, true, true, green,
         QColor(77, 179, 41), "This file may not be a scanned PDF, please activate OCR if you need."},
        {"scan, OCR on", f.imageOnly, true, true, "", nullptr, true, true, true, true, green, QColor(77, 179, 41),
         "This file may not be a scanned PDF, please activate OCR if you need."},
    };
    Host host;
    // Each tile is deleted at the end of its round, so the next one can take the same row.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DVFileItemView *tile = host.add(c.path);
        // Whether a file counts as a scan comes from the file, while needOCR is set by the test;
        // this makes sure the fixture is of the kind the row assumes.
        ASSERT_EQ(tile->fileItem()->isOCRDocument(), c.scanned);
        tile->setOCRState(c.needOCR);
        EXPECT_EQ(tile->infoButton()->isHidden(), QByteArray(c.info).isEmpty());
        if (!QByteArray(c.info).isEmpty()) {
            EXPECT_EQ(picture(tile->infoButton()->image()), QString::fromLatin1(c.info));
        }
        const QString format = c.format ? QString::fromLatin1(c.format)
                                        : picture(DVFileItemView::imageWithFormat(tile->fileItem()->outFormat()));
        // The normal, pressed and disabled pictures have to match, so the button looks the same in
        // each of these states.
        EXPECT_EQ(picture(tile->optionButton()->image()), format);
        EXPECT_EQ(picture(tile->optionButton()->alternateImage()), format);
        EXPECT_EQ(picture(tile->optionButton()->disabledImage()), format);
        // rfind with position 0 tests only the start of the name, so both damaged rows match.
        // Locked files keep the button enabled because it opens their password bar.
        EXPECT_EQ(tile->optionButton()->isEnabled(), std::string(c.name).rfind("damaged", 0) != 0);
        // Preview shares the page link's column: both are available for readable files only.
        EXPECT_EQ(tile->previewButton()->isEnabled(), c.linkShown);
        EXPECT_EQ(!tile->ocrButton()->isHidden(), c.ocrShown);
        if (c.ocrShown) {
            EXPECT_EQ(tile->ocrButton()->isChecked(), c.ocrOn);
        }
        EXPECT_EQ(!tile->pageCountButton()->isHidden(), c.linkShown);
        EXPECT_EQ(!tile->optionImageView()->isHidden(), c.moreShown);
        if (c.message) {
            EXPECT_EQ(tile->infoBox()->fillColor(), c.fill);
            EXPECT_EQ(textColour(tile->infoTextField()),
                      QStringLiteral("color: rgb(%1, %2, %3)").arg(c.text.red()).arg(c.text.green()).arg(c.text.blue()));
            EXPECT_EQ(tile->infoTextField()->text(), QString::fromLatin1(c.message));
        }
        EXPECT_TRUE(tile->openButton()->isHidden());
        // Status 1 marks a converted file. It is set for every row, damaged and locked ones
        // included, so Open has to follow the status and not the display state.
        tile->fileItem()->setStatus(1);
        tile->refresh();
        EXPECT_FALSE(tile->openButton()->isHidden());
        delete tile;
    }
}

TEST(ConverterTile, MadeOnTheMainThreadOnly)
{
    if (skipFixtures())
        GTEST_SKIP() << "fixtures could not be written";
    // The grid's loader opens the item; widgets belong to the main thread.
    std::shared_ptr<DVFileItem> item;
    // Starts as a pointer that is not null and is never followed, so the null found later can only
    // come from the call on the other thread.
    DVFileItemView *offThread = reinterpret_cast<DVFileItemView *>(1);
    std::thread loader([&] {
        item = DVFileItem::fileItemWithFile(fixtures().one);
        offThread = DVFileItemView::fileItemViewOwner(item, nullptr);
    });
    // The thread writes item and offThread by reference, so both may be read only after the join.
    loader.join();
    EXPECT_EQ(offThread, nullptr);
    // This tile has no parent, so the test owns it. The item was opened on the other thread, which
    // shows that only the widget is tied to the main thread.
    std::unique_ptr<DVFileItemView> tile(DVFileItemView::fileItemViewOwner(item, nullptr));
    ASSERT_NE(tile, nullptr);
    // Filled in at once, at the standard size.
    EXPECT_EQ(tile->size(), QSize(610, 80));
    EXPECT_EQ(tile->fileNameTextField()->text(), QStringLiteral("one.pdf"));
    EXPECT_EQ(tile->mainFrame(), QRect(0, 0, 610, 80));
}

TEST(ConverterTile, TitlesAndTooltips)
{
    if (skipFixtures())
        GTEST_SKIP() << "fixtures could not be written";
    Host host;
    DVFileItemView *tile = host.add(fixtures().twelve);
    EXPECT_EQ(tile->fileNameTextField()->text(), QStringLiteral("twelve.pdf"));
    EXPECT_EQ(tile->pageCountButton()->title(), QStringLiteral("12 Pages"));
    // The title is rich text, and the format of its first character stands for the whole link.
    const QTextCharFormat link = tile->pageCountButton()->attributedTitle().formatAt(0);
    EXPECT_EQ(link.foreground().color(), QColor(28, 138, 238));
    EXPECT_EQ(link.underlineColor(), QColor(28, 138, 238));
    const QTextCharFormat ocr = tile->infoButton()->attributedTitle().formatAt(0);
    EXPECT_EQ(tile->infoButton()->title(), QStringLiteral("OCR"));
    EXPECT_EQ(ocr.foreground().color(), QColor(255, 77, 0));
    EXPECT_TRUE(ocr.font().bold());
    EXPECT_EQ(tile->previewButton()->toolTip(), QStringLiteral("Preview"));
    EXPECT_EQ(tile->openButton()->toolTip(), QStringLiteral("Open"));
    EXPECT_EQ(picture(tile->openButton()->image()), QStringLiteral("open_on"));
    EXPECT_EQ(picture(tile->openButton()->alternateImage()), QStringLiteral("open_down"));
    EXPECT_EQ(picture(tile->openButton()->slipImage()), QStringLiteral("open_up"));
    // The position in the list is the format number. Numbers 1 and 2 share one picture, and so do
    // 3 and 4, so a picture alone does not tell the format.
    const QStringList pictures{"format_pdf", "format_doc", "format_doc", "format_elsx", "format_elsx",
                               "format_pptx", "format_html", "format_txt", "format_epub", "format_image",
                               "format_pages", "format_rtf"};
    for (int format = 0; format < pictures.size(); ++format)
        EXPECT_EQ(picture(DVFileItemView::imageWithFormat(format)), pictures.at(format)) << format;
    // Twelve is the first number past the list and has to give a null image, not a picture left
    // over from another format.
    EXPECT_TRUE(DVFileItemView::imageWithFormat(12).isNull());
    // The "more" mark follows the pointer over the format button.
    QTest::mouseMove(host.windowHandle(), tile->optionButton()->mapTo(&host, QPoint(5, 5)));
    QCoreApplication::processEvents();
    EXPECT_EQ(picture(tile->optionImageView()->image()), QStringLiteral("more_up"));
    // This point near the host's corner lies outside the tile, so the button gets a real leave
    // event.
    QTest::mouseMove(host.windowHandle(), QPoint(630, 590));
    QCoreApplication::processEvents();
    EXPECT_EQ(picture(tile->optionImageView()->image()), QStringLiteral("more_on"));
}

TEST(ConverterTile, UnlockWithThePasswordBar)
{
    if (skipFixtures())
        GTEST_SKIP() << "fixtures could not be written";
    Host host;
    DVFileItemView *tile = host.add(fixtures().encrypted);
    ASSERT_EQ(tile->displayState(), DVFileItemView::Locked);
    EXPECT_EQ(picture(tile->optionButton()->image()), QStringLiteral("lock"));
    // The format button of a locked file opens the password bar, and a second click closes it.
    // With the durations at 0 both are finished when click() returns.
    host.click(tile->optionButton());
    ASSERT_FALSE(tile->passwordBox()->isHidden());
    EXPECT_EQ(QApplication::focusWidget(), tile->passwordTextField());
    EXPECT_TRUE(tile->hasLocalMonitor());
    host.click(tile->optionButton());
    EXPECT_TRUE(tile->passwordBox()->isHidden());

    // While the bar fades, its button does nothing.
    mvfilelist::setUseConfiguredDurations(true);
    tile->clickOptionButton();
    EXPECT_NE(MVTileSupport::fadingOf(tile->passwordBox()), MVTileSupport::MVFadeNone);
    tile->clickOptionButton();
    // Still easing in after the second click: had the click counted, the fade would have turned
    // round or started again.
    EXPECT_EQ(MVTileSupport::fadingOf(tile->passwordBox()), MVTileSupport::MVFadeEaseIn);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return MVTileSupport::fadingOf(tile->passwordBox()) == MVTileSupport::MVFadeNone; }, 3000));
    EXPECT_FALSE(tile->passwordBox()->isHidden());
    EXPECT_EQ(QApplication::focusWidget(), tile->passwordTextField());
    // Back to 0 so that the password steps below show their result without a wait.
    mvfilelist::setUseConfiguredDurations(false);

    // A wrong password changes the picture and shakes the bar once, but the bar stays open, the
    // file stays locked and the grid hears nothing.
    QTest::keyClicks(tile->passwordTextField(), QStringLiteral("wrong"));
    QTest::keyClick(tile->passwordTextField(), Qt::Key_Return);
    EXPECT_EQ(picture(tile->passwordImageView()->image()), QStringLiteral("unlocking_error"));
    EXPECT_EQ(tile->shakeCount(), 1);
    EXPECT_FALSE(tile->passwordBox()->isHidden());
    EXPECT_EQ(tile->displayState(), DVFileItemView::Locked);
    EXPECT_TRUE(host.told.filter(QStringLiteral("decrypt")).isEmpty());

    // Selecting everything makes the new text replace what the field still holds; otherwise "pw"
    // could be added to the wrong password.
    tile->passwordTextField()->selectAll();
    QTest::keyClicks(tile->passwordTextField(), QStringLiteral("pw"));
    // Typing alone takes the error picture away, before Return is pressed.
    EXPECT_EQ(picture(tile->passwordImageView()->image()), QStringLiteral("unlocking_on"));
    QTest::keyClick(tile->passwordTextField(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(tile->displayState(), DVFileItemView::Normal);
    EXPECT_TRUE(tile->passwordBox()->isHidden());
    // The field keeps no copy of the password.
    EXPECT_TRUE(tile->passwordTextField()->text().isEmpty());
    // The filter would also find "decrypt with sender", so equality with this one entry proves a
    // single call, made without a sender.
    EXPECT_EQ(host.told.filter(QStringLiteral("decrypt")), QStringList{QStringLiteral("decrypt")});
    EXPECT_FALSE(tile->pageCountButton()->isHidden());
    // The count is now readable, and the title has no singular form: one page reads "1 Pages".
    EXPECT_EQ(tile->pageCountButton()->title(), QStringLiteral("1 Pages"));
}

TEST(ConverterTile, FormatPopUp)
{
    if (skipFixtures())
        GTEST_SKIP() << "fixtures could not be written";
    Host host;
    DVFileItemView *tile = host.add(fixtures().twelve);
    // A value set beforehand, to show in the loop below that choosing an output format leaves the
    // image format alone.
    tile->fileItem()->setImageFormat(3);
    host.click(tile->optionButton());
    ASSERT_TRUE(tile->showToolBar());
    // The standard 80 pixels plus the 30 pixel bar.
    EXPECT_EQ(tile->height(), 110);
    DVOptionView *view = tile->formatOptionView();
    EXPECT_FALSE(view->isHidden());
    EXPECT_EQ(view->selectedTag(), tile->fileItem()->outFormat());
    // The order matters at the end: 9 comes last, and it is the format that apply-to-all hands
    // over after the loop.
    const int tags[] = {2, 4, 5, 10, 8, 11, 7, 6, 9};
    for (int tag : tags) {
        SCOPED_TRACE(tag);
        choose(view, tag);
        EXPECT_FALSE(view->optionMenu()->isVisible());
        EXPECT_EQ(tile->fileItem()->outFormat(), tag);
        EXPECT_EQ(picture(tile->optionButton()->image()), picture(DVFileItemView::imageWithFormat(tag)));
        EXPECT_EQ(tile->fileItem()->imageFormat(), 3);
    }
    // Applying the format to all hands the grid this file's format.
    view->button()->click();
    EXPECT_EQ(host.appliedFormats, QList<int>{9});

    // A converted file loses Open on a choice, not on reopening the pop-up.
    tile->fileItem()->setStatus(1);
    tile->refresh();
    // The pop-up is still open from the choices above, so the first click folds it and the second
    // opens it again.
    host.click(tile->optionButton());
    EXPECT_FALSE(tile->showToolBar());
    host.click(tile->optionButton());
    ASSERT_TRUE(tile->showToolBar());
    EXPECT_FALSE(tile->openButton()->isHidden());
    EXPECT_EQ(tile->fileItem()->status(), 1);
    // The current format is 9, so this is a real change, and it sets the status back to 0, which
    // hides Open.
    choose(view, 2);
    EXPECT_TRUE(tile->openButton()->isHidden());
    EXPECT_EQ(tile->fileItem()->status(), 0);
}

TEST(ConverterTile, PageRangePopUp)
{
    if (skipFixtures())
        GTEST_SKIP() << "fixtures could not be written";
    Host host;
    DVFileItemView *twelve = host.add(fixtures().twelve, 0);
    DVFileItemView *one = host.add(fixtures().one, 1);
    struct Case {
        DVFileItemView *tile;
        int tag;
        const char *pages;
        const char *link;
    };
    // Tag 1 picks the even pages, 2 the odd ones and 0 all. Page 1 has no even partner, so the
    // one-page file ends with an empty set and "0 Pages". Each file's last row is tag 0, which
    // leaves twelve at "1-12" for the checks after the loop.
    const Case cases[] = {
        {twelve, 1, "2,4,6,8,10,12", "6 Pages"}, {twelve, 2, "1,3,5,7,9,11", "6 Pages"},
        {twelve, 0, "1-12", "12 Pages"},         {one, 1, "", "0 Pages"},
        {one, 2, "1", "1 Pages"},                {one, 0, "1", "1 Pages"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.pages) + " " + c.link);
        c.tile->clickPageCountButton();
        Host::settle();
        ASSERT_TRUE(c.tile->showToolBar());
        choose(c.tile->paginationOptionView(), c.tag);
        EXPECT_EQ(DVFileItemView::stringWithPageIndexes(c.tile->fileItem()->pageIndexes()), QString::fromLatin1(c.pages));
        EXPECT_EQ(c.tile->pageCountButton()->title(), QString::fromLatin1(c.link));
        EXPECT_EQ(c.tile->paginationFormat(), c.tag);
        // Folded again so that the next click on the page link opens the bar and does not close
        // it.
        c.tile->setShowToolBar(false);
    }
    EXPECT_EQ(itemWithTag(twelve->paginationOptionView(), 0)->text(), QStringLiteral("All Pages (12)"));

    // A typed range applies when typing ends, and reads back in its short form.
    twelve->clickPageCountButton();
    DVOptionView *view = twelve->paginationOptionView();
    // Choosing the custom entry changes no pages yet: the field is empty and the file keeps 1-12
    // until a range is typed.
    choose(view, 3);
    QLineEdit *field = view->optionTextField();
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_EQ(field->placeholderText(), QStringLiteral("Customize(e.g. 1,5,7-9,10)"));
    EXPECT_EQ(DVFileItemView::stringWithPageIndexes(twelve->fileItem()->pageIndexes()), QStringLiteral("1-12"));
    EXPECT_EQ(QApplication::focusWidget(), field);
    QTest::keyClicks(field, QStringLiteral("1,5,7-9,10"));
    EXPECT_TRUE(twelve->showToolBar()) << "typing keeps the pop-up open";
    QTest::keyClick(field, Qt::Key_Return);
    // 7-9 and 10 touch and become one run, 7-10. That makes 1 + 1 + 4 = 6 pages, as the link
    // shows.
    EXPECT_EQ(field->text(), QStringLiteral("1,5,7-10"));
    EXPECT_EQ(twelve->pageCountButton()->title(), QStringLiteral("6 Pages"));

    // Apply to all while typing: the typed set is applied first.
    field->setFocus();
    field->selectAll();
    // No Return follows, so these characters are still only text when the apply box is clicked.
    QTest::keyClicks(field, QStringLiteral("2-3"));
    cocoa::IndexSet atApply;
    // The host calls this before it logs the pages, so atApply holds what the file item had when
    // the grid was told. It has to be 2-3 already, not the earlier 1,5,7-10.
    host.onApply = [&] { atApply = twelve->fileItem()->pageIndexes(); };
    view->button()->click();
    EXPECT_EQ(DVFileItemView::stringWithPageIndexes(atApply), QStringLiteral("2-3"));
    EXPECT_EQ(host.appliedKinds, QList<long>{3});
    EXPECT_EQ(DVFileItemView::stringWithPageIndexes(host.appliedPages.value(0)), QStringLiteral("2-3"));
    // Turning the box off tells nobody.
    view->button()->click();
    // The size is still 1 from the first click, so the second one reached no apply call.
    EXPECT_EQ(host.appliedKinds.size(), 1);
    // The grid's custom set is clipped to each file's pages.
    one->setPaginationPageIndexes(DVFileItemView::CustomPages, DVFileItemView::pageIndexesWithString(QStringLiteral("1-5")));
    EXPECT_EQ(DVFileItemView::stringWithPageIndexes(one->fileItem()->pageIndexes()), QStringLiteral("1"));
}

TEST(ConverterTile, PageRangeText)
{
    if (skipFixtures())
        GTEST_SKIP() << "fixtures could not be written";
    // Ranges are sorted and may be given backwards: "9-7, 3" gives 3,7-9. "-5" and "5-" both give
    // 1-5, and "2-4-8" gives 2-8. Page 0 and words give nothing. A number too long for an integer
    // gives nothing alone, but as the end of a range it reaches the last page, so
    // "4-99999999999999999999" gives 4-10.
    const struct {
        const char *text;
        const char *pages; // clipped to ten pages
    } cases[] = {
        {"9-7, 3", "3,7-9"}, {"-5", "1-5"},  {"5-", "1-5"},      {"2-4-8", "2-8"},
        {"0", ""},           {"abc", ""},    {"", ""},           {"3-20", "3-10"},
        {"1-2000000000", "1-10"},            {"99999999999999999999", ""},
        {"1,5,7-9,10", "1,5,7-10"},          {"4-99999999999999999999", "4-10"},
    };
    QList<QStringList> pages;
    for (int i = 1; i <= 10; ++i)
        pages.append({QStringLiteral("p%1").arg(i)});
    QTemporaryDir dir;
    const QString ten = dir.filePath(QStringLiteral("ten.pdf"));
    ASSERT_TRUE(batchtest::writeFile(ten, batchtest::wordsPdf(pages)));
    Host host;
    DVFileItemView *tile = host.add(ten);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // Parsing knows nothing of the file; the cut to ten pages comes when the tile takes the
        // set, so "3-20" ends as 3-10.
        tile->setPaginationPageIndexes(DVFileItemView::CustomPages,
                                       DVFileItemView::pageIndexesWithString(QString::fromLatin1(c.text)));
        EXPECT_EQ(DVFileItemView::stringWithPageIndexes(tile->fileItem()->pageIndexes()), QString::fromLatin1(c.pages));
        QLineEdit *field = tile->paginationOptionView()->optionTextField();
        // The field shows the set in its short form and not the text that was typed, and an empty
        // set brings the placeholder back.
        EXPECT_EQ(field->text(), QString::fromLatin1(c.pages));
        if (!*c.pages) {
            EXPECT_EQ(field->placeholderText(), QStringLiteral("Customize(e.g. 1,5,7-9,10)"));
        }
    }
    // A huge range is one run, not two thousand million pages.
    const cocoa::IndexSet huge = DVFileItemView::pageIndexesWithString(QStringLiteral("1-2000000000"));
    EXPECT_EQ(huge.ranges().size(), 1u);
    EXPECT_EQ(huge.count(), 2000000000u);
    // Damaged and locked files keep their pages and format.
    for (const QString &path : {fixtures().truncated, fixtures().encrypted}) {
        // Placed in row 1 because the ten-page tile still holds row 0.
        DVFileItemView *kept = host.add(path, 1);
        const cocoa::IndexSet before = kept->fileItem()->pageIndexes();
        const int format = kept->fileItem()->outFormat();
        kept->setPaginationPageIndexes(DVFileItemView::CustomPages, cocoa::IndexSet{1});
        // Picks a format that differs from the current one, 6 if it is 7 and 7 otherwise, so that
        // an ignored call can be told from one that set the same value.
        kept->setFormatWith(format == 7 ? 6 : 7, 2);
        EXPECT_EQ(kept->fileItem()->pageIndexes(), before) << path.toStdString();
        EXPECT_EQ(kept->fileItem()->outFormat(), format) << path.toStdString();
        delete kept;
    }
}

TEST(ConverterTile, InfoButtonWithAPopUpOpenFoldsFirst)
{
    if (skipFixtures())
        GTEST_SKIP() << "fixtures could not be written";
    Host host;
    // A scan with OCR off is a state that shows the info button, which this test needs.
    DVFileItemView *tile = host.add(fixtures().imageOnly);
    ASSERT_FALSE(tile->infoButton()->isHidden());
    host.click(tile->optionButton());
    ASSERT_TRUE(tile->showToolBar());
    // Drops the "show" entry of the first opening, so the log holds only what the info button
    // causes.
    host.told.clear();
    // With another pop-up open, the click only folds the bar at once and leaves the info bar to a
    // delayed re-click. That is why the bar is closed here and open after settle().
    tile->clickInfoButton();
    EXPECT_FALSE(tile->showToolBar());
    EXPECT_TRUE(tile->infoBox()->isHidden());
    Host::settle();
    EXPECT_TRUE(tile->showToolBar());
    EXPECT_FALSE(tile->infoBox()->isHidden());
    EXPECT_TRUE(tile->optionBox()->isHidden());
    // The order shows a full fold before the new opening, and not a swap of contents in an open
    // bar.
    EXPECT_EQ(host.told, (QStringList{QStringLiteral("hide 30"), QStringLiteral("show 30")}));
    // The same button again folds the bar.
    tile->clickInfoButton();
    EXPECT_FALSE(tile->showToolBar());
    // A locked grid: buttons do nothing, the OCR box springs back.
    host.locked = true;
    tile->clickInfoButton();
    tile->clickOptionButton();
    EXPECT_FALSE(tile->showToolBar());
    // OCR has to be on for the box to be shown at all.
    tile->setOCRState(true);
    const bool before = tile->ocrButton()->isChecked();
    // click() flips the box by itself, so an unchanged state afterwards means that the tile set it
    // back.
    tile->ocrButton()->click();
    EXPECT_EQ(tile->ocrButton()->isChecked(), before);
    host.locked = false;
    tile->ocrButton()->click();
    // Compares the item with the box and not with a fixed value, since only their agreement
    // matters here.
    EXPECT_EQ(tile->fileItem()->needOCR(), tile->ocrButton()->isChecked());
}

TEST(ConverterTile, WhatClosesAPopUp)
{
    if (skipFixtures())
        GTEST_SKIP() << "fixtures could not be written";
    // Each act gets the host, a tile with its page-range pop-up open, and a button outside the
    // tile. stays tells whether the pop-up should survive it.
    struct Case {
        const char *name;
        std::function<void(Host &, DVFileItemView *, QPushButton *)> act;
        bool stays;
    };
    const QList<Case> cases{
        {"typing in the page-range field",
         [](Host &, DVFileItemView *t, QPushButton *) {
             // Gives the field a custom range first, so the key is typed into a field in use.
             t->setPaginationPageIndexes(DVFileItemView::CustomPages, cocoa::IndexSet{1});
             QLineEdit *field = t->paginationOptionView()->optionTextField();
             field->setFocus();
             QTest::keyClick(field, Qt::Key_2);
         },
         true},
        {"a click inside the pop-up", [](Host &h, DVFileItemView *t, QPushButton *) { h.click(t->optionBox(), QPoint(500, 5)); },
         true},
        {"a key with no field focused",
         [](Host &, DVFileItemView *, QPushButton *b) {
             // Focus moves to the outside button, so the key reaches no text field; that is the
             // difference from the first row, which stays open.
             b->setFocus();
             QTest::keyClick(b, Qt::Key_A);
         },
         false},
        {"a wheel turn",
         [](Host &, DVFileItemView *, QPushButton *b) {
             // An angle of 120 is one notch of an ordinary wheel, sent to the button outside the
             // tile.
             QWheelEvent wheel(QPointF(5, 5), b->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120), Qt::NoButton,
                               Qt::NoModifier, Qt::NoScrollPhase, false);
             QApplication::sendEvent(b, &wheel);
         },
         false},
        {"a click elsewhere in the window", [](Host &h, DVFileItemView *, QPushButton *b) { h.click(b); }, false},
        {"a click on the tile's row", [](Host &h, DVFileItemView *t, QPushButton *) { h.click(t, QPoint(150, 40)); },
         false},
        {"the application going inactive",
         [](Host &, DVFileItemView *, QPushButton *) {
             // sendEvent delivers at once and does not take ownership, so the event can live on
             // the stack.
             QEvent deactivate(QEvent::ApplicationDeactivate);
             QApplication::sendEvent(qApp, &deactivate);
         },
         false},
        {"the main menu's notification",
         [](Host &, DVFileItemView *, QPushButton *) {
             // Posted with the shared main menu as its sender; no menu is opened in this row.
             cocoa::NotificationCenter::defaultCenter().postNotificationName(
                 QString::fromLatin1(NSMenuDidBeginTrackingNotification), MVAppMainMenu::share());
         },
         false},
        {"a main menu opening",
         [](Host &h, DVFileItemView *, QPushButton *) {
             // value(0) gives null for an empty bar, so a missing menu fails the check below and
             // is not followed.
             QMenuBar *bar = MVAppMainMenu::share()->menuBarForWindow(&h);
             QMenu *first = bar->actions().value(0) ? bar->actions().value(0)->menu() : nullptr;
             ASSERT_NE(first, nullptr);
             // Emitting the signal stands for the opening, so no menu appears that would hold the
             // pointer.
             emit first->aboutToShow();
             delete bar;
         },
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Host host;
        auto *elsewhere = new QPushButton(QStringLiteral("Elsewhere"), &host);
        // Well below the tile, whose open bar ends at 120, so a click here is outside the tile but
        // in the same window.
        elsewhere->setGeometry(10, 500, 100, 30);
        elsewhere->show();
        DVFileItemView *tile = host.add(fixtures().twelve);
        tile->clickPageCountButton();
        ASSERT_TRUE(tile->showToolBar());
        // Reset after the opening, so only events caused by the act are counted.
        host.clicks = 0;
        c.act(host, tile, elsewhere);
        QCoreApplication::processEvents();
        EXPECT_EQ(tile->showToolBar(), c.stays);
        if (!c.stays) {
            // Both monitors have to go with the pop-up, or they would go on watching input for a
            // tile that has nothing to close.
            EXPECT_FALSE(tile->hasLocalMonitor());
            EXPECT_FALSE(tile->hasGlobalMonitor());
        }
        // The closing click selects and drags nothing.
        if (std::string(c.name) == "a click on the tile's row") {
            // The tile swallows both press and release here. The same point with no pop-up open
            // gives 2 at the end of this test.
            EXPECT_EQ(host.clicks, 0);
        }
    }
    // With no pop-up open a click reaches the grid.
    Host host;
    // This host is made after the loop, because the end of each host in the loop turns the
    // configured durations on again.
    DVFileItemView *tile = host.add(fixtures().twelve);
    host.click(tile, QPoint(150, 40));
    EXPECT_EQ(host.clicks, 2);
}

TEST(ConverterTile, OpenRunsOnlyForAConvertedFileWhoseOutputExists)
{
    if (skipFixtures())
        GTEST_SKIP() << "fixtures could not be written";
    QStringList opened;
    // Replaces the real opening of files with a list, so no other application starts. Returning
    // true reports success.
    cocoa::Workspace::sharedWorkspace().setOpener([&](const QString &target) {
        opened << target;
        return true;
    });
    QTemporaryDir dir;
    const QString output = dir.filePath(QStringLiteral("out.docx"));
    Host host;
    DVFileItemView *tile = host.add(fixtures().twelve);
    // Open needs both status 1 and a file at this path. The steps below try neither, then the
    // status alone, then the file alone, and only the last has both.
    tile->fileItem()->setDestFilePath(output);
    tile->clickOpenButton();
    tile->fileItem()->setStatus(1);
    tile->clickOpenButton();
    EXPECT_TRUE(opened.isEmpty()) << "nothing at the output path";
    QFile file(output);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // An empty file is enough: the check is that something exists there, not what it holds.
    file.close();
    tile->fileItem()->setStatus(0);
    tile->clickOpenButton();
    EXPECT_TRUE(opened.isEmpty());
    tile->fileItem()->setStatus(1);
    // Shows the Open button for the new status; the real click below needs a visible button, while
    // the direct calls above do not.
    tile->refresh();
    host.click(tile->openButton());
    EXPECT_EQ(opened, QStringList{output});
    // The workspace is shared by the whole program and the opener refers to a local list, so it
    // has to be taken out before the test ends.
    cocoa::Workspace::sharedWorkspace().setOpener({});
}

} // namespace converter_tile_tests

namespace converter_tile_tests {

// A host window of tiles in their states, one with its format menu open and
// one with its info bar, drawn as the user sees it (kept as a picture when
// QW_TEST_OUTPUT_DIR is set).
TEST(ConverterTile, LookOfAHostWindow)
{
    if (skipFixtures())
        GTEST_SKIP() << "fixtures could not be written";
    Host host;
    // Wide enough for two columns: 610 pixel tiles at x 10 and x 640, ending at 620 and 1250.
    host.resize(1270, 500);
    DVFileItemView *damaged = host.add(fixtures().truncated, 0);
    DVFileItemView *locked = host.add(fixtures().encrypted, 1);
    DVFileItemView *scan = host.add(fixtures().imageOnly, 2);
    DVFileItemView *normal = host.add(fixtures().twelve, 0);
    normal->move(640, 10);
    (void)damaged;
    // The bars are opened by direct calls. A real click on one tile counts as a click elsewhere
    // for the others and would close their bars.
    scan->clickInfoButton();
    normal->fileItem()->setStatus(1);
    normal->refresh();
    normal->clickOptionButton();
    locked->clickOptionButton();
    DVOptionView *format = normal->formatOptionView();
    format->mouseDown(QPoint(5, 5));
    ASSERT_TRUE(QTest::qWaitFor([&] { return format->optionMenu()->isVisible(); }, 2000));
    // A short pause that lets the menu paint before it is captured.
    QTest::qWait(50);

    // The menu is a window of its own and is missing from the host's picture, so it is painted in
    // below at its place.
    QImage shot = host.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QMenu *menu = format->optionMenu();
    {
        QPainter painter(&shot);
        // A top-level window's position is global, so it is mapped into the host first. The
        // painter's block ends before the picture is read.
        painter.drawPixmap(host.mapFromGlobal(menu->pos()), menu->grab());
    }
    // pixelColor counts device pixels while widgets use logical ones: at a ratio of 2 the point
    // (5, 5) is read at (10, 10).
    const qreal ratio = shot.devicePixelRatio();
    auto pixel = [&](QWidget *w, QPoint p) {
        return shot.pixelColor((QPointF(w->mapTo(&host, p)) * ratio).toPoint());
    };
    // The same blue as in DisplayStates for a scan with OCR off, read from the drawn window and
    // not from a property.
    EXPECT_EQ(pixel(scan->infoBox(), QPoint(5, 5)), QColor(201, 234, 255));
    EXPECT_EQ(pixel(normal->formatOptionView(), QPoint(600, 25)), QColor(241, 241, 241));
    EXPECT_FALSE(locked->passwordBox()->isHidden());
    EXPECT_FALSE(normal->openButton()->isHidden());
    if (!qEnvironmentVariableIsEmpty("QW_TEST_OUTPUT_DIR"))
        shot.save(QDir(qEnvironmentVariable("QW_TEST_OUTPUT_DIR")).filePath(QStringLiteral("DVFileItemView.png")));
    // Closes the menu before the host and its tiles are destroyed.
    menu->hide();
}

} // namespace converter_tile_tests
