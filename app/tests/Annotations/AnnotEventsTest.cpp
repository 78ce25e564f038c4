// The annotation family's handler on a real page view, driven by QTest
// events through the dispatcher: which tool a press reaches, what follows
// a gesture, Escape, right clicks, hidden annotations and the document's
// rights (a qpdf-encrypted copy that forbids changes).

#include "AnnotToolFixtures.h"
#include "ToolFixtures.h"

#include "Annotations/MVAnnotCalloutController.h"
#include "Annotations/MVAnnotLinkController.h"
#include "Annotations/MVAnnotTextMarkup.h"
#include "Stamps/MVPageViewAnnotStamp.h"
#include "Annotations/MVAnnotLinkPanel.h"
#include "Annotations/MVAnnotationModeEventHandler.h"
#include "Annotations/MVAnnotationPopTextView.h"
#include "DocumentView/MVCursors.h"
#include "Shell/MVDefaultDataManager.h"
#include "Annotations/MVGraphicDrawing.h"
#include "DocumentView/RightMenu/MVRightMenu.h"
#include "DocumentView/MVTextSelector.h"
#include "Shell/MVStatusCodes.h"

#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace annot_events_tests {

using namespace tooltest;
using annottooltest::endEvent;
using annottooltest::setTool;

namespace {

// A square in the lower right, a note above it and a link between: display
// rectangles at zoom 1 (300 high page) (250,220)-(350,280), (300,80)-(320,100),
// (300,160)-(380,180). The text sits at the left.
const QList<QByteArray> kAnnots = {
    "/Subtype /Square /Rect [250 20 350 80] /C [1 0 0] /Border [0 0 2]",
    "/Subtype /Text /Rect [300 200 320 220] /C [1 1 0] /Contents (note)",
    "/Subtype /Link /Rect [300 120 380 140] /Border [0 0 1]",
};

// A fresh upright page with the three annotations above, unless a test passes its own list. Most
// tests here name places through pt() and find annotations by kind instead of by position in the
// list.
struct EventView : ToolView {
    explicit EventView(double zoom = 1, const QList<QByteArray> &annots = kAnnots)
        : ToolView(textPagePdf(0, annots), zoom, 0)
    {
    }
    // Takes a display point at zoom 1 and gives the whole view pixel at the view's real zoom, so a
    // case can use the rectangles listed above whatever zoom it runs at.
    QPoint pt(double x, double y) const { return at(QPointF(x, y)).toPoint(); }
    MVAnnotBaseView *viewOfKind(quint32 kind) const
    {
        // The first match wins and views without an annotation are skipped. The null result for no
        // match is also used as a check: after a deletion it shows that the view has gone too.
        for (MVAnnotBaseView *v : pageView()->annotViews())
            if (v->pdfPageAnnot() && v->pdfPageAnnot()->kind() == kind)
                return v;
        return nullptr;
    }
    MVDocumentViewController *c() const { return open.controller.get(); }
};

// A double click as the platform delivers it: a click, then the second
// press followed by its double-click event, and the release.
void doubleClick(QWidget *view, QPoint at)
{
    annottooltest::click(view, at);
    // The view gets a second ordinary press before the double-click event, so a handler that acts
    // on presses has already acted twice by then. A bare mouseDClick sends no such presses; the
    // note case below tries both sequences.
    QTest::mousePress(view, Qt::LeftButton, {}, at);
    QTest::mouseDClick(view, Qt::LeftButton, {}, at);
    QTest::mouseRelease(view, Qt::LeftButton, {}, at);
}

// The context menu on screen. (Asking MVRightMenu for it again would
// retarget it at the focused controller and enable its items anew.)
QMenu *shownMenu(const char *name)
{
    // Gives null when no such menu is visible. Callers hide the menu as soon as they have it, so
    // that a later search by the same name can only find one that was shown again; the actions can
    // still be read after hiding.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *menu = qobject_cast<QMenu *>(w); menu && menu->isVisible() && menu->objectName() == QLatin1String(name))
            return menu;
    return nullptr;
}

void key(MVPageView *pv, Qt::Key k)
{
    // The focus is moved to the page view first, since a menu or an editor may have held it before
    // the key.
    pv->setFocus();
    QTest::keyClick(pv, k);
}

} // namespace

TEST(AnnotEventsTest, InitAnnotToolInstallsTheHandlerAndItsTools)
{
    EventView v;
    ASSERT_TRUE(v.ok());
    // The cast gives null both when no handler is installed for the family and when one of another
    // class is.
    EXPECT_TRUE(dynamic_cast<MVAnnotationModeEventHandler *>(
        v.c()->pageEventHandler(MVPageEventFamily::Annotation)));
    EXPECT_TRUE(v.c()->graphicSeletion() && v.c()->textMarkup() && v.c()->graphicEraser() && v.c()->graphicDraw());
    // The tools' pictures exist.
    for (const QString &name : {MVPDF_CURSOR_IMAGE_MOVE, MVPDF_CURSOR_IMAGE_RESIZE_HORIZONTAL,
                                MVPDF_CURSOR_IMAGE_RESIZE_VERTICAL, MVPDF_CURSOR_IMAGE_RESIZE_UPPERLEFT,
                                MVPDF_CURSOR_IMAGE_RESIZE_UPPERRIGHT, MVPDF_CURSOR_IMAGE_SELECT,
                                MVPDF_CURSOR_IMAGE_ERASER, MVPDF_CURSOR_IMAGE_PENCIL}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(MVCursors::loadCursorByImageNameHotSpot(name, {}).pixmap().isNull());
    }
}

// The edge cases of the mode's events, one row each, on a fresh view.
TEST(AnnotEventsTest, EdgeCases)
{
    // The name goes into the failure trace, and run gets a view built at the row's zoom. An ASSERT
    // inside run returns from that function only, so the rows after it still run.
    struct Case {
        const char *name;
        double zoom;
        std::function<void(EventView &)> run;
    };
    const Case cases[] = {
        {"a click on text with the selection tool selects text and clears the annotation selection", 2,
         [](EventView &v) {
             // The last two arguments are what MVStatusCenter later reports as handleType and
             // handleObject; 0 and -1 stand for the selection tool, the same pair that Escape is
             // expected to restore further down. The first argument is 4 in the link mode cases
             // and 1 in the others.
             setTool(1, 0, -1);
             MVPageView *pv = v.pageView();
             annottooltest::drag(pv, v.pt(42, 50), v.pt(150, 50));
             EXPECT_TRUE(v.c()->textSelector()->selectedString().contains(QStringLiteral("alpha")));
             EXPECT_TRUE(pv->selectedAnnotViews().isEmpty());
             EXPECT_FALSE(v.c()->textSelector()->isSelecting());
             // A later click elsewhere drops the text selection again.
             annottooltest::click(pv, v.pt(300, 260));
             // The click at (300, 260) falls inside the square (250,220)-(350,280), so one click
             // has to do both: drop the text selection and select the square, whose kind is 8.
             EXPECT_FALSE(v.c()->textSelector()->graphicObject());
             ASSERT_EQ(pv->selectedAnnotViews().size(), 1);
             EXPECT_EQ(pv->selectedAnnotViews().first()->pdfPageAnnot()->kind(), 8u);
         }},
        {"in link mode the same drag goes to the selection tool", 1,
         [](EventView &v) {
             setTool(4, 0, -1);
             annottooltest::drag(v.pageView(), v.pt(42, 50), v.pt(150, 50));
             // The drag is the one that selected "alpha" in the row above, so an empty string here
             // comes from the mode and not from the place.
             EXPECT_TRUE(v.c()->textSelector()->selectedString().isEmpty());
         }},
        {"a double click on a note opens its note, a second one closes it", 1,
         [](EventView &v) {
             setTool(1, 0, -1);
             MVPageView *pv = v.pageView();
             MVAnnotBaseView *note = v.viewOfKind(1);
             ASSERT_TRUE(note);
             // (310, 90) is the middle of the note's rectangle (300,80)-(320,100). From here on
             // each double click flips the open status: open, closed, then open and closed again
             // with the bare event.
             doubleClick(pv, v.pt(310, 90));
             ASSERT_TRUE(note->annotPopTextView());
             EXPECT_TRUE(note->pdfPageAnnot()->isInitialOpenStatus());
             EXPECT_TRUE(note->annotPopTextView()->isVisible());
             doubleClick(pv, v.pt(310, 90));
             EXPECT_FALSE(note->pdfPageAnnot()->isInitialOpenStatus());
             // The status changes at once, but the pop-up may take a while to disappear, so only
             // its visibility is waited for.
             EXPECT_TRUE(QTest::qWaitFor([&] { return !note->annotPopTextView()->isVisible(); }, 2000));
             // As QTest sends one: the double-click event alone.
             QTest::mouseDClick(pv, Qt::LeftButton, {}, v.pt(310, 90));
             EXPECT_TRUE(note->pdfPageAnnot()->isInitialOpenStatus());
             QTest::mouseDClick(pv, Qt::LeftButton, {}, v.pt(310, 90));
             EXPECT_FALSE(note->pdfPageAnnot()->isInitialOpenStatus());
             // Two single clicks are no double click.
             annottooltest::click(pv, v.pt(310, 90));
             annottooltest::click(pv, v.pt(310, 90));
             // The status was left closed, so it would read open here if the two clicks had been
             // taken for a double click.
             EXPECT_FALSE(note->pdfPageAnnot()->isInitialOpenStatus());
         }},
        {"link mode: a click selects a link, a double click opens the link editor", 1,
         [](EventView &v) {
             setTool(4, 0, -1);
             MVPageView *pv = v.pageView();
             // The middle of the link's rectangle (300,160)-(380,180).
             annottooltest::click(pv, v.pt(340, 170));
             ASSERT_EQ(pv->selectedAnnotViews().size(), 1);
             EXPECT_EQ(pv->selectedAnnotViews().first()->pdfPageAnnot()->kind(), 2u);
             MVAnnotLinkController *editor = MVAnnotLinkController::shareHyperLinkEditor();
             // The editor is shared between views and may have no panel yet, so the pointer is
             // tested before its visibility.
             EXPECT_FALSE(editor->linkPanel() && editor->linkPanel()->isVisible());
             doubleClick(pv, v.pt(340, 170));
             ASSERT_TRUE(editor->linkPanel() && editor->linkPanel()->isVisible());
             EXPECT_EQ(editor->pageView(), pv);
             QTest::mouseClick(editor->linkPanel()->btnCancel, Qt::LeftButton);
             EXPECT_FALSE(editor->linkPanel()->isVisible());
             // Cancel must leave the three annotations as they were and, checked below, no undo
             // step for merely having opened the editor.
             EXPECT_EQ(v.list()->annots().size(), 3);
             endEvent(v.open.document);
             EXPECT_FALSE(v.undo()->canUndo());
         }},
        {"Keep Tool Selected for squares keeps the square tool after a square", 1,
         [](EventView &v) {
             // The stored style is read, given one more entry and written back whole, so the
             // square's other defaults survive. This comes before setTool, so the tool is chosen
             // with the setting already in place.
             QVariantMap style = MVDefaultDataManager::defaultManager()->readAnntoDefaultData(8);
             style.insert(MVInspectorContinueAppend, true);
             MVDefaultDataManager::defaultManager()->writeAnnotDefaultDataType(style, 8);
             setTool(1, 1, 57);
             const qsizetype before = v.list()->annots().size();
             annottooltest::drag(v.pageView(), v.pt(200, 120), v.pt(240, 150));
             EXPECT_EQ(v.list()->annots().size(), before + 1);
             // The status must still name the square tool after the release. Tool numbers here are
             // the annotation kind plus 49: 8 + 49 = 57.
             EXPECT_EQ(MVStatusCenter::share()->handleType(), 1);
             EXPECT_EQ(MVStatusCenter::share()->handleObject(), 57);
         }},
        {"squiggly draws through the drawing tool", 1,
         [](EventView &v) {
             // (The stamp tool opens the stamp window first: not here.)
             for (qint64 object : {64}) {
                 setTool(1, 1, object);
                 QTest::mousePress(v.pageView(), Qt::LeftButton, {}, v.pt(200, 120));
                 // Checked between press and release, while the gesture is still running. Tool 64
                 // must reach the drawing tool as type 64 - 49 = 15, and the text markup tool must
                 // not be tracking although squiggly marks text too.
                 EXPECT_EQ(v.c()->graphicDraw()->toolType(), object - 49);
                 EXPECT_FALSE(v.c()->textMarkup()->isTracking());
                 QTest::mouseRelease(v.pageView(), Qt::LeftButton, {}, v.pt(240, 150));
             }
         }},
        {"Escape while a cloud is under way removes it and picks the selection tool", 1,
         [](EventView &v) {
             // Tool 61 is the cloud. Each of the three clicks below adds a corner and none of them
             // finishes the shape, so currentGraphic stays set while the unfinished cloud already
             // has a view on the page.
             setTool(1, 1, 61);
             MVPageView *pv = v.pageView();
             const qsizetype views = pv->annotViews().size();
             annottooltest::click(pv, v.pt(150, 120));
             annottooltest::click(pv, v.pt(220, 120));
             annottooltest::click(pv, v.pt(220, 190));
             ASSERT_TRUE(v.c()->graphicDraw()->currentGraphic());
             EXPECT_EQ(pv->annotViews().size(), views + 1);
             // A right click shows the drawing menu and keeps the shape selected.
             QTest::mouseClick(pv, Qt::RightButton, {}, v.pt(200, 200));
             QMenu *menu = MVRightMenu::annotDrawMenu();
             EXPECT_TRUE(menu->isVisible());
             // The menu is closed before Escape is sent, so that the key is meant for the drawing
             // and not for an open menu.
             menu->hide();
             EXPECT_EQ(pv->selectedAnnotViews().size(), 1);
             key(pv, Qt::Key_Escape);
             EXPECT_FALSE(v.c()->graphicDraw()->currentGraphic());
             // The count is back to the one taken before the first corner, so the unfinished
             // cloud's view has gone and the other three remain.
             EXPECT_EQ(pv->annotViews().size(), views);
             EXPECT_EQ(MVStatusCenter::share()->handleType(), 0);
             EXPECT_EQ(MVStatusCenter::share()->handleObject(), -1);
             endEvent(v.open.document);
             // An abandoned shape must not leave a step that Undo could bring into play.
             EXPECT_FALSE(v.undo()->canUndo());
         }},
        {"a markup click or a drag over the margin leaves nothing behind", 2,
         [](EventView &v) {
             setTool(1, 1, 62);
             MVPageView *pv = v.pageView();
             const qsizetype views = pv->annotViews().size();
             annottooltest::click(pv, v.pt(80, 50));
             // The tool is set again because the click may have changed the status; the drag must
             // start with the highlight tool whatever the click left.
             setTool(1, 1, 62);
             // The drag runs from x = 10 to x = 30, left of the text, which the other cases start
             // to select at x = 42. It therefore covers no words to mark.
             annottooltest::drag(pv, v.pt(10, 120), v.pt(30, 140));
             EXPECT_EQ(pv->annotViews().size(), views);
             EXPECT_TRUE(pv->selectedAnnotViews().isEmpty());
             EXPECT_EQ(v.list()->annots().size(), 3);
             endEvent(v.open.document);
             EXPECT_FALSE(v.undo()->canUndo());
         }},
        {"a highlight drag adds one markup in one undo step", 1,
         [](EventView &v) {
             setTool(1, 1, 62);
             annottooltest::drag(v.pageView(), v.pt(42, 50), v.pt(150, 50));
             ASSERT_EQ(v.list()->annots().size(), 4);
             // Tool 62 yields kind 62 - 49 = 13. It is the last of the list because a new
             // annotation is appended after the three of the file.
             EXPECT_EQ(v.list()->annots().last()->kind(), 13u);
             endEvent(v.open.document);
             // Exactly one step: a count of 2 would mean that a single Undo takes back only part
             // of the highlight.
             EXPECT_EQ(v.undo()->undoCount(), 1);
         }},
        {"with annotations hidden clicks select nothing and creating tools do nothing", 1,
         [](EventView &v) {
             setTool(1, 0, -1);
             v.c()->setShowOrHideAnnotation(false);
             MVPageView *pv = v.pageView();
             annottooltest::click(pv, v.pt(300, 260));
             EXPECT_TRUE(pv->selectedAnnotViews().isEmpty());
             // The status is set directly here and not through setTool; annotations are then
             // hidden once more, so the drag is sure to run with them hidden whatever the change
             // of tool did.
             MVStatusCenter::share()->setHandleType(MVHandleTypeCreate);
             MVStatusCenter::share()->setHandleObject(MVHandleObjectSquare);
             v.c()->setShowOrHideAnnotation(false);
             annottooltest::drag(pv, v.pt(150, 120), v.pt(200, 160));
             EXPECT_EQ(v.list()->annots().size(), 3);
         }},
        {"without the right to change notes nothing changes, selecting works, the notice says why", 1,
         [](EventView &v) {
             // Held until the end of the case, so every gesture below runs without the right.
             WithoutNoteRights noRights;
             MVPageView *pv = v.pageView();
             setTool(1, 1, 57);
             annottooltest::drag(pv, v.pt(150, 120), v.pt(200, 160));
             EXPECT_EQ(v.list()->annots().size(), 3);
             EXPECT_EQ(v.c()->formToolBarShowType(), 0);
             setTool(1, 0, -1);
             const QRectF before = v.viewOfKind(8)->pdfPageAnnot()->rect();
             // The drag starts on the square's body, which would normally move it. It must still
             // select the square, and the rectangle compared below must be exactly the old one.
             annottooltest::drag(pv, v.pt(300, 250), v.pt(320, 200));
             ASSERT_EQ(pv->selectedAnnotViews().size(), 1);
             EXPECT_EQ(v.viewOfKind(8)->pdfPageAnnot()->rect(), before);
             auto *handler = dynamic_cast<MVAnnotationModeEventHandler *>(
                 v.c()->pageEventHandler(MVPageEventFamily::Annotation));
             ASSERT_TRUE(handler);
             // The handler remembers that it has told the user about the missing right, so the
             // notice can be checked without looking for a window.
             EXPECT_TRUE(handler->hasToldMissingRights());
             endEvent(v.open.document);
             EXPECT_FALSE(v.undo()->canUndo());
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new document and view for each row, so undo steps, selections and annotations don't
        // pass from one row to the next.
        EventView v(c.zoom);
        ASSERT_TRUE(v.ok());
        // The rows count on this start: they compare with a literal 3, or with 4 after one
        // addition. Unlike an ASSERT inside a row, a failure here ends the whole test.
        ASSERT_EQ(v.pageView()->annotViews().size(), 3);
        c.run(v);
    }
}

TEST(AnnotEventsTest, HoveringARedactionMarkSwitchesItsOverlay)
{
    // The mark covers (250,220)-(350,280) on screen: the page is 300 high, so the storage y values
    // 20 and 80 become 280 and 220. The first move below lands in its middle, the second well
    // outside; no button is pressed in either.
    EventView v(1, {"/Subtype /Redact /Rect [250 20 350 80] /OverlayText (X)"});
    ASSERT_TRUE(v.ok());
    MVAnnotBaseView *mark = v.viewOfKind(23);
    ASSERT_TRUE(mark);
    setTool(1, 0, -1);
    MVPageView *pv = v.pageView();
    QTest::mouseMove(pv, v.pt(300, 250));
    EXPECT_TRUE(mark->pdfPageAnnot()->isOverlayAppearance());
    QTest::mouseMove(pv, v.pt(100, 150));
    EXPECT_FALSE(mark->pdfPageAnnot()->isOverlayAppearance());
}

// A copy encrypted by qpdf that forbids every change: the tools select but
// the saved annotations stay as they were, and the menus offer no change.
TEST(AnnotEventsTest, ForbiddingFileKeepsItsAnnotations)
{
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("plain.pdf"));
    const QString locked = dir.filePath(QStringLiteral("locked.pdf"));
    {
        // The inner block closes the file, and so flushes it, before qpdf reads it.
        QFile f(plain);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The extra ink is a level stroke at storage y = 100, which is 300 - 100 = 200 on screen,
        // from x = 40 to x = 200.
        f.write(textPagePdf(0, kAnnots + QList<QByteArray>{"/Subtype /Ink /Rect [40 90 200 110] "
                                                           "/InkList [[40 100 80 100 120 100 160 100 200 100]]"}));
    }
    // The owner password, a 256-bit key and two refusals: no modification and no annotating.
    // Extraction isn't restricted, which the check of Copy below relies on.
    ASSERT_EQ(qwtest::runTool(QStringLiteral("qpdf"), {QStringLiteral("--encrypt"), QString(),
                                                      QStringLiteral("owner"), QStringLiteral("256"),
                                                      QStringLiteral("--modify=none"), QStringLiteral("--annotate=n"),
                                                      QStringLiteral("--"), plain, locked}),
              0);
    QFile f(locked);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    ToolView v(f.readAll(), 1, 0);
    ASSERT_TRUE(v.ok());
    // The rights bit as the toolbar sets it for a file that forbids comments.
    WithoutNoteRights noRights;
    MVDocumentViewController *c = v.open.controller.get();
    MVPageView *pv = v.pageView();
    // The baseline is itself a saved copy, so both sides of the comparison at the end have passed
    // through the same writer and differ only by what the gestures did.
    const QList<QJsonObject> before = annotfixture::annotDicts(v.save(QStringLiteral("before.pdf")));
    ASSERT_EQ(before.size(), 4);

    // Move the square, press Delete on it, rub the ink.
    setTool(1, 0, -1);
    annottooltest::drag(pv, v.at({300, 250}).toPoint(), v.at({330, 200}).toPoint());
    // Selecting needs no right. This also proves that the drag reached the square, so the
    // unchanged rectangle at the end isn't due to a missed press.
    ASSERT_EQ(pv->selectedAnnotViews().size(), 1);
    pv->setFocus();
    QTest::keyClick(pv, Qt::Key_Delete);
    QTest::keyClick(pv, Qt::Key_Backspace);
    setTool(1, 3, -1);
    // The rub goes straight down x = 100 from y = 230 to y = 170 and so crosses the stroke at y =
    // 200; with the right to change, it would cut the ink.
    annottooltest::drag(pv, v.at({100, 230}).toPoint(), v.at({100, 170}).toPoint());

    // The menus: nothing that changes annotations.
    setTool(1, 0, -1);
    // The square is looked for at its old place, which works only because the drag above did not
    // move it.
    QTest::mouseClick(pv, Qt::RightButton, {}, v.at({300, 250}).toPoint());
    QMenu *annotMenu = shownMenu("annotMenu");
    ASSERT_TRUE(annotMenu);
    annotMenu->hide();
    for (QAction *item : annotMenu->actions()) {
        // Items are told apart by the action name they carry, not by their label, so the check
        // doesn't depend on the wording of the menu.
        const QByteArray action = MVMenuItemAction(item);
        if (action == "cut:" || action == "paste:" || action == "delete:" || action == "makePropertiesDefault:" ||
            action == "applyRedactions:") {
            SCOPED_TRACE(action.constData());
            EXPECT_FALSE(item->isEnabled());
        }
    }
    // Text is selected first so that the text menu has something to act on. The right click at
    // (20, 280) lies clear of the four annotations and so opens the menu of the text area.
    c->textSelector()->selectAll(pv);
    QTest::mouseClick(pv, Qt::RightButton, {}, v.at({20, 280}).toPoint());
    QMenu *textMenu = shownMenu("textAreaMenu");
    ASSERT_TRUE(textMenu);
    textMenu->hide();
    for (QAction *item : textMenu->actions()) {
        const QByteArray action = MVMenuItemAction(item);
        if (action == "hightlightText:" || action == "createLink:" || action == "underlineText:") {
            SCOPED_TRACE(action.constData());
            EXPECT_FALSE(item->isEnabled());
        }
        // Copying stays allowed.
        if (action == "copy:") {
            EXPECT_TRUE(item->isEnabled());
        }
    }
    endEvent(v.open.document);
    EXPECT_FALSE(v.undo()->canUndo());
    const QList<QJsonObject> after = annotfixture::annotDicts(v.save(QStringLiteral("after.pdf")));
    ASSERT_EQ(after.size(), before.size());
    // Entries are compared by position, so the saved order must hold as well. /Rect shows a move,
    // /InkList a rub and /F a changed flag such as hidden. A key missing on both sides, like
    // /InkList on the square, compares as equal.
    for (qsizetype i = 0; i < after.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(after[i][QStringLiteral("/Rect")], before[i][QStringLiteral("/Rect")]);
        EXPECT_EQ(after[i][QStringLiteral("/InkList")], before[i][QStringLiteral("/InkList")]);
        EXPECT_EQ(after[i][QStringLiteral("/F")], before[i][QStringLiteral("/F")]);
    }
}

// One selection for the document: a click that selects on one page clears
// the others; a band that selects several keeps them.
TEST(AnnotEventsTest, SelectionAcrossPages)
{
    const QByteArray square1 = "<< /Type /Annot /Subtype /Square /Rect [40 40 100 100] /C [1 0 0] >>";
    const QByteArray square2 = "<< /Type /Annot /Subtype /Square /Rect [140 40 200 100] /C [0 1 0] >>";
    // The order matters, since the references count the objects from 1: the catalog is 1, the page
    // tree 2, the pages 3 and 4. The first page's 5 and 6 are the two squares side by side, and
    // the second page's 7 repeats the first square.
    const QList<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 300] /Annots [5 0 R 6 0 R] >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 300] /Annots [7 0 R] >>",
        square1,
        square2,
        square1,
    };
    ToolView v(qwtest::pdfFromObjects(objects, "%PDF-1.7\n"), 1, 0);
    ASSERT_TRUE(v.ok());
    MVPageViewController *pages = v.open.controller->pageViewController();
    MVPageView *first = v.pageView();
    MVPageView *second = pages->pageViewAtIndex(1);
    ASSERT_TRUE(second);
    // The second page's annotation views are loaded explicitly, because the test needs one to
    // select before anything else has touched that page.
    second->loadPageAnnots();
    ASSERT_EQ(second->annotViews().size(), 1);
    setTool(1, 0, -1);

    // Selected by a direct call and not by a click, so that this step itself clears nothing
    // elsewhere.
    second->addSelectedAnnotView(second->annotViews().first());
    // On screen the squares are (40,200)-(100,260) and (140,200)-(200,260). The drag starts on
    // bare page at (20, 180), so it draws a band instead of moving a square, and it encloses both.
    annottooltest::drag(first, QPoint(20, 180), QPoint(220, 280));
    EXPECT_EQ(first->selectedAnnotViews().size(), 2);
    EXPECT_EQ(second->selectedAnnotViews().size(), 1);

    // Empties the first page only. The second page's square stays selected, which gives the click
    // below something to clear.
    first->removeAllSelectedAnnotViews();
    annottooltest::click(first, QPoint(70, 230));
    EXPECT_EQ(first->selectedAnnotViews().size(), 1);
    EXPECT_TRUE(second->selectedAnnotViews().isEmpty());
}

// Delete and the in-place editors reached through the handler's own events.
TEST(AnnotEventsTest, DeleteKeyAndEditorsThroughTheHandler)
{
    EventView v;
    ASSERT_TRUE(v.ok());
    MVPageView *pv = v.pageView();
    const qsizetype count = v.list()->annots().size();
    setTool(1, 0, -1);
    annottooltest::click(pv, v.pt(300, 250));
    ASSERT_EQ(pv->selectedAnnotViews().size(), 1);
    // Ends the selecting click before the key is sent, so that the deletion is a step of its own
    // and one Undo brings the square back.
    endEvent(v.open.document);
    key(pv, Qt::Key_Delete);
    endEvent(v.open.document);
    EXPECT_EQ(v.list()->annots().size(), count - 1);
    // The list above shows that the annotation has gone, this that its view has gone with it.
    EXPECT_FALSE(v.viewOfKind(GXPDFPageAnnotKindSquare));
    v.undo()->undo();
    EXPECT_EQ(v.list()->annots().size(), count);

    // The callout tool: a press makes the callout and hands it to its editor;
    // Escape ends the editor and gives back the select tool.
    setTool(1, 1, 49 + GXPDFPageAnnotKindCallout);
    annottooltest::click(pv, v.pt(100, 150));
    MVAnnotCalloutController *callout = v.c()->annotCalloutCtrl();
    ASSERT_TRUE(callout);
    EXPECT_TRUE(callout->hasOperation());
    // The callout already has its view while it is still being edited, after a single click and no
    // text.
    ASSERT_TRUE(v.viewOfKind(GXPDFPageAnnotKindCallout));
    key(pv, Qt::Key_Escape);
    // Escape has to do two things: finish the controller's operation and set the status back to 0
    // and -1, the selection tool.
    EXPECT_FALSE(callout->hasOperation());
    EXPECT_EQ(MVStatusCenter::share()->handleType(), 0);
    EXPECT_EQ(MVStatusCenter::share()->handleObject(), -1);
}

// The selected-text menu's Copy follows the document's right to copy.
TEST(AnnotEventsTest, TextMenuCopyNeedsTheRightToCopy)
{
    // The same steps run on two files that differ only in the extraction flag, so a difference in
    // the menu can come from nothing else.
    for (bool copyAllowed : {true, false}) {
        SCOPED_TRACE(copyAllowed ? "copying allowed" : "copying forbidden");
        QTemporaryDir dir;
        const QString plain = dir.filePath(QStringLiteral("plain.pdf"));
        const QString locked = dir.filePath(QStringLiteral("locked.pdf"));
        {
            QFile f(plain);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(textPagePdf(0));
        }
        ASSERT_EQ(qwtest::runTool(QStringLiteral("qpdf"),
                                  {QStringLiteral("--encrypt"), QString(), QStringLiteral("owner"),
                                   QStringLiteral("256"),
                                   copyAllowed ? QStringLiteral("--extract=y") : QStringLiteral("--extract=n"),
                                   QStringLiteral("--"), plain, locked}),
                  0);
        QFile f(locked);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // No WithoutNoteRights here: the right to change notes stays, and Highlight is expected to
        // be enabled in both runs.
        ToolView v(f.readAll(), 1, 0);
        ASSERT_TRUE(v.ok());
        setTool(1, 0, -1);
        MVPageView *pv = v.pageView();
        annottooltest::drag(pv, v.at({42, 50}).toPoint(), v.at({150, 50}).toPoint());
        // Selecting text has to work even where copying is forbidden; without a selection the
        // state of Copy below would say nothing about the right.
        ASSERT_FALSE(v.open.controller->textSelector()->selectedString().isEmpty());
        QTest::mouseClick(pv, Qt::RightButton, {}, v.at({100, 50}).toPoint());
        QMenu *menu = shownMenu("textAreaMenu");
        ASSERT_TRUE(menu);
        // Hidden before the next round, which searches for a visible menu of the same name.
        menu->hide();
        bool found = false;
        for (QAction *item : menu->actions()) {
            if (MVMenuItemAction(item) == "copy:") {
                found = true;
                EXPECT_EQ(item->isEnabled(), copyAllowed);
            } else if (MVMenuItemAction(item) == "hightlightText:") {
                EXPECT_TRUE(item->isEnabled());
            }
        }
        // Without this, a menu that has no Copy item at all would pass the loop unnoticed.
        EXPECT_TRUE(found);
    }
}

} // namespace annot_events_tests
