// The remove-annotations sheet on a real document window: the boxes, what
// each choice removes from every page (counted per subtype in the saved file
// with qpdf), one Undo for all of it, and no change without the rights.

#include "../Toolbars/ToolbarTestSupport.h"
#include "AnnotToolFixtures.h"

#include "controls/Button.h"
#include "page/GXPDFPageManager.h"
#include "DocumentView/Toolbars/MVCustomToolBarController.h"
#include "DocumentView/PageList/MVPageListView.h"
#include "Annotations/MVRemoveAnnotsWindowController.h"

#include "windows/Application.h"

#include <QCheckBox>
#include <QDialog>
#include <QPushButton>

#include <map>

namespace {

// Page 1 upright with one annotation of every kind the boxes name and a
// redaction mark; page 2 turned a quarter with a highlight, a square and a
// redaction mark.
QByteArray kindsPdf()
{
    // The three /FreeText entries differ in /IT, and the second polygon has a cloudy border. They
    // share a subtype with their neighbours, so a box that missed one variant would leave a count
    // above zero in the saved file.
    const QList<QByteArray> first = {
        "/Subtype /Text /Rect [10 10 30 30]",
        "/Subtype /Link /Rect [40 10 80 30]",
        "/Subtype /FreeText /Rect [90 10 150 40] /DA (/Helv 12 Tf 0 g) /Contents (box)",
        "/Subtype /FreeText /IT /FreeTextCallout /Rect [160 10 260 60] /CL [170 20 190 40 200 40] "
        "/DA (/Helv 12 Tf 0 g) /Contents (callout)",
        "/Subtype /FreeText /IT /FreeTextTypeWriter /Rect [270 10 350 30] /DA (/Helv 12 Tf 0 g) /Contents (typed)",
        "/Subtype /Line /Rect [10 60 60 80] /L [10 60 60 80]",
        "/Subtype /Line /Rect [70 60 120 80] /L [70 60 120 80] /LE [/None /OpenArrow]",
        "/Subtype /Square /Rect [130 60 170 90]",
        "/Subtype /Circle /Rect [180 60 220 90]",
        "/Subtype /Polygon /Rect [230 60 270 90] /Vertices [230 60 270 60 250 90]",
        "/Subtype /PolyLine /Rect [280 60 320 90] /Vertices [280 60 320 60 300 90]",
        "/Subtype /Polygon /Rect [330 60 370 90] /Vertices [330 60 370 60 350 90] /BE << /S /C /I 1 >>",
        "/Subtype /Highlight /Rect [10 100 60 110] /QuadPoints [10 110 60 110 10 100 60 100]",
        "/Subtype /Underline /Rect [70 100 120 110] /QuadPoints [70 110 120 110 70 100 120 100]",
        "/Subtype /StrikeOut /Rect [130 100 180 110] /QuadPoints [130 110 180 110 130 100 180 100]",
        "/Subtype /Stamp /Rect [190 100 240 130] /Name /Approved",
        "/Subtype /Ink /Rect [250 100 300 130] /InkList [[250 100 275 130 300 100]]",
        "/Subtype /Redact /Rect [310 100 360 120] /QuadPoints [310 120 360 120 310 100 360 100]",
    };
    const QList<QByteArray> second = {
        "/Subtype /Highlight /Rect [10 100 60 110] /QuadPoints [10 110 60 110 10 100 60 100]",
        "/Subtype /Square /Rect [130 60 170 90]",
        "/Subtype /Redact /Rect [310 100 360 120] /QuadPoints [310 120 360 120 310 100 360 100]",
    };
    // An object's number is its place in the list counted from 1. The two empty entries hold
    // places 3 and 4 for the pages, which /Kids already names.
    QList<QByteArray> objects = {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
                                 "", ""};
    QByteArray refs[2];
    // The annotations are written before the pages because a page's /Annots needs their numbers.
    // After appending, the list size is the new object's number: the first annotation is object 5,
    // page 1 gets 5 to 22 and page 2 gets 23 to 25.
    for (int page = 0; page < 2; ++page)
        for (const QByteArray &a : page == 0 ? first : second) {
            objects << "<< /Type /Annot " + a + " >>";
            refs[page] += QByteArray::number(objects.size()) + " 0 R ";
        }
    for (int page = 0; page < 2; ++page)
        objects[2 + page] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 300] /Rotate " +
                            QByteArray(page ? "90" : "0") + " /Annots [" + refs[page] + "] >>";
    return qwtest::pdfFromObjects(objects, "%PDF-1.7\n");
}

using Counts = std::map<QString, int>;

// A click on the box's indicator, where a press always hits it.
void tick(QCheckBox *box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2)); }

// Totals over both pages of kindsPdf(), 18 + 3 = 21 annotations. Any change to that PDF has to be
// matched here, since whole maps are compared.
const Counts kAllKinds = {{"/Text", 1},      {"/Link", 1},    {"/FreeText", 3},  {"/Line", 2},
                          {"/Square", 2},    {"/Circle", 1},  {"/Polygon", 2},   {"/PolyLine", 1},
                          {"/Highlight", 2}, {"/Underline", 1}, {"/StrikeOut", 1}, {"/Stamp", 1},
                          {"/Ink", 1},       {"/Redact", 2}};

// The map is taken by value, so kAllKinds stays as it is. Entries are erased, not set to zero,
// because savedCounts() has no key for a subtype it did not meet and the maps would otherwise
// differ.
Counts withoutKinds(Counts counts, const QStringList &gone)
{
    for (const QString &subtype : gone)
        counts.erase(subtype);
    return counts;
}

class RemoveAnnotsWindowTest : public qwapptest::ToolbarWindowTest {
protected:
    // Returns null when the window or the document did not open, so callers assert the result
    // first. The views of page 1 are loaded here because the tests select annotViews().first()
    // straight afterwards; page 2 gets no such call, so removal there is checked without the test
    // loading its views.
    MVDocumentViewController *openKinds(const QByteArray &pdf = kindsPdf())
    {
        MVDocumentWindowController *window = openShown(writePdf(QStringLiteral("kinds.pdf"), pdf));
        if (!window || !document)
            return nullptr;
        MVDocumentViewController *controller = document->documentViewController();
        controller->pageViewController()->pageViewAtIndex(0)->loadPageAnnots();
        return controller;
    }
    // Annotations on the pages, as the model lists them.
    int modelCount() const
    {
        // Counts over every page of the model, whether or not its views were loaded, and so sees a
        // removal on page 2 as well.
        int count = 0;
        for (const auto &page : document->pageManager()->pages())
            count += int(page->pdfPageAnnots()->annots().size());
        return count;
    }
    // Saving ends the undo steps: after the undo checks.
    Counts savedCounts(const QString &name)
    {
        // Saves under the given name and counts the annotation dictionaries among the objects read
        // back. Objects without a dictionary under "value" give an empty one and are passed over.
        // The match relies on /Type /Annot, which kindsPdf() writes into each annotation although
        // PDF leaves it optional.
        const QJsonObject objects = annottooltest::savedObjects(document, path(name));
        Counts counts;
        for (auto it = objects.begin(); it != objects.end(); ++it) {
            const QJsonObject value = it.value().toObject().value("value").toObject();
            if (value.value("/Type").toString() == "/Annot")
                ++counts[value.value("/Subtype").toString()];
        }
        return counts;
    }
};

TEST_F(RemoveAnnotsWindowTest, SheetOnTheMainWindowWithTwelveBoxesAndAllExcludingKinds)
{
    MVDocumentViewController *controller = openKinds();
    ASSERT_TRUE(controller);
    MVPageView *page = controller->pageViewController()->pageViewAtIndex(0);
    // Something has to be selected first, or the later check that the selection is empty would
    // prove nothing.
    page->addSelectedAnnotView(page->annotViews().first());

    MVRemoveAnnotsWindowController remover;
    remover.showRemoveWindow();
    QDialog *sheet = remover.sheet();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(cocoa::Application::isSheetShowing(sheet));
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    QWidget *main = MVDocumentController::share()->currentDocumentWindowController()->window();
    EXPECT_EQ(sheet->parentWidget()->window(), main);
    EXPECT_TRUE(page->selectedAnnotViews().isEmpty()) << "selections are cleared before the sheet opens";
    // The position in this list is the box's tag, and the other tests tick boxes by that number: 4
    // is "Shape", 11 is "Sticky Note".
    const QStringList titles{"All",    "Highlight", "Strikethrough", "Underline",    "Shape", "Stamps",
                             "Pencil", "Callout",   "Text Box",      "Text Comment", "Link",  "Sticky Note"};
    for (int tag = 0; tag < 12; ++tag) {
        QCheckBox *box = remover.kindBox(tag);
        ASSERT_TRUE(box);
        EXPECT_EQ(box->property("tag").toInt(), tag);
        EXPECT_EQ(box->text(), "      " + titles[tag]);
        EXPECT_FALSE(box->isChecked());
    }
    EXPECT_TRUE(remover.annotIndexes().isEmpty());

    // A kind is ticked before All and another after it, so the exclusion is tried in both
    // directions. Comparing with a set of one index also shows that the earlier choice has left no
    // index behind.
    tick(remover.kindBox(4));
    tick(remover.kindBox(0));
    EXPECT_FALSE(remover.kindBox(4)->isChecked()) << "All unticks the kinds";
    EXPECT_EQ(remover.annotIndexes(), QSet<qint64>{10000});
    tick(remover.kindBox(1));
    EXPECT_FALSE(remover.kindBox(0)->isChecked()) << "a kind unticks All";
    EXPECT_EQ(remover.annotIndexes(), QSet<qint64>{13});

    // The highlights box is ticked by now, and there is one highlight on each page, hence the
    // difference of 2.
    const int before = modelCount();
    QTest::mouseClick(remover.okButton(), Qt::LeftButton);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(modelCount(), before - 2);
    QCoreApplication::processEvents();
    document->undoManager()->undo();
    EXPECT_EQ(modelCount(), before) << "one Undo brings everything back";
    // Redo puts the removal back in force, so the file saved next must lack the highlights. The
    // save comes last because it ends the undo steps.
    document->undoManager()->redo();
    EXPECT_EQ(savedCounts("highlights.pdf"), withoutKinds(kAllKinds, {"/Highlight"}));
}

TEST_F(RemoveAnnotsWindowTest, EachChoiceRemovesItsKindsFromEveryPage)
{
    // Each case gives the boxes to tick, the button to press and the counts expected in the saved
    // file. No box names redaction marks, so both of them stay in every case but "All" with OK,
    // which leaves no annotation.
    const struct Case {
        const char *name;
        // Tags as in the list of titles. The free text needs 7, 8 and 9 together: each stands for
        // one of the three variants, and the /FreeText entry goes from the counts only when all
        // three are removed.
        QList<int> ticks;
        // True presses OK, false presses Cancel. The "Cancel" case ticks All as well, so it shows
        // that a full choice is dropped.
        bool ok;
        Counts left;
    } cases[] = {
        {"Shape", {4}, true, withoutKinds(kAllKinds, {"/Line", "/Square", "/Circle", "/Polygon", "/PolyLine"})},
        {"text kinds and notes", {7, 8, 9, 11}, true, withoutKinds(kAllKinds, {"/FreeText", "/Text"})},
        {"stamps, pencil, link, markups", {2, 3, 5, 6, 10}, true,
         withoutKinds(kAllKinds, {"/StrikeOut", "/Underline", "/Stamp", "/Ink", "/Link"})},
        {"All", {0}, true, {}},
        {"nothing ticked", {}, true, kAllKinds},
        {"Cancel", {0}, false, kAllKinds},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case opens the document afresh, as the one before has removed annotations and
        // saved.
        MVDocumentViewController *controller = openKinds();
        ASSERT_TRUE(controller);
        MVPageView *page = controller->pageViewController()->pageViewAtIndex(0);
        page->addSelectedAnnotView(page->annotViews().first());
        MVRemoveAnnotsWindowController remover;
        remover.showRemoveWindow();
        for (int tag : c.ticks)
            tick(remover.kindBox(tag));
        QTest::mouseClick(c.ok ? remover.okButton() : remover.cancelButton(), Qt::LeftButton);
        // Checked before saving, while the sheet has only just closed. The focus must be on the
        // page view the controller names, or key presses would not reach the pages.
        EXPECT_EQ(page->window()->focusWidget(), controller->focusPageView()) << "the keys go back to the pages";
        EXPECT_EQ(savedCounts(QStringLiteral("left.pdf")), c.left);
        EXPECT_TRUE(page->selectedAnnotViews().isEmpty());
        // Ends this case's window and document before the next one opens. The page and controller
        // pointers must not be used after this point.
        MVDocumentController::destroyShared();
        // Objects given to deleteLater() wait for the event loop, which does not run here, so
        // their deletion is forced before the next pass.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(RemoveAnnotsWindowTest, TheToolBarsBatchDeleteButtonOpensTheSheet)
{
    MVDocumentViewController *controller = openKinds();
    ASSERT_TRUE(controller);
    MVDocumentWindowController *window = MVDocumentController::share()->currentDocumentWindowController();
    MVCustomToolBarController *bar = window->customToolBarController();
    // The tool bar has to be in this state before the button is looked at; the assertions below
    // need it visible and enabled.
    bar->setStatusHandleTypeHandleObject(1, 0, -1);
    cocoa::Button *button = bar->batchDeleteButton();
    ASSERT_TRUE(button->isVisible());
    ASSERT_TRUE(button->isEnabled()) << "enabled with the comment tools";
    MVPageView *page = controller->pageViewController()->pageViewAtIndex(0);
    page->addSelectedAnnotView(page->annotViews().first());

    qwapptest::click(button);
    // The window-modal dialog now on the main window, found as a user would.
    QList<QDialog *> sheets;
    // The search goes by visibility and modality, not through the tool bar's accessor, so it would
    // also find a second sheet opened by mistake.
    for (QDialog *dialog : window->window()->findChildren<QDialog *>())
        if (dialog->isVisible() && dialog->windowModality() == Qt::WindowModal)
            sheets << dialog;
    ASSERT_EQ(sheets.size(), 1);
    EXPECT_EQ(sheets.first()->findChildren<QCheckBox *>().size(), 12);
    EXPECT_TRUE(page->selectedAnnotViews().isEmpty());
    // A click while the sheet is open must neither replace it nor add another: the controller
    // still holds the same dialog.
    qwapptest::click(button);
    EXPECT_EQ(bar->removeAnnotsWindowController()->sheet(), sheets.first()) << "one sheet at a time";

    const int before = modelCount();
    MVRemoveAnnotsWindowController *remover = bar->removeAnnotsWindowController();
    tick(remover->kindBox(1));
    QTest::mouseClick(remover->okButton(), Qt::LeftButton);
    EXPECT_FALSE(sheets.first()->isVisible());
    EXPECT_EQ(modelCount(), before - 2) << "the highlights of both pages";

    // A second click opens a fresh sheet, nothing ticked.
    qwapptest::click(button);
    // The controller is fetched again after the click, so the test does not assume that the one
    // behind the closed sheet is still in use.
    remover = bar->removeAnnotsWindowController();
    ASSERT_TRUE(remover && remover->sheet());
    EXPECT_TRUE(remover->sheet()->isVisible());
    EXPECT_FALSE(remover->kindBox(1)->isChecked());
    QTest::mouseClick(remover->cancelButton(), Qt::LeftButton);
    // Cancel removes nothing more, so the count is still the one left by the first sheet.
    EXPECT_EQ(modelCount(), before - 2);
}

TEST_F(RemoveAnnotsWindowTest, NothingGoesFromADocumentBarringChanges)
{
    const QString plain = writePdf(QStringLiteral("plain.pdf"), kindsPdf());
    const QString locked = path(QStringLiteral("locked.pdf"));
    ASSERT_EQ(qwtest::runTool("qpdf", {"--encrypt", "", "owner", "256", "--modify=none", "--", plain, locked}), 0);
    // openKinds() takes bytes and writes its own kinds.pdf, so the encrypted file is read back
    // whole and passed on.
    QFile in(locked);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    ASSERT_TRUE(openKinds(in.readAll()));
    MVCustomToolBarController *bar =
        MVDocumentController::share()->currentDocumentWindowController()->customToolBarController();
    bar->setStatusHandleTypeHandleObject(1, 0, -1);
    EXPECT_FALSE(bar->batchDeleteButton()->isEnabled());
    // The button is disabled, so the sheet is opened directly. This tries the removal itself: even
    // with All ticked and OK pressed, it must leave the document alone.
    MVRemoveAnnotsWindowController remover;
    remover.showRemoveWindow();
    tick(remover.kindBox(0));
    QTest::mouseClick(remover.okButton(), Qt::LeftButton);
    // Full equality with kAllKinds shows that no annotation of either page was lost, the redaction
    // marks included.
    EXPECT_EQ(savedCounts(QStringLiteral("kept.pdf")), kAllKinds);
}

} // namespace
