// The watermark and background windows on real documents: their field
// rules, the commands that open them, the commit and its undo, and the
// files the outside tools read afterwards.

#include "PageToolsFixtures.h"

#include "PageTools/Decorations/MVBackgroundWindowController.h"
#include "PageTools/Decorations/MVWatermarkWindowController.h"
#include "PageTools/Pages/MVCustomPageRangeViewController.h"

#include "DocumentView/PageList/MVPageListView.h"
#include "DocumentView/PageList/MVPageView.h"
#include "DocumentView/PageList/MVPageViewController.h"

#include "Controls/Colors/MVColorWell.h"
#include "Controls/Skinned/MVImage.h"
#include "Shell/PathChooser/MVPathChooser.h"
#include "decoration/GXPDFBackground.h"
#include "decoration/GXPDFBackgroundManager.h"
#include "decoration/GXPDFTaggedElement.h"
#include "decoration/GXPDFWatermark.h"
#include "decoration/GXPDFWatermarkManager.h"
#include "undo/UndoManager.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>

#include <cstring>

namespace decoration_windows_tests {

using namespace pagetoolstest;
using W = MVWatermarkWindowController;
using D = MVDecorationWindowController;

// The kind travels in the action's data; the tests use 0 for watermarks and 2 for backgrounds. The
// sender lives on the stack, and callers check driver.done() as soon as this returns, so driver
// steps have to be queued before the call, not after it.
void performKind(SheetView &view, const char *action, long kind)
{
    QAction sender;
    // QVariant has no constructor for long, so without the cast the conversion would be ambiguous.
    sender.setData(qlonglong(kind));
    view.controller->performAction(action, &sender);
}

// Builds a watermark without any window, as a starting state for a test. The pages are zero-based
// indexes, so {0, 1, 2} covers a three-page document. Rotation and scale are left as the new
// object has them; a test that cares sets them afterwards.
std::shared_ptr<GXPDFWatermark> textWatermark(const QString &text, const QList<long> &pages)
{
    auto w = GXPDFWatermark::pdfObject();
    auto e = GXPDFTaggedElement::pdfObjectForText();
    e->contents()->setString(text);
    e->setFontSize(36);
    w->setElement(e);
    w->setIsShowOnScreen(true);
    w->setIsShowOnPrint(true);
    w->setIsTop(true);
    w->setOpacity(1);
    // The first value is placementKind and the second verticalKind, as the check after {7, 3, 2,
    // 5, 5} further down shows.
    w->setAligment({0, 1, 1, 0, 0});
    w->setPages(pages);
    return w;
}

// Pixels of a page drawn by mutool at 36 dpi.
QImage mutoolPage(const QString &pdf, int page)
{
    // The picture goes next to the PDF and carries the page number: page 2 of a.pdf becomes
    // a.pdf.p2.png, so pages of one file do not overwrite each other.
    const QString png = pdf + QStringLiteral(".p%1.png").arg(page);
    // If the tool fails, a picture left from an earlier run would be loaded as if it were new.
    // With the file gone the result is a null image, which callers can assert on.
    QFile::remove(png);
    // At 36 dpi one pixel covers two points, so a 595 by 842 page comes out at about 298 by 421
    // pixels. The page number is one-based here, unlike the index lists of the decorations.
    qwtest::runTool(QStringLiteral("mutool"), {QStringLiteral("draw"), QStringLiteral("-r"), QStringLiteral("36"),
                                               QStringLiteral("-o"), png, pdf, QString::number(page)});
    return QImage(png);
}

int watermarkObjectsOnPage(const QString &pdf, int page)
{
    QByteArray out;
    qwtest::runTool(QStringLiteral("qpdf"), {QStringLiteral("--show-pages"), pdf}, &out);
    (void)page;
    return out.count("Watermark");
}

// Covers the static helpers by themselves, with no window or document open, so a failure here
// points at the rule and not at the wiring of a control.
TEST(DecorationWindowsTest, FieldRulesAndTables)
{
    // Each row gives typed text, range, length limit and fallback, then the text the field should
    // end up with. "-200" is pulled up to -180, "42abc" keeps its leading 42, and "x" has no
    // digits, so it becomes the fallback "1". The lone minus has to survive, or nobody could type
    // a negative number.
    const struct {
        const char *name;
        QString text;
        long min, max;
        int len;
        QString fallback, shown;
    } fields[] = {
        {"a lone minus stays", "-", -180, 180, 4, "0", "-"},
        {"below the minimum", "-200", -180, 180, 4, "0", "-180"},
        {"zero takes the fallback", "0", -180, 180, 4, "0", "0"},
        {"empty opacity", "", 0, 100, 3, "0", "0"},
        {"above the maximum", "250", 0, 100, 3, "0", "100"},
        {"leading digits", "42abc", 0, 100, 3, "0", "42"},
        {"page past the end", "25", 1, 20, 5, "1", "20"},
        {"unreadable page", "x", 1, 20, 5, "1", "1"},
    };
    for (const auto &f : fields) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(D::numberFieldText(f.text, f.min, f.max, f.len, f.fallback), f.shown);
    }
    // The vertical pair is not an identity: index 0 stands for kind 3 and index 2 for kind 4, with
    // 1 mapping to itself both ways. The horizontal helpers keep 0, 1 and 2 as they are. In both,
    // an input outside the known values, such as -1, ends at 1.
    const struct {
        long in, vIndexToKind, vKindToIndex, h;
    } placement[] = {{0, 3, 1, 0}, {1, 1, 1, 1}, {2, 4, 1, 2}, {3, 1, 0, 1}, {4, 1, 2, 1}, {-1, 1, 1, 1}};
    for (const auto &p : placement) {
        SCOPED_TRACE(p.in);
        EXPECT_EQ(D::indexToPosKindV(p.in), p.vIndexToKind);
        EXPECT_EQ(D::posKindToIndexV(p.in), p.vKindToIndex);
        EXPECT_EQ(D::indexToPosKindH(p.in), p.h);
        EXPECT_EQ(D::posKindToIndexH(p.in), p.h);
    }
    // Even and odd refer to page numbers as people count them, while the result holds zero-based
    // indexes. Five pages have the even numbers 2 and 4, which gives 1 and 3.
    EXPECT_EQ(D::pageIndexesOfRow(D::RangeEven, 5, {}), (QList<long>{1, 3}));
    EXPECT_EQ(D::pageIndexesOfRow(D::RangeOdd, 5, {}), (QList<long>{0, 2, 4}));
    // A one-page document has no even page, so the list is empty; a caller has to be ready for a
    // range that selects nothing.
    EXPECT_EQ(D::pageIndexesOfRow(D::RangeEven, 1, {}), QList<long>());
    // The custom list comes in as page numbers and leaves as indexes, so 2 and 4 turn into 1 and
    // 3.
    EXPECT_EQ(D::pageIndexesOfRow(D::RangeCustom, 5, {2, 4}), (QList<long>{1, 3}));
    const QStringList families = {QStringLiteral("DejaVu Sans"), QStringLiteral("DejaVu Serif"),
                                  QStringLiteral("Liberation Mono")};
    // Matching ignores case, and the first family in list order wins: "deja" fits both DejaVu
    // families and takes the Sans one. Text that fits none comes back as typed.
    EXPECT_EQ(W::completedString(families, QStringLiteral("deja")), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(W::completedString(families, QStringLiteral("LIB")), QStringLiteral("Liberation Mono"));
    EXPECT_EQ(W::completedString(families, QStringLiteral("Zz")), QStringLiteral("Zz"));
}

// Walks one update window through its controls and then cancels. Inside the window the checks read
// the edited item; after it they read the manager, which shows whether the two are separate
// objects.
TEST(DecorationWindowsTest, WatermarkControlsStoreIntoTheCloneAndRedrawThePreview)
{
    SheetView view(labelledPdf(5));
    ASSERT_TRUE(view.opened());
    // An existing watermark: bold, right-aligned, rotated 30, first page index 4.
    auto existing = textWatermark(QStringLiteral("OLD"), {4});
    // Style values add up: 2 is bold and 1 italic. This is why the bold segment starts checked,
    // and why clicking italic later gives 3 instead of replacing bold.
    existing->element()->setFontStyle(2);
    existing->element()->setTextStyle(1);
    // 30 is not one of the preset angles, so the window has to open on radio 3, the custom choice,
    // with the angle in its edit field.
    existing->setRotation(30);
    existing->setAligment({7, 3, 2, 5, 5});
    ASSERT_TRUE(view.document->watermarkManager()->add(existing));
    // The setup's own step closes with its event turn.
    QCoreApplication::processEvents();
    // Read after the event turn, so the setup's add is already counted and the later comparison
    // measures the window alone.
    const long undoBefore = view.document->undoManager()->undoCount();
    Driver driver;
    driver.sheet<W>([&](W *s) {
        // The item is fetched once and kept. The later checks through this pointer hold only while
        // the window goes on editing the same object, so a control that swapped the item for a new
        // one would fail them.
        auto item = s->editItem();
        EXPECT_EQ(s->sheet()->windowTitle(), QStringLiteral("Update Watermark"));
        EXPECT_TRUE(s->fontStyleSegment(0)->isChecked());
        EXPECT_FALSE(s->fontStyleSegment(1)->isChecked());
        EXPECT_TRUE(s->textStyleSegment(0)->isChecked());
        EXPECT_EQ(s->radioRotationType()->checkedId(), 3);
        EXPECT_EQ(s->edtCustomRotate()->text(), QStringLiteral("30"));
        EXPECT_TRUE(s->edtCustomRotate()->isEnabled());
        // The preview opens on the first page the watermark covers: index 4, shown as page number
        // 5. That is the last page, so there is nowhere further up to go.
        EXPECT_EQ(s->edtPreviewPageNum()->text(), QStringLiteral("5"));
        EXPECT_TRUE(s->btnPageDown()->isEnabled());
        EXPECT_FALSE(s->btnPageUp()->isEnabled());
        // The custom row holds the stored page.
        EXPECT_EQ(s->radioPageRangeType()->checkedId(), D::RangeCustom);
        EXPECT_EQ(s->customPageRangeViewController()->customPageArray(), (QList<qint64>{5}));

        QImage last = s->imgPreview()->image();
        EXPECT_FALSE(last.isNull());
        // Compares the preview with the picture from the step before, then makes the new picture
        // the next baseline. The image is read straight after the change with no event turn
        // between, so the redraw has to happen inside the control's own signal.
        const auto changesPixels = [&](const char *what, const std::function<void()> &change) {
            change();
            const QImage now = s->imgPreview()->image();
            EXPECT_NE(now, last) << what;
            last = now;
        };
        // Down lowers the page number, here from 5 to 4, and Up raises it.
        s->btnPageDown()->click();
        EXPECT_EQ(s->edtPreviewPageNum()->text(), QStringLiteral("4"));
        EXPECT_TRUE(s->btnPageUp()->isEnabled());
        // Back to page 5, where the baseline was taken. Staying on page 4 would let the text step
        // pass merely because another page is shown.
        s->btnPageUp()->click();
        changesPixels("text", [&] { s->edtText()->setText(QStringLiteral("DRAFT COPY")); });
        changesPixels("italic", [&] { s->fontStyleSegment(1)->click(); });
        EXPECT_EQ(s->editItem()->element()->fontStyle(), 3);
        // Alignment places lines within the block: one line looks the same.
        s->textStyleSegment(1)->click();
        last = s->imgPreview()->image();
        // The segment index is not the stored value: segment 0 was checked for text style 1, and
        // segment 1 stores 0.
        EXPECT_EQ(item->element()->textStyle(), 0);
        changesPixels("colour", [&] { s->wellFontColor()->setColor(Qt::red); });
        // Button 0 is the preset for -45 degrees; the test that adds a watermark uses button 2 for
        // 45.
        changesPixels("rotation -45", [&] { s->radioRotationType()->button(0)->click(); });
        EXPECT_EQ(item->rotation(), -45);
        // One typed value has to reach two places: the slider moves to 30 and the item stores the
        // fraction 0.3.
        changesPixels("opacity", [&] { s->edtOpacityValue()->setText(QStringLiteral("30")); });
        EXPECT_EQ(s->sliderOpacity()->value(), 30);
        EXPECT_FLOAT_EQ(float(item->opacity()), 0.3f);
        // Font size and scale exclude each other. A size of 0 is cleared from the field and
        // scaling takes over; typing 72 switches scaling off again, which is stored as a scale of
        // 0 next to a font size of 72.
        s->cmbfontsize()->setEditText(QStringLiteral("0"));
        EXPECT_TRUE(s->cmbfontsize()->currentText().isEmpty());
        EXPECT_TRUE(s->chkScaleToTarget()->isChecked());
        changesPixels("size 72", [&] { s->cmbfontsize()->setEditText(QStringLiteral("72")); });
        EXPECT_FALSE(s->chkScaleToTarget()->isChecked());
        EXPECT_EQ(item->scale(), 0.0);
        EXPECT_EQ(item->element()->fontSize(), 72.0);
        s->radioRotationType()->button(3)->click();
        // The same rule as in the table for -180 to 180, now through the live field: it rewrites
        // its own text while the user types.
        for (const auto &[typed, shown] : {std::pair{"-", "-"}, {"-200", "-180"}, {"0", "0"}}) {
            s->edtCustomRotate()->setText(QString::fromLatin1(typed));
            EXPECT_EQ(s->edtCustomRotate()->text(), QString::fromLatin1(shown));
        }
        // The vertical distance takes whole numbers from 0 up: a negative entry becomes 0, and
        // 12.9 is cut to 12, not rounded to 13.
        s->edtVDValue()->setText(QStringLiteral("-3.7"));
        EXPECT_EQ(s->edtVDValue()->text(), QStringLiteral("0"));
        s->edtVDValue()->setText(QStringLiteral("12.9"));
        EXPECT_EQ(s->edtVDValue()->text(), QStringLiteral("12"));
        // The horizontal distance keeps its fraction, so the two fields cannot share one text
        // rule.
        s->edtHDValue()->setText(QStringLiteral("12.9"));
        EXPECT_EQ(s->edtHDValue()->text(), QStringLiteral("12.9"));
        // Writing the distances must not disturb the rest of the alignment: placement kind 7 and
        // vertical kind 3 are still the values set on the existing watermark.
        const GXPDFAlignmentInfo info = item->aligment();
        EXPECT_EQ(info.placementKind, 7);
        EXPECT_EQ(info.verticalKind, 3);
        EXPECT_EQ(info.verticalDistance, 12.0);
        EXPECT_FLOAT_EQ(float(info.horizontalDistance), 12.9f);
        // Text longer than 200 characters is cut, and the field and the item have to agree on the
        // cut text.
        s->edtText()->setText(QString(250, QLatin1Char('x')));
        EXPECT_EQ(s->edtText()->text().size(), 200);
        EXPECT_EQ(item->element()->contents()->string().size(), 200);
        // The second settings page and back.
        s->settingButton()->click();
        EXPECT_EQ(s->settingView()->currentIndex(), 1);
        s->settingButton()->click();
        EXPECT_EQ(s->settingView()->currentIndex(), 0);
        s->clickCancelButton();
    });
    // Runs the window step queued above; until this call, nothing in the lambda has happened.
    performKind(view, "clickTaggedUpdateMenuItem:", 0);
    ASSERT_TRUE(driver.done());
    // Everything went into the clone.
    auto kept = view.document->watermarkManager()->objectAtIndex(0);
    EXPECT_EQ(view.document->watermarkManager()->count(), 1);
    EXPECT_EQ(kept->element()->contents()->string(), QStringLiteral("OLD"));
    EXPECT_EQ(kept->rotation(), 30);
    // A cancelled window leaves no undo step behind, not even an empty one.
    EXPECT_EQ(view.document->undoManager()->undoCount(), undoBefore);
}

// Mean difference of two pictures of one size, per channel, 0 to 255.
double meanDifference(const QImage &a, const QImage &b)
{
    // Both are brought to one pixel format first, so that differing source formats do not count as
    // a difference. The loops run over the first picture's size, so the second must be at least as
    // large, and neither may be empty because the sum is divided by the pixel count.
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    // Three channels per pixel bring the result back to 0 to 255: black against white gives 255,
    // and two pictures that differ by 9 in red alone give 3.
    return sum / (3.0 * x.width() * x.height());
}

// Compares the window's preview with the saved page as a separate renderer draws it, so a mistake
// shared by the preview and the app's own page drawing would still show up.
TEST(DecorationWindowsTest, PreviewIsThePageAsDrawnAfterTheCommit)
{
    // A blue band across the top and the watermark low on the page, so a
    // picture upside down or turned cannot pass.
    for (const int rotate : {0, 90}) {
        SCOPED_TRACE(rotate);
        // PDF measures from the bottom left, so a band starting at 700 with height 142 ends at
        // 842, the top edge of the page.
        const QByteArray content = "0 0 1 rg 0 700 595 142 re f\n";
        const QByteArray pdf = qwtest::pdfFromObjects(
            {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
             "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Rotate " + QByteArray::number(rotate)
                 + " /Contents 4 0 R >>",
             "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream"},
            "%PDF-1.7\n");
        SheetView view(pdf);
        ASSERT_TRUE(view.opened());
        auto mark = textWatermark(QStringLiteral("LOW"), {0});
        mark->element()->setFontSize(120);
        // Vertical kind 2 puts the text low on the page, where the helper's default is kind 1.
        mark->setAligment({0, 2, 1, 0, 0});
        ASSERT_TRUE(view.document->watermarkManager()->add(mark));
        // The file is saved before the window opens, so the drawn page holds the watermark as
        // committed and nothing the window might do to it.
        const QString saved = view.saveCopy(QStringLiteral("committed.pdf"));
        const QImage drawn = mutoolPage(saved, 1);
        ASSERT_FALSE(drawn.isNull());
        // Declared outside the step because the window is closed by the time the pictures are
        // compared.
        QImage preview;
        Driver driver;
        driver.sheet<W>([&](W *s) {
            preview = s->imgPreview()->image();
            s->clickCancelButton();
        });
        performKind(view, "clickTaggedUpdateMenuItem:", 0);
        ASSERT_TRUE(driver.done());
        ASSERT_FALSE(preview.isNull());
        // The portrait page stays taller than wide at 0 and turns wider than tall at 90, so a
        // preview that ignores /Rotate fails here already.
        EXPECT_EQ(preview.width() < preview.height(), rotate == 0);
        const QImage expected = drawn.scaled(preview.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const double same = meanDifference(preview, expected);
        // A mean of 8 out of 255, about 3 %, leaves room for edges that two renderers smooth
        // differently.
        EXPECT_LT(same, 8.0);
        // The control for the limit above: a flipped picture must fit more than three times worse.
        // Unrotated, the band is at the top, so the flip is vertical; turned by 90 it lies along a
        // side, so the flip is horizontal. A flip along the band would hardly move it.
        EXPECT_GT(meanDifference(preview, expected.mirrored(rotate != 0, rotate == 0)), same * 3);
    }
}

// One long round trip: add both decorations through their windows, save, check the file with other
// tools, reopen it, press OK in both update windows without a change, and save again. The later
// parts need the earlier ones, so the order matters.
TEST(DecorationWindowsTest, AddWatermarkThenBackgroundAndReadThemBack)
{
    SheetView view(labelledPdf(5), QStringLiteral("five.pdf"));
    ASSERT_TRUE(view.opened());
    Driver driver;
    driver.sheet<W>([&](W *s) {
        EXPECT_EQ(s->sheet()->windowTitle(), QStringLiteral("Add Watermark"));
        // A new watermark: text, 50 % scale, on top, OK off until text is typed.
        EXPECT_EQ(s->radioSourceType()->checkedId(), W::SourceText);
        EXPECT_TRUE(s->chkScaleToTarget()->isChecked());
        EXPECT_TRUE(s->cmbfontsize()->currentText().isEmpty());
        EXPECT_EQ(s->radioLocationType()->checkedId(), 0);
        EXPECT_FALSE(s->okButton()->isEnabled());
        s->edtText()->setText(QStringLiteral("DRAFT"));
        EXPECT_TRUE(s->okButton()->isEnabled());
        s->cmbfontsize()->setEditText(QStringLiteral("36"));
        s->radioRotationType()->button(2)->click();
        s->edtOpacityValue()->setText(QStringLiteral("50"));
        // With five pages this resolves to the page numbers 2 and 4, which the manager holds as
        // the indexes 1 and 3.
        s->radioPageRangeType()->button(D::RangeEven)->click();
        s->clickOKButton();
    });
    performKind(view, "clickTaggedAddMenuItem:", 0);
    ASSERT_TRUE(driver.done());
    ASSERT_EQ(view.document->watermarkManager()->count(), 1);
    EXPECT_EQ(view.document->watermarkManager()->objectAtIndex(0)->pages(), (QList<long>{1, 3}));

    driver.sheet<MVBackgroundWindowController>([&](MVBackgroundWindowController *s) {
        EXPECT_EQ(s->sheet()->windowTitle(), QStringLiteral("Add Background"));
        // A clear colour is stored as white; then a pale colour.
        s->btnColor()->setColor(Qt::transparent);
        s->radioSourceType()->button(MVBackgroundWindowController::SourceColor)->click();
        EXPECT_EQ(s->btnColor()->color(), QColor(Qt::white));
        EXPECT_EQ(s->editItem()->element()->fillColor(), QColor(Qt::white));
        // An empty custom range is refused and the window stays.
        s->radioPageRangeType()->button(D::RangeCustom)->click();
        s->clickOKButton();
    });
    // Steps are played in the order they are queued. The refusal appears while the background
    // window is still open, so it stands between two sheet steps that both work on the same
    // window.
    driver.box();
    driver.sheet<MVBackgroundWindowController>([&](MVBackgroundWindowController *s) {
        s->radioPageRangeType()->button(D::RangeAll)->click();
        s->btnColor()->setColor(QColor(255, 230, 200));
        s->clickOKButton();
    });
    performKind(view, "clickTaggedAddMenuItem:", 2);
    ASSERT_TRUE(driver.done());
    ASSERT_EQ(driver.boxes.size(), 1);
    EXPECT_TRUE(driver.boxes[0].contains(
        QStringLiteral("Page range is invalid or out of range, please enter the valid page range.")));
    ASSERT_EQ(view.document->backgroundManager()->count(), 1);

    QTemporaryDir out;
    const QString saved = QDir(outputFolder(out)).filePath(QStringLiteral("decorated.pdf"));
    // An older file of this name could otherwise pass for the result of this save.
    QFile::remove(saved);
    ASSERT_TRUE(view.document->saveToPath(saved));
    ASSERT_EQ(pageTexts(saved).size(), 5);
    // Even pages: page numbers 2 and 4.
    for (int page = 1; page <= 5; ++page)
        EXPECT_EQ(drawnPageText(saved, page).contains(QStringLiteral("DRAFT")), page % 2 == 0) << page;
    for (int page = 1; page <= 5; ++page) {
        const QImage drawn = mutoolPage(saved, page);
        ASSERT_FALSE(drawn.isNull());
        // Two opposite corners show that the colour reaches the page edges, well away from the
        // watermark text. Staying two pixels inside avoids blended edge pixels, and the tolerance
        // of 6 absorbs rounding.
        for (const QPoint corner : {QPoint(2, 2), QPoint(drawn.width() - 3, drawn.height() - 3)}) {
            const QColor c = drawn.pixelColor(corner);
            EXPECT_NEAR(c.red(), 255, 6) << page;
            EXPECT_NEAR(c.green(), 230, 6) << page;
            EXPECT_NEAR(c.blue(), 200, 6) << page;
        }
    }

    // Reopened: one of each, with their settings; Update and OK change no pixel.
    auto again = MVDocumentController::share()->openAndShowPDFFile(QUrl::fromLocalFile(saved));
    ASSERT_TRUE(again);
    (void)QTest::qWaitFor([&] { return again->documentViewController() &&
                                       again->documentViewController()->openStatusReported() >= 0; }, 5000);
    auto marks = again->watermarkManager();
    ASSERT_EQ(marks->count(), 1);
    auto mark = marks->objectAtIndex(0);
    EXPECT_EQ(mark->element()->contents()->string(), QStringLiteral("DRAFT"));
    EXPECT_EQ(mark->element()->fontSize(), 36.0);
    EXPECT_EQ(mark->rotation(), 45);
    // Typed as 50 and stored as a fraction. The value has been through a file, so it is compared
    // with a small tolerance.
    EXPECT_NEAR(mark->opacity(), 0.5, 0.01);
    EXPECT_TRUE(mark->isTop());
    EXPECT_EQ(mark->pages(), (QList<long>{1, 3}));
    ASSERT_EQ(again->backgroundManager()->count(), 1);
    // The pictures are taken before the update windows run and kept in page order, so page 1 is
    // found at index 0.
    QList<QImage> before;
    for (int page = 1; page <= 5; ++page)
        before << mutoolPage(saved, page);
    Driver update;
    update.sheet<W>([](W *s) {
        EXPECT_EQ(s->edtText()->text(), QStringLiteral("DRAFT"));
        s->clickOKButton();
    });
    update.sheet<MVBackgroundWindowController>([](MVBackgroundWindowController *s) { s->clickOKButton(); });
    QAction sender;
    // The same sender serves both commands, with its kind changed between them: 0 matches the
    // watermark step queued first, 2 the background step after it.
    sender.setData(0);
    again->documentViewController()->performAction("clickTaggedUpdateMenuItem:", &sender);
    sender.setData(2);
    again->documentViewController()->performAction("clickTaggedUpdateMenuItem:", &sender);
    ASSERT_TRUE(update.done());
    const QString resaved = QDir(outputFolder(out)).filePath(QStringLiteral("updated.pdf"));
    QFile::remove(resaved);
    // Saved under a second name, then compared pixel for pixel. No tolerance is needed, since the
    // same tool draws both files at the same resolution.
    ASSERT_TRUE(again->saveToPath(resaved));
    for (int page = 1; page <= 5; ++page)
        EXPECT_EQ(mutoolPage(resaved, page), before[page - 1]) << page;
    again.reset();
}

TEST(DecorationWindowsTest, AddAsksAndReplaceOrAddNewOrCancel)
{
    const QString question = QStringLiteral("This file already contains a watermark. Would you like to replace the "
                                            "existing watermark with the one you are adding?");
    // The answers number the buttons by position from 1000. Starting from one watermark, replacing
    // leaves one, adding leaves two and cancelling leaves one with no window opened.
    const struct {
        const char *name;
        int answer;
        long count;
        bool opens;
    } cases[] = {{"Replace Existing", 1000, 1, true}, {"Add New", 1001, 2, true}, {"Cancel", 1002, 1, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SheetView view(labelledPdf(3));
        ASSERT_TRUE(view.opened());
        ASSERT_TRUE(view.document->watermarkManager()->add(textWatermark(QStringLiteral("FIRST"), {0, 1, 2})));
        // The setup's own step closes with its event turn.
        QCoreApplication::processEvents();
        const long undoBefore = view.document->undoManager()->undoCount();
        Driver driver;
        driver.box(c.answer);
        // The window step is queued just for the answers that open it; for Cancel it would stay
        // unplayed and the done() check would fail.
        if (c.opens)
            driver.sheet<W>([](W *s) {
                s->edtText()->setText(QStringLiteral("SECOND"));
                s->clickOKButton();
            });
        performKind(view, "clickTaggedAddMenuItem:", 0);
        ASSERT_TRUE(driver.done());
        // The command's own step closes with its event turn.
        QCoreApplication::processEvents();
        ASSERT_EQ(driver.boxes.size(), 1);
        EXPECT_TRUE(driver.boxes[0].contains(question));
        EXPECT_TRUE(driver.boxes[0].contains(
            QStringLiteral("Note: If you choose to add another watermark, it might overlap the existing one.")));
        for (const char *answer : {"Replace Existing", "Add New", "Cancel"})
            EXPECT_TRUE(driver.boxes[0].contains(QString::fromLatin1(answer))) << answer;
        auto manager = view.document->watermarkManager();
        EXPECT_EQ(manager->count(), c.count);
        // Replacing removes one watermark and adds another, yet it has to count as a single step,
        // the same as a plain add.
        EXPECT_EQ(view.document->undoManager()->undoCount(), undoBefore + (c.opens ? 1 : 0));
        if (c.opens) {
            // One undo step takes the edit back whole (a save empties the
            // undo stack, so this comes first); redo puts it again.
            view.document->undoManager()->undo();
            ASSERT_EQ(manager->count(), 1);
            // After a replacement the count is 1 both before and after the undo, so the text is
            // what proves that the old watermark came back.
            EXPECT_EQ(manager->objectAtIndex(0)->element()->contents()->string(), QStringLiteral("FIRST"));
            view.document->undoManager()->redo();
            EXPECT_EQ(manager->count(), c.count);
        }
        const QString saved = view.saveCopy(QStringLiteral("saved.pdf"));
        const QStringList texts = pageTexts(saved);
        ASSERT_EQ(texts.size(), 3);
        // FIRST disappears from the file just for Replace Existing; SECOND appears for both
        // answers that open the window. For Cancel the file keeps FIRST alone.
        EXPECT_EQ(texts[0].contains(QStringLiteral("FIRST")), c.answer != 1000);
        EXPECT_EQ(texts[0].contains(QStringLiteral("SECOND")), c.opens);
    }
}

TEST(DecorationWindowsTest, BackgroundOffersOnlyReplaceAndRemoveAsksAndUndoes)
{
    SheetView view(labelledPdf(2));
    ASSERT_TRUE(view.opened());
    auto bg = GXPDFBackground::pdfObject();
    auto path = GXPDFTaggedElement::pdfObjectForPath();
    path->setFillColor(Qt::yellow);
    bg->setElement(path);
    bg->setOpacity(1);
    bg->setScale(1);
    bg->setIsShowOnScreen(true);
    bg->setIsShowOnPrint(true);
    bg->setPages({0, 1});
    ASSERT_TRUE(view.document->backgroundManager()->add(bg));
    // A watermark sits beside the background so that the removal below can show that it touches
    // one kind and leaves the other.
    ASSERT_TRUE(view.document->watermarkManager()->add(textWatermark(QStringLiteral("DRAFT"), {0, 1})));
    Driver driver;
    driver.box(1001); // Cancel
    performKind(view, "clickTaggedAddMenuItem:", 2);
    ASSERT_TRUE(driver.done());
    ASSERT_EQ(driver.boxes.size(), 1);
    EXPECT_TRUE(driver.boxes[0].contains(QStringLiteral(
        "There is already a background in this file. Would you like to replace it with a new one?")));
    EXPECT_TRUE(driver.boxes[0].contains(QStringLiteral("Replace Existing")));
    // This question has two buttons, which is why 1001 means Cancel here but Add New in the
    // watermark question.
    EXPECT_FALSE(driver.boxes[0].contains(QStringLiteral("Add New")));

    // Remove asks; one undo brings the watermark back (before a save, which
    // empties the undo stack); removing again leaves it off the saved file.
    for (const char *step : {"undone", "removed"}) {
        SCOPED_TRACE(step);
        driver.box(1000);
        performKind(view, "clickTaggedRemoveMenuItem:", 0);
        ASSERT_TRUE(driver.done());
        // The driver goes on collecting boxes across the test, so the newest one is the one to
        // read.
        EXPECT_TRUE(
            driver.boxes.last().contains(QStringLiteral("Are you sure you want to permanently remove the watermark?")));
        EXPECT_EQ(view.document->watermarkManager()->count(), 0);
        const bool undo = std::strcmp(step, "undone") == 0;
        if (undo) {
            view.document->undoManager()->undo();
            EXPECT_EQ(view.document->watermarkManager()->count(), 1);
        }
        const QStringList texts = pageTexts(view.saveCopy(QString::fromLatin1(step) + QStringLiteral(".pdf")));
        ASSERT_EQ(texts.size(), 2);
        EXPECT_EQ(texts[0].contains(QStringLiteral("DRAFT")), undo);
        EXPECT_EQ(view.document->backgroundManager()->count(), 1);
    }
}

// Adds the decoration straight through the manager with no window involved, so the redraw has to
// follow from the change to the document itself.
TEST(DecorationWindowsTest, PageViewRedrawsWhereADecorationLandsAndLeaves)
{
    SheetView view(labelledPdf(2));
    ASSERT_TRUE(view.opened());
    view.controller->view()->resize(800, 1000);
    view.controller->view()->show();
    MVPageListView *list = view.controller->pageViewController()->pageListView();
    // Gives a null image while the list has no view for the page yet, so callers can poll without
    // checking for one.
    const auto shown = [list] {
        MVPageView *page = list->existingPageViewAtIndex(0);
        return page ? page->pageImage() : QImage();
    };
    // Page pictures arrive through the event loop. The baseline may be taken only once a first
    // picture exists, or the first drawing would later count as the effect of the background.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown().isNull(); }, 5000));
    const QImage plain = shown();
    auto bg = GXPDFBackground::pdfObject();
    auto path = GXPDFTaggedElement::pdfObjectForPath();
    path->setFillColor(Qt::yellow);
    bg->setElement(path);
    bg->setOpacity(1);
    bg->setScale(1);
    bg->setPages({0});
    ASSERT_TRUE(view.document->backgroundManager()->add(bg));
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown() != plain; }, 5000)) << "the added background shows";
    const QImage yellow = shown();
    view.document->undoManager()->undo();
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown() != yellow; }, 5000)) << "the undone background goes";
}

// Calls the shared replace helper directly with an item the engine refuses, then with a good one.
// The first call has to leave the document as it was; the second has to be one undoable step.
TEST(DecorationWindowsTest, AFailedReplaceKeepsTheOldDecorationsAndLeavesNoStep)
{
    SheetView view(labelledPdf(2));
    ASSERT_TRUE(view.opened());
    auto manager = view.document->watermarkManager();
    ASSERT_TRUE(manager->add(textWatermark(QStringLiteral("KEEP"), {0, 1})));
    // Two old watermarks, because with a single one a replace that restores just part of what it
    // removed would go unnoticed.
    ASSERT_TRUE(manager->add(textWatermark(QStringLiteral("ALSO"), {0})));
    // The setup's own step closes with its event turn.
    QCoreApplication::processEvents();
    const long undoBefore = view.document->undoManager()->undoCount();
    // A file element without a source stream: the engine refuses it.
    auto broken = GXPDFWatermark::pdfObject();
    broken->setElement(GXPDFTaggedElement::pdfObjectForPDFFile());
    broken->setPages({0, 1});
    EXPECT_FALSE(D::replaceAllWith(manager.get(), broken));
    EXPECT_EQ(manager->count(), 2);
    EXPECT_EQ(view.document->undoManager()->undoCount(), undoBefore);
    // The count alone would not show damaged content, so the saved file is read too. Page 1
    // carries both texts. The save also empties the undo stack, so the undo further down can only
    // meet the good replacement.
    const QStringList texts = pageTexts(view.saveCopy(QStringLiteral("kept.pdf")));
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts[0].contains(QStringLiteral("KEEP")));
    EXPECT_TRUE(texts[0].contains(QStringLiteral("ALSO")));
    // A good replacement of both is one step: undo brings both back.
    EXPECT_TRUE(D::replaceAllWith(manager.get(), textWatermark(QStringLiteral("NEW"), {0, 1})));
    EXPECT_EQ(manager->count(), 1);
    view.document->undoManager()->undo();
    EXPECT_EQ(manager->count(), 2);
    view.document->undoManager()->redo();
    EXPECT_EQ(manager->count(), 1);
}

// Takes the remaining sources through the windows: an image that cannot be read, a good image, a
// page of a protected PDF, and a page number past the end.
TEST(DecorationWindowsTest, SourcesImagePdfPageAndAnUnreadableImage)
{
    SheetView view(labelledPdf(2));
    ASSERT_TRUE(view.opened());
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("mark.png"));
    QImage red(40, 40, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(png));
    // The name ends in .png but the content is plain text, so the failure has to come from reading
    // the file and not from its extension.
    const QString bad = dir.filePath(QStringLiteral("bad.png"));
    writeFile(bad, "not an image");
    const QString source = dir.filePath(QStringLiteral("twenty.pdf"));
    writeFile(source, labelledPdf(20, "S"));
    const QString locked = dir.filePath(QStringLiteral("locked.pdf"));
    writeFile(locked, encrypted(labelledPdf(3, "L"), QStringLiteral("pw")));

    Driver driver;
    driver.sheet<W>([&](W *s) {
        s->radioSourceType()->button(W::SourceImage)->click();
        EXPECT_FALSE(s->okButton()->isEnabled());
        // Setting the path loads the image at once, so the error box comes up from this line. That
        // is why a box step follows and the same window is picked up again after it.
        s->edtImagePath()->setText(bad);
    });
    driver.box();
    driver.sheet<W>([&](W *s) {
        // The rejected file must not count as a source, so OK stays off until a readable image is
        // set.
        EXPECT_FALSE(s->okButton()->isEnabled());
        s->edtImagePath()->setText(png);
        EXPECT_TRUE(s->okButton()->isEnabled());
        s->chkScaleToTarget()->click();
        s->clickOKButton();
    });
    performKind(view, "clickTaggedAddMenuItem:", 0);
    ASSERT_TRUE(driver.done());
    ASSERT_EQ(driver.boxes.size(), 1);
    EXPECT_TRUE(driver.boxes[0].contains(
        QStringLiteral("The file %1 could not be opened. It may be damaged or be an invalid file.").arg(bad)));
    ASSERT_EQ(view.document->watermarkManager()->count(), 1);

    // A background from page 2 of a protected PDF, then page 25 of a 20-page one.
    driver.sheet<MVBackgroundWindowController>([&](MVBackgroundWindowController *s) {
        s->radioSourceType()->button(MVBackgroundWindowController::SourcePDF)->click();
        // Opening the protected file asks for its password. Started directly, that prompt would
        // block inside this step; on the next event turn the step has already returned, and the
        // driver can move on to the password step.
        QTimer::singleShot(0, [s, locked] { s->openSelectDocument(locked); });
    });
    driver.password(QStringLiteral("pw"));
    driver.sheet<MVBackgroundWindowController>([&](MVBackgroundWindowController *s) {
        EXPECT_EQ(s->pdfPathChooser()->path(), locked);
        s->edtPageNumber()->setText(QStringLiteral("2"));
        // The page number in the element is one-based, so typing 2 stores 2, and the file later
        // shows the label L2.
        EXPECT_EQ(s->editItem()->element()->pageNumber(), 2);
        s->clickOKButton();
    });
    performKind(view, "clickTaggedAddMenuItem:", 2);
    ASSERT_TRUE(driver.done());
    ASSERT_EQ(view.document->backgroundManager()->count(), 1);
    const QString saved = view.saveCopy(QStringLiteral("sources.pdf"));
    const QImage drawn = mutoolPage(saved, 1);
    ASSERT_FALSE(drawn.isNull());
    // The red image sits in the middle of the page.
    const QColor middle = drawn.pixelColor(drawn.width() / 2, drawn.height() / 2);
    // The thresholds ask for clearly red instead of an exact value, since scaling and drawing may
    // shift the colour slightly.
    EXPECT_GT(middle.red(), 200);
    EXPECT_LT(middle.green(), 60);
    EXPECT_TRUE(pageTexts(saved)[0].contains(QStringLiteral("L2")));

    driver.box(1000); // replace the background
    driver.sheet<MVBackgroundWindowController>([&](MVBackgroundWindowController *s) {
        // This file has no password, so it can be opened directly inside the step.
        s->openSelectDocument(source);
        s->edtPageNumber()->setText(QStringLiteral("25"));
        // The item does not take the nearest valid page: for 25 in a 20-page file its page number
        // reads 1, although the text rule in the table turns 25 into 20.
        EXPECT_EQ(s->editItem()->element()->pageNumber(), 1);
        s->clickCancelButton();
    });
    performKind(view, "clickTaggedAddMenuItem:", 2);
    ASSERT_TRUE(driver.done());
}

} // namespace decoration_windows_tests
