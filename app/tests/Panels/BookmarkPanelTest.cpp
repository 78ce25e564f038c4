// The bookmarks panel over real documents: every edit reaches the file as
// mutool and qpdf read it, undo and redo give back each state, and the
// outline view's geometry, clicks and menu follow the selection.

#include "BookmarkFixtures.h"

#include "Panels/Bookmarks/MVBookmarkViewCell.h"
#include "DocumentView/Panels/MVLeftSideBarController.h"
#include "Shell/MainMenu/MVMainMenuProtocol.h"

#include <QAction>
#include <QLineEdit>
#include <QDropEvent>
#include <QFile>
#include <QMenu>
#include <QMimeData>

#include <gtest/gtest.h>

using bmtest::Window;

namespace {

// The lines expected for the three-level file before any edit. B1 is listed although B is closed,
// because the lines describe the tree and not the visible rows.
const QStringList kThreeLevels = {"+ A p1", ".+ A1 p2", "..| A1a p3", ".| A2 p2", "- B p3", ".| B1 p1", "| C p2"};

// The corpus may not be installed, so each use checks that the file exists.
QString freeCulture() { return qwtest::corpusPath(QStringLiteral("pdf/pdfjs-freeculture.pdf")); }

// Direct children only, in order; deeper levels are left out.
QStringList titlesOf(const MVBookmarkItem *node)
{
    QStringList titles;
    for (const auto &c : node->childItems())
        titles << c->item()->title();
    return titles;
}

// A negative x means the middle of the row. A small x aims at the indentation or the arrow, whose
// position depends on the level.
QPoint rowPoint(const Window &w, const QString &title, int x = -1)
{
    const QRect r = w.outline()->visualRect(w.outline()->bookmarkModel()->indexForItem(w.node(title)));
    return QPoint(x < 0 ? r.center().x() : x, r.center().y());
}

// An action that the menu does not hold also answers false, so a missing item reads as a disabled
// one.
bool enabled(QMenu *menu, const char *action)
{
    for (QAction *item : menu->actions())
        if (MVMenuItemAction(item) == action)
            return item->isEnabled();
    return false;
}

} // namespace

TEST(BookmarkPanelTest, TreeIsTheFilesOutline)
{
    if (!QFile::exists(freeCulture()))
        GTEST_SKIP() << "corpus file missing";
    Window w(Window::file(freeCulture()));
    ASSERT_TRUE(w.controller);
    ASSERT_TRUE(w.panel()->reloadViewFlag());
    // Counts the top level only; the full tree is compared line by line just below.
    EXPECT_EQ(w.panel()->rootItem()->childItems().size(), 17);
    EXPECT_EQ(bmtest::text(w.tree()), bmtest::text(bmtest::mutoolOutline(freeCulture())));
    // The open rows are open in the outline once the queued pass ran.

    Window three(bmtest::threeLevelPdf());
    EXPECT_EQ(bmtest::text(three.tree()), bmtest::text(kThreeLevels));
    // Saves without any edit, to show that the outline and its open states survive the round trip.
    EXPECT_EQ(bmtest::text(bmtest::mutoolOutline(three.snapshot())), bmtest::text(kThreeLevels));
    // The open state in the file and the expansion in the view are separate, so the view is asked
    // as well: B has a negative /Count and must start closed.
    EXPECT_FALSE(three.outline()->isItemExpanded(three.node(QStringLiteral("B"))));
    EXPECT_TRUE(three.outline()->isItemExpanded(three.node(QStringLiteral("A"))));
    EXPECT_TRUE(three.outline()->isItemExpanded(three.node(QStringLiteral("A1"))));
}

// Each case runs in a window of its own and goes through three states: edited, undone and redone.
// In each state the panel's tree must equal what mutool reads from a fresh snapshot, which catches
// an edit that changes only the model or only the file.
TEST(BookmarkPanelTest, EditsReachTheFileAndUndoAndRedoGiveEachStateBack)
{
    // The name is more than a label: the last check of the loop expects no selection for names
    // that start with "remove". A case gives the full tree in `expected`, or leaves it empty and
    // inspects the result in `check`.
    struct Case {
        const char *name;
        bool freeCulture;
        std::function<void(Window &)> act;
        QStringList expected;                          // empty: checked by `check`
        std::function<void(Window &)> check = {};
    };
    const Case cases[] = {
        {"add entry after a second-level row", false,
         [](Window &w) {
             // The new entry becomes the next sibling of A1, after A1's own subtree, and takes
             // page 1, where the document view still stands.
             w.select({"A1"});
             w.panel()->clickAddEntryMenuItem();
         },
         {"+ A p1", ".+ A1 p2", "..| A1a p3", ".| New Bookmark p1", ".| A2 p2", "- B p3", ".| B1 p1", "| C p2"}},
        {"add child", false,
         [](Window &w) {
             // The new child goes after B1, and B opens to show it, so its marker turns from '-'
             // to '+'.
             w.select({"B"});
             w.panel()->clickAddChildMenuItem();
         },
         {"+ A p1", ".+ A1 p2", "..| A1a p3", ".| A2 p2", "+ B p3", ".| B1 p1", ".| New Bookmark p1", "| C p2"}},
        {"add entry at parent level", false,
         [](Window &w) {
             // The entry goes one level up, directly after the parent A and before B.
             w.select({"A1"});
             w.panel()->clickAddAuntMenuItem();
         },
         {"+ A p1", ".+ A1 p2", "..| A1a p3", ".| A2 p2", "| New Bookmark p1", "- B p3", ".| B1 p1", "| C p2"}},
        {"remove a parent with one of its children", false,
         [](Window &w) {
             // A1 lies inside A, so removing A already takes it along. The selection must not lead
             // to a second removal of the same row.
             w.select({"A", "A1"});
             w.panel()->clickRemoveEntryMenuItem();
         },
         {"- B p3", ".| B1 p1", "| C p2"}},
        {"promote keeps the children and closes the row", false,
         [](Window &w) {
             // A1 leaves A and becomes the sibling right after it, taking A1a along. Its marker
             // changes from '+' to '-'.
             w.select({"A1"});
             w.panel()->clickPromoteMenuItem();
         },
         {"+ A p1", ".| A2 p2", "- A1 p2", ".| A1a p3", "- B p3", ".| B1 p1", "| C p2"}},
        {"demote the second child", false,
         [](Window &w) {
             // A2 becomes the last child of the sibling above it, A1, behind A1a.
             w.select({"A2"});
             w.panel()->clickDemoteMenuItem();
         },
         {"+ A p1", ".+ A1 p2", "..| A1a p3", "..| A2 p2", "- B p3", ".| B1 p1", "| C p2"}},
        {"rename through the row's editor", false,
         [](Window &w) {
             // Return commits the text, so the edit takes the same path as typing in the row.
             MVBookmarkViewCell *cell = w.node(QStringLiteral("A2"))->view();
             cell->startEdit();
             cell->textField()->setText(QStringLiteral("Second"));
             QTest::keyClick(cell->textField(), Qt::Key_Return);
         },
         {"+ A p1", ".+ A1 p2", "..| A1a p3", ".| Second p2", "- B p3", ".| B1 p1", "| C p2"}},
        {"drag three siblings to the top of another item", true,
         [](Window &w) {
             // The drag is played through the session calls in their order: begin with the
             // selected rows, accept the drop, end the session. Child index 0 puts the rows before
             // the existing children. The quotation marks are part of the target's title.
             w.select({"COVER", "CONTENTS", "PREFACE"});
             w.panel()->outlineViewDraggingSessionWillBeginAtPointForItems(w.panel()->selectedItems());
             EXPECT_TRUE(w.panel()->outlineViewAcceptDropItemChildIndex(w.node(QStringLiteral("\"PIRACY\"")), 0));
             w.panel()->outlineViewDraggingSessionEndedAtPointOperation();
         },
         {},
         [](Window &w) {
             // The moved rows keep their order and come before the former first child, "Chapter 1:
             // Creators". With the three rows gone from the top level, INTRODUCTION leads it.
             const QStringList children = titlesOf(w.node(QStringLiteral("\"PIRACY\"")));
             EXPECT_EQ(children.mid(0, 4),
                       (QStringList{"COVER", "CONTENTS", "PREFACE", "Chapter 1: Creators"}));
             EXPECT_EQ(titlesOf(w.panel()->rootItem()).first(), QStringLiteral("INTRODUCTION"));
             EXPECT_EQ(w.panel()->selectedItems().size(), 3);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A missing file would open the "cannot open" message and wait on it.
        if (c.freeCulture && !QFile::exists(freeCulture()))
            continue;
        Window w(c.freeCulture ? Window::file(freeCulture()) : bmtest::threeLevelPdf());
        ASSERT_TRUE(w.controller);
        const QStringList before = w.tree();
        c.act(w);
        w.settle();
        const QStringList edited = w.tree();
        // Guards the rest of the loop: if the action did nothing, the undo and redo comparisons
        // would hold without testing anything.
        EXPECT_NE(edited, before);
        if (!c.expected.isEmpty()) {
            EXPECT_EQ(bmtest::text(edited), bmtest::text(c.expected));
        }
        if (c.check)
            c.check(w);
        EXPECT_TRUE(w.document->isDocumentEdited());
        const QString saved = w.snapshot();
        EXPECT_EQ(bmtest::text(bmtest::mutoolOutline(saved)), bmtest::text(edited));
        // The problems are compared as text with an empty string, so a failure prints which item
        // has which wrong count.
        EXPECT_EQ(bmtest::outlineCountProblems(saved).toStdString(), "");

        // A single undo must take back the whole action, even when it moved or removed several
        // rows.
        w.panel()->undo();
        EXPECT_EQ(bmtest::text(w.tree()), bmtest::text(before));
        EXPECT_EQ(bmtest::text(bmtest::mutoolOutline(w.snapshot())), bmtest::text(before));
        w.panel()->redo();
        EXPECT_EQ(bmtest::text(w.tree()), bmtest::text(edited));
        const QString redone = w.snapshot();
        EXPECT_EQ(bmtest::text(bmtest::mutoolOutline(redone)), bmtest::text(edited));
        EXPECT_EQ(bmtest::outlineCountProblems(redone).toStdString(), "");
        // Redo ends with the touched rows selected (removed ones are gone).
        EXPECT_EQ(w.panel()->selectedItems().isEmpty(), QByteArray(c.name).startsWith("remove"));
    }
}

TEST(BookmarkPanelTest, AddBookmarkFromTheDocumentView)
{
    Window w(bmtest::plainPdf());
    ASSERT_TRUE(w.controller);
    // Page 2 rather than the first, so that p2 in the tree shows the bookmark takes the current
    // page. The side bar is put on another type to show that adding a bookmark brings the panel
    // back.
    w.controller->gotoPageNumber(2);
    w.controller->leftSideBarController()->selectType(0);
    w.controller->addBookmark();
    EXPECT_EQ(w.controller->leftSideBarController()->type(), 1);
    EXPECT_EQ(bmtest::text(w.tree()), "| Bookmark p2");
    MVBookmarkViewCell *cell = w.node(QStringLiteral("Bookmark"))->view();
    EXPECT_FALSE(cell->isEditing());
    // The row's editor does not open within the call but shortly afterwards, so the state is
    // checked before and after a wait.
    QTest::qWait(150);
    EXPECT_TRUE(cell->isEditing());
    // Ending the editor with the same text is no edit.
    const int steps = w.undo()->undoCount();
    QTest::keyClick(cell->textField(), Qt::Key_Return);
    EXPECT_FALSE(cell->isEditing());
    // The automatic undo group is closed before counting, so the comparison is made with no group
    // left open.
    w.undo()->closeAutomaticGroup();
    EXPECT_EQ(w.undo()->undoCount(), steps);
    EXPECT_EQ(bmtest::text(bmtest::mutoolOutline(w.snapshot())), "| Bookmark p2");

    w.panel()->undo();
    EXPECT_TRUE(w.tree().isEmpty());
    // An empty list here means that mutool ran and found no outline, since a failed run would give
    // a line of text.
    EXPECT_TRUE(bmtest::mutoolOutline(w.snapshot()).isEmpty());
    w.panel()->redo();
    EXPECT_EQ(bmtest::text(w.tree()), "| Bookmark p2");
    ASSERT_EQ(w.panel()->selectedItems().size(), 1);
    EXPECT_EQ(w.panel()->selectedItems().first()->item()->title(), QStringLiteral("Bookmark"));

    // A second one follows the selected row.
    w.controller->addBookmark();
    // Both lines have depth 0, so the second bookmark is a sibling of the selected one and not its
    // child.
    EXPECT_EQ(bmtest::text(w.tree()), "| Bookmark p2\n| Bookmark p2");
}

TEST(BookmarkPanelTest, RefusedMovesChangeNothing)
{
    Window w(bmtest::threeLevelPdf());
    ASSERT_TRUE(w.controller);
    // The number of undo steps is taken before the refused moves; together with the tree and the
    // edited flag it shows later that none of them left a trace.
    const int steps = w.undo()->undoCount();
    // Into its own descendant.
    w.select({"A"});
    // Beginning the session marks the panel as dragging and deselects the dragged row, as the next
    // two checks show.
    w.panel()->outlineViewDraggingSessionWillBeginAtPointForItems(w.panel()->selectedItems());
    EXPECT_TRUE(w.panel()->isDraggedOperation());
    EXPECT_FALSE(w.panel()->isSelected(w.node(QStringLiteral("A"))));
    // Index -1 names no position among the children, unlike the 0 used in the drag case above. The
    // refusal also empties the list of dragged items, and the session is still ended as usual.
    EXPECT_FALSE(w.panel()->outlineViewAcceptDropItemChildIndex(w.node(QStringLiteral("A1a")), -1));
    EXPECT_TRUE(w.panel()->draggedItems().isEmpty());
    w.panel()->outlineViewDraggingSessionEndedAtPointOperation();
    // Dropped outside the outline: no drop was accepted.
    w.select({"C"});
    w.panel()->outlineViewDraggingSessionWillBeginAtPointForItems(w.panel()->selectedItems());
    w.panel()->outlineViewDraggingSessionEndedAtPointOperation();
    // Rows of this outline's format dropped from elsewhere.
    QMimeData data;
    // The format matches the panel's own, but no session was begun, so there are no dragged rows
    // behind it. The format alone must not be enough to accept the drop.
    data.setData(MVBookmarkModel::kDragType, QByteArray());
    const QPoint on = w.outline()->visualRect(w.outline()->bookmarkModel()->indexForItem(w.node(QStringLiteral("B")))).center();
    QDragEnterEvent enter(on, Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(w.outline()->viewport(), &enter);
    EXPECT_FALSE(enter.isAccepted());
    // The drop is sent although the enter event was refused, to show that it changes nothing on
    // its own.
    QDropEvent drop(on, Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(w.outline()->viewport(), &drop);
    w.undo()->closeAutomaticGroup();
    EXPECT_EQ(bmtest::text(w.tree()), bmtest::text(kThreeLevels));
    EXPECT_EQ(w.undo()->undoCount(), steps);
    EXPECT_FALSE(w.document->isDocumentEdited());
    // Add Entry at Parent Level on a top-level row and Demote on a first child.
    w.select({"A"});
    // These two come after the undo count was compared, so only the tree is checked for them. A
    // has no parent to go beside, and A1 has no sibling above to move into.
    w.panel()->clickAddAuntMenuItem();
    w.select({"A1"});
    w.panel()->clickDemoteMenuItem();
    EXPECT_EQ(bmtest::text(w.tree()), bmtest::text(kThreeLevels));
}

TEST(BookmarkPanelTest, RowGeometryByLevel)
{
    Window w(bmtest::threeLevelPdf());
    ASSERT_TRUE(w.controller);
    // Levels count from 1 here, while the dots in the tree lines count from 0.
    struct Row {
        const char *title;
        int level, height;
    };
    for (const Row &r : {Row{"A", 1, 27}, Row{"A1", 2, 25}, Row{"A1a", 3, 25}}) {
        SCOPED_TRACE(r.title);
        MVBookmarkItem *item = w.node(QString::fromLatin1(r.title));
        const QRect rect = w.outline()->visualRect(w.outline()->bookmarkModel()->indexForItem(item));
        EXPECT_EQ(rect.height(), r.height);
        // The row's rectangle starts at the left edge on every level tested; the indentation is
        // drawn inside the cell.
        EXPECT_EQ(rect.x(), 0);
        MVBookmarkViewCell *cell = item->view();
        EXPECT_EQ(cell->geometry(), rect);
        // Each level indents by 20. A1, at level 2 and 25 high, has d = 20 and s = 12.5, so its
        // title starts at 20 + 25 + 15 = 60. A, at level 1 and 27 high, starts at 0 + 27 + 15 =
        // 42. The tolerance of 1 covers rounding.
        const double d = 20.0 * (r.level - 1), s = r.height / 2.0, x = d + 2 * s + 15;
        EXPECT_NEAR(cell->titleFrame().x(), x, 1);
        EXPECT_NEAR(cell->titleFrame().width(), rect.width() - d - 40 - x, 1);
        // A row without children has no arrow area, so a click at its left end has nothing to
        // toggle.
        if (item->childItems().isEmpty()) {
            EXPECT_TRUE(cell->arrowArea().isEmpty());
        } else {
            EXPECT_NEAR(cell->arrowArea().x(), d, 1);
        }
    }
    // The icon differs between the top level and a deeper one, and the arrow between the open A
    // and the closed B.
    EXPECT_EQ(w.node(QStringLiteral("A"))->view()->iconName(), QStringLiteral("bookmark_1"));
    EXPECT_EQ(w.node(QStringLiteral("A1a"))->view()->iconName(), QStringLiteral("bookmark_2"));
    EXPECT_EQ(w.node(QStringLiteral("A"))->view()->arrowName(), QStringLiteral("stop_on"));
    EXPECT_EQ(w.node(QStringLiteral("B"))->view()->arrowName(), QStringLiteral("bookmark_open_on"));
    // A long title loses its middle.
    MVBookmarkViewCell *cell = w.node(QStringLiteral("C"))->view();
    // The title is far wider than the row, so the field shows a shortened text: the ellipsis
    // character stands inside it and the end remains readable.
    cell->setTitle(QString(200, QLatin1Char('x')) + QStringLiteral("END"));
    EXPECT_TRUE(cell->textField()->text().contains(QChar(0x2026)));
    EXPECT_TRUE(cell->textField()->text().endsWith(QStringLiteral("END")));
}

TEST(BookmarkPanelTest, ClicksToggleSelectJumpAndEdit)
{
    Window w(bmtest::threeLevelPdf());
    ASSERT_TRUE(w.controller);
    QWidget *viewport = w.outline()->viewport();
    MVBookmarkItem *a1 = w.node(QStringLiteral("A1"));
    // In the indentation, left of the arrow: toggles.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, rowPoint(w, QStringLiteral("A1"), 5));
    // The closed state must agree in three places: the node, the outline view and the flag of the
    // underlying bookmark.
    EXPECT_FALSE(a1->isExpanded());
    EXPECT_FALSE(w.outline()->isItemExpanded(a1));
    EXPECT_FALSE(a1->item()->expandFlag());
    // This click, at x = 25, hits the arrow itself and opens A1 again, which also brings A1a back
    // into view for the next click.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, rowPoint(w, QStringLiteral("A1"), 25));
    EXPECT_TRUE(w.outline()->isItemExpanded(a1));
    // A row without children only selects, and goes to its page.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, rowPoint(w, QStringLiteral("A1a"), 5));
    EXPECT_TRUE(w.panel()->isSelected(w.node(QStringLiteral("A1a"))));
    // The jump to the page is checked after a short run of the event loop rather than straight
    // after the click.
    QTest::qWait(20);
    EXPECT_EQ(w.controller->currentPageNumber(), 3);
    // A double click edits only the single selected row.
    w.select({"A", "C"});
    // A plain click would normally leave C as the only selected row, so Control is held to avoid
    // the single-row case that follows.
    QTest::mouseDClick(viewport, Qt::LeftButton, Qt::ControlModifier, rowPoint(w, QStringLiteral("C")));
    EXPECT_FALSE(w.node(QStringLiteral("C"))->view()->isEditing());
    w.select({"C"});
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, rowPoint(w, QStringLiteral("C")));
    EXPECT_TRUE(w.node(QStringLiteral("C"))->view()->isEditing());
    // Escape ends the editing before the window is torn down.
    QTest::keyClick(w.node(QStringLiteral("C"))->view()->textField(), Qt::Key_Escape);
}

TEST(BookmarkPanelTest, RightClickEnablesTheMenuBySelection)
{
    Window w(bmtest::threeLevelPdf());
    ASSERT_TRUE(w.controller);
    QWidget *viewport = w.outline()->viewport();
    QMenu *menu = w.outline()->contextMenu();
    // The order gives the digits of the state strings their meaning: add entry, add child, add at
    // parent level, remove, promote, demote.
    const char *const actions[] = {"clickAddEntryMenuItem:", "clickAddChildMenuItem:", "clickAddAuntMenuItem:",
                                   "clickRemoveEntryMenuItem:", "clickPromoteMenuItem:", "clickDemoteMenuItem:"};
    auto states = [&] {
        QString s;
        for (const char *a : actions)
            s += enabled(menu, a) ? QLatin1Char('1') : QLatin1Char('0');
        // The menu is hidden after each reading, so the next right click starts from a closed
        // menu.
        menu->hide();
        return s;
    };
    // Empty space: only Add Entry, and the selection goes.
    w.select({"A"});
    // A point close to the bottom edge lies below the rows: the six visible ones take about 3 * 27
    // + 3 * 25 = 156 pixels.
    QTest::mouseClick(viewport, Qt::RightButton, {}, QPoint(50, viewport->height() - 5));
    EXPECT_EQ(states(), QStringLiteral("100000"));
    EXPECT_TRUE(w.panel()->selectedItems().isEmpty());
    // An unselected row is selected alone.
    w.select({"A", "C"});
    QTest::mouseClick(viewport, Qt::RightButton, {}, rowPoint(w, QStringLiteral("A1")));
    ASSERT_EQ(w.panel()->selectedItems().size(), 1);
    EXPECT_EQ(w.panel()->selectedItems().first(), w.node(QStringLiteral("A1")));
    // Everything but Demote, because A1 is a first child and has no sibling above to move into.
    EXPECT_EQ(states(), QStringLiteral("111110"));
    // Two rows, one of them a second child.
    w.select({"A2", "B"});
    // B already belongs to the selection, so the click keeps both rows. The three add actions are
    // off for two rows, while remove, promote and demote stay on.
    QTest::mouseClick(viewport, Qt::RightButton, {}, rowPoint(w, QStringLiteral("B")));
    EXPECT_EQ(states(), QStringLiteral("000111"));
    // A top-level first row.
    w.select({"A"});
    QTest::mouseClick(viewport, Qt::RightButton, {}, rowPoint(w, QStringLiteral("A")));
    // A has neither a parent nor a sibling above, which leaves add entry, add child and remove.
    EXPECT_EQ(states(), QStringLiteral("110100"));
}
