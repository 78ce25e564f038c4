// The annotation commands of the context menus and the comment tool
// buttons on a real document view, checked in the saved file.

#include "AnnotToolFixtures.h"
#include "ToolFixtures.h"

#include "Properties/MVAnnotItemController.h"
#include "Annotations/MVAnnotationPopTextView.h"
#include "Shell/MVDefaultDataManager.h"
#include "Annotations/MVGraphicDrawing.h"
#include "Annotations/MVGraphicObject.h"
#include "DocumentView/RightMenu/MVRightMenu.h"
#include "DocumentView/MVTextSelector.h"

#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace annot_commands_tests {

using namespace tooltest;
using annottooltest::endEvent;
using annottooltest::setTool;

namespace {

// Later counts include these three: a new link or note makes two of its subtype, and a cancelled
// polygon leaves three views. The tests reach them as kinds 8, 1 and 2, in this order.
const QList<QByteArray> kAnnots = {
    "/Subtype /Square /Rect [250 20 350 80] /C [1 0 0] /Border [0 0 2.7]",
    "/Subtype /Text /Rect [300 200 320 220] /C [1 1 0] /Contents (note)",
    "/Subtype /Link /Rect [300 120 380 140] /Border [0 0 1]",
};

// A ToolView opened on an upright text page with the three annotations above. Each test or case
// builds its own, so undo steps and added annotations start from nothing.
struct CommandView : ToolView {
    explicit CommandView(double zoom = 1) : ToolView(textPagePdf(0, kAnnots), zoom, 0) {}
    MVDocumentViewController *c() const { return open.controller.get(); }
    // Takes page units with y counted from the top, whatever the zoom. The page is 300 high, so
    // pt(120, 250) is the storage point (120, 50).
    QPoint pt(double x, double y) const { return at(QPointF(x, y)).toPoint(); }
    MVAnnotBaseView *viewOfKind(quint32 kind) const
    {
        // Gives the first match and passes over views that have no annotation. Callers use the
        // result without a check, so they may ask only for kinds that kAnnots holds.
        for (MVAnnotBaseView *v : pageView()->annotViews())
            if (v->pdfPageAnnot() && v->pdfPageAnnot()->kind() == kind)
                return v;
        return nullptr;
    }
    // The words of the first line selected as the text tool selects them.
    void selectFirstLine() const
    {
        setTool(1, 0, -1);
        // The drag runs level along y 50 from the top, within one line of text, and the selection
        // it leaves is what the commands and the picked tools act on.
        annottooltest::drag(pageView(), pt(42, 50), pt(185, 50));
    }
    QList<QJsonObject> saved(const QString &name) const { return annotfixture::annotDicts(save(name)); }
};

} // namespace

TEST(AnnotCommandsTest, MarkupsAndLinksFromTheTextSelection)
{
    struct Case {
        const char *name;
        std::function<void(CommandView &)> command;
        const char *subtype;
        // True where the command is the picking of a tool: with text selected it marks the text at
        // once, and the tool must then be given up again.
        bool toolBack;
    } cases[] = {
        {"Highlight Text", [](CommandView &v) { v.c()->hightlightText(nullptr); }, "/Highlight", false},
        {"Underline Text", [](CommandView &v) { v.c()->underlineText(nullptr); }, "/Underline", false},
        {"the highlight tool picked over selected text", [](CommandView &) { setTool(1, 1, 62); }, "/Highlight",
         true},
        {"the strike-out tool picked over selected text", [](CommandView &) { setTool(1, 1, 65); }, "/StrikeOut",
         true},
        {"Create Link", [](CommandView &v) { v.c()->createLink(nullptr); }, "/Link", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CommandView v;
        ASSERT_TRUE(v.ok());
        v.selectFirstLine();
        // Counted before the command runs, because the command clears the selection. Each
        // rectangle should become one quadrilateral of 8 numbers, so 3 pieces would give 24.
        const qsizetype pieces = v.c()->textSelector()->selectedRects().size();
        ASSERT_GT(pieces, 0);
        endEvent(v.open.document);
        // Selecting text must leave nothing to undo, so the count of 1 after the command belongs
        // to the command alone.
        ASSERT_FALSE(v.undo()->canUndo());
        c.command(v);
        endEvent(v.open.document);
        EXPECT_EQ(v.undo()->undoCount(), 1);
        EXPECT_TRUE(v.c()->textSelector()->selectedRects().isEmpty());
        EXPECT_TRUE(v.pageView()->selectedAnnotViews().isEmpty());
        if (c.toolBack) {
            EXPECT_EQ(MVStatusCenter::share()->handleType(), 0);
            EXPECT_EQ(MVStatusCenter::share()->handleObject(), -1);
        }
        const QList<QJsonObject> added = ofSubtype(v.saved(QStringLiteral("made.pdf")), c.subtype);
        // The page already has a link, so two are expected there; last() below takes the new one.
        const qsizetype expected = QByteArray(c.subtype) == "/Link" ? 2 : 1;
        ASSERT_EQ(added.size(), expected);
        const QJsonObject made = added.last();
        if (QByteArray(c.subtype) == "/Link") {
            // A freshly made link has no target yet, neither an action nor a destination.
            EXPECT_FALSE(made.contains(QStringLiteral("/A")));
            EXPECT_FALSE(made.contains(QStringLiteral("/Dest")));
            const QList<double> r = annotfixture::numbers(made[QStringLiteral("/Rect")]);
            ASSERT_EQ(r.size(), 4);
            // The line of text starts near x 40, while the link already on the page starts at 300,
            // so this also shows the new one was read.
            EXPECT_NEAR(r[0], 40, 2);
        } else {
            EXPECT_EQ(annotfixture::numbers(made[QStringLiteral("/QuadPoints")]).size(), 8 * pieces);
            EXPECT_EQ(annotfixture::numbers(made[QStringLiteral("/C")]).size(), 3);
        }
    }
}

TEST(AnnotCommandsTest, StickyNotePopUpsAndDefaults)
{
    CommandView v(2);
    ASSERT_TRUE(v.ok());
    MVPageView *pv = v.pageView();

    // "Add sticky note" at the right-click point.
    setTool(1, 0, -1);
    // addStickyNote is called below without a position, so this click supplies it. The menu it
    // opens is only hidden, and the command is called directly.
    QTest::mouseClick(pv, Qt::RightButton, {}, v.pt(120, 250));
    QMenu *blank = MVRightMenu::blankAreaMenu();
    ASSERT_TRUE(blank->isVisible());
    blank->hide();
    endEvent(v.open.document);
    v.c()->addStickyNote(nullptr);
    endEvent(v.open.document);
    EXPECT_EQ(v.undo()->undoCount(), 1);
    const QList<QJsonObject> notes = ofSubtype(v.saved(QStringLiteral("note.pdf")), "/Text");
    ASSERT_EQ(notes.size(), 2);
    const QList<double> r = annotfixture::numbers(notes.last()[QStringLiteral("/Rect")]);
    ASSERT_EQ(r.size(), 4);
    // The rectangle is widened by 2 on each side to allow for rounding. Clicked 250 below the top
    // of a page 300 high, the point lies at y 50 in storage.
    EXPECT_TRUE(QRectF(QPointF(r[0], r[1]), QPointF(r[2], r[3])).normalized().adjusted(-2, -2, 2, 2).contains(
        QPointF(120, 50)));

    // "Open All Pop-Ups" opens the notes' pop-ups and leaves the link alone;
    // "Minimize Pop-Ups" closes them again.
    v.c()->openAllPopUps(nullptr);
    EXPECT_FALSE(v.viewOfKind(2)->pdfPageAnnot()->isInitialOpenStatus());
    v.c()->minimizePopUps(nullptr);
    EXPECT_FALSE(v.viewOfKind(1)->pdfPageAnnot()->isInitialOpenStatus());

    // "Open Pop-Up Note" toggles the selected note's pop-up.
    pv->removeAllSelectedAnnotViews();
    pv->addSelectedAnnotView(v.viewOfKind(1));
    v.c()->openPopUp(nullptr);
    // Stops the test if no pop-up view was made, as the next line calls into it.
    ASSERT_TRUE(v.viewOfKind(1)->annotPopTextView());
    EXPECT_TRUE(v.viewOfKind(1)->annotPopTextView()->isVisible());

    // "Make Current Properties Default": 2.7 points at zoom 2 stores 2;
    // with two selected nothing is stored.
    MVDefaultDataManager *defaults = MVDefaultDataManager::defaultManager();
    pv->removeAllSelectedAnnotViews();
    pv->addSelectedAnnotView(v.viewOfKind(8));
    v.c()->makePropertiesDefault(nullptr);
    EXPECT_EQ(defaults->readAnntoDefaultData(8).value(MVInspectorBorderWidth).toInt(), 2);
    QVariantMap style = defaults->readAnntoDefaultData(8);
    // 5 is planted as the default so that an untouched value can be told from the 2 that the
    // square would store again.
    style.insert(MVInspectorBorderWidth, 5);
    defaults->writeAnnotDefaultDataType(style, 8);
    // The square is still selected, so this adds a second annotation to the selection rather than
    // replacing it.
    pv->addSelectedAnnotView(v.viewOfKind(1));
    v.c()->makePropertiesDefault(nullptr);
    EXPECT_EQ(defaults->readAnntoDefaultData(8).value(MVInspectorBorderWidth).toInt(), 5);
}

TEST(AnnotCommandsTest, CompleteAndCancelAPolygon)
{
    for (bool completing : {true, false}) {
        SCOPED_TRACE(completing ? "Complete" : "Cancel");
        CommandView v;
        ASSERT_TRUE(v.ok());
        MVPageView *pv = v.pageView();
        setTool(1, 1, 59);
        annottooltest::click(pv, v.pt(150, 120));
        annottooltest::click(pv, v.pt(220, 120));
        annottooltest::click(pv, v.pt(220, 190));
        // Three corners are clicked; this move only leaves the pointer at a fourth place, which
        // completing has to take up as a vertex.
        QTest::mouseMove(pv, v.pt(160, 200));
        ASSERT_TRUE(v.c()->graphicDraw()->currentGraphic());
        endEvent(v.open.document);
        // The unfinished polygon is no undo step.
        ASSERT_FALSE(v.undo()->canUndo());
        QTest::mouseClick(pv, Qt::RightButton, {}, v.pt(160, 200));
        MVRightMenu::annotDrawMenu()->hide();
        if (completing)
            v.c()->complete(nullptr);
        else
            v.c()->cancel(nullptr);
        endEvent(v.open.document);
        EXPECT_FALSE(v.c()->graphicDraw()->currentGraphic());
        EXPECT_EQ(MVStatusCenter::share()->handleType(), 0);
        EXPECT_EQ(MVStatusCenter::share()->handleObject(), -1);
        const QList<QJsonObject> polygons = ofSubtype(v.saved(QStringLiteral("polygon.pdf")), "/Polygon");
        if (!completing) {
            EXPECT_TRUE(polygons.isEmpty());
            EXPECT_FALSE(v.undo()->canUndo());
            // Only the views of the three annotations the page came with are left, so nothing of
            // the cancelled drawing stays behind.
            EXPECT_EQ(pv->annotViews().size(), 3);
            continue;
        }
        ASSERT_EQ(polygons.size(), 1);
        const QList<double> vertices = annotfixture::numbers(polygons.first()[QStringLiteral("/Vertices")]);
        // Four vertices of two numbers each: the three clicked corners and the pointer.
        ASSERT_EQ(vertices.size(), 8);
        // The pointer is the fourth vertex (storage space: y up).
        EXPECT_NEAR(vertices[6], 160, 1);
        // The pointer was 200 below the top of a page 300 high, which makes 100 in storage.
        EXPECT_NEAR(vertices[7], 100, 1);
    }
}

TEST(AnnotCommandsTest, CommentToolButtons)
{
    CommandView v;
    ASSERT_TRUE(v.ok());
    // The order of the rows matters, since all run on one view without a reset. The last four
    // expect 69 only because the pencil row comes before them, and the three after the eraser
    // expect the state it left.
    struct Case {
        const char *action;
        qint64 type, object;
    } cases[] = {{"clickAnnotateText:", 1, 52},  {"clickAnnotateTextCallout:", 1, 53},
                 {"clickAnnotateArrow:", 1, 56}, {"clickAnnotateLine:", 1, 55},
                 {"clickAnnotateOval:", 1, 58},  {"clickAnnotateRect:", 1, 57},
                 {"clickAnnotatePolygonUnclosed:", 1, 60}, {"clickAnnotatePolygon:", 1, 59},
                 {"clickAnnotateCloud:", 1, 61}, {"clickAnnotatePencil:", 1, 69},
                 // The eraser keeps the tool object of the tool before it.
                 {"clickAnnotateEraser:", 3, 69}, {"clickAnnotateSticky:", 3, 69},
                 {"clickAnnotateStamp:", 3, 69}, {"clickAppearanceColor:", 3, 69}};
    // Starts outside main mode 1 with no tool object, so the first row has to bring about the mode
    // and the tool by itself.
    setTool(0, 0, -1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.action);
        // Actions are looked up by their name as a string, so a name that is not known ends the
        // test here instead of leaving the state of the previous row to be checked.
        ASSERT_TRUE(v.c()->respondsToAction(c.action));
        v.c()->performAction(c.action, nullptr);
        EXPECT_EQ(MVStatusCenter::share()->mainMode(), 1);
        EXPECT_EQ(MVStatusCenter::share()->handleType(), c.type);
        EXPECT_EQ(MVStatusCenter::share()->handleObject(), c.object);
    }
}

} // namespace annot_commands_tests
