// The document view's side of the bookmarks and comments panels in a real
// window: Add Bookmark with the page's selected text, and comments selected
// and deleted on the pages.

#include "BookmarkFixtures.h"
#include "CommentFixtures.h"

#include "Annotations/MVAnnotBaseView.h"
#include "Panels/Comments/MVCommentContainer.h"
#include "DocumentView/Panels/MVLeftSideBarController.h"
#include "DocumentView/PageList/MVPageView.h"
#include "DocumentView/PageList/MVPageViewController.h"
#include "DocumentView/MVTextSelector.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

using bmtest::Window;

namespace {

QList<uint64_t> idsOf(const QList<std::shared_ptr<GXPDFPageAnnot>> &annots)
{
    QList<uint64_t> ids;
    for (const auto &a : annots)
        ids << a->ID();
    return ids;
}

} // namespace

TEST(DocumentViewPanelsTest, AddBookmarkTakesTheSelectedText)
{
    Window w(cmtest::annotatedPdf());
    ASSERT_TRUE(w.controller);
    MVPageView *page = w.controller->pageViewController()->pageViewAtIndex(1);
    w.controller->gotoPageNumber(2);
    w.controller->textSelector()->selectAll(page);
    ASSERT_FALSE(w.controller->textSelector()->selectedString().isEmpty());
    w.controller->addBookmark();
    EXPECT_EQ(bmtest::text(w.tree()), "| Hello World p2");
    EXPECT_TRUE(w.controller->textSelector()->selectedString().isEmpty());
    EXPECT_EQ(bmtest::text(bmtest::mutoolOutline(w.snapshot())), "| Hello World p2");
}

TEST(DocumentViewPanelsTest, CommentsSelectAndDeleteOnThePages)
{
    Window w(cmtest::annotatedPdf());
    ASSERT_TRUE(w.controller);
    w.controller->leftSideBarController()->selectType(2);
    w.settle();
    MVCommentViewController *panel = w.controller->commentViewController();
    ASSERT_TRUE(panel->reloadViewFlag());
    ASSERT_EQ(panel->filteredComments().size(), 4);
    MVPageViewController *pages = w.controller->pageViewController();
    QWidget *container = panel->commentView()->container();
    auto rowPoint = [&](qint64 row) { return panel->commentView()->rowViewAtRow(row)->geometry().center(); };

    // List to pages: the note on page 1.
    QTest::mouseClick(container, Qt::LeftButton, {}, rowPoint(0));
    const uint64_t note = panel->filteredComments()[0]->annotID();
    EXPECT_EQ(idsOf(pages->pageViewAtIndex(0)->selectedAnnots()), QList<uint64_t>{note});
    EXPECT_EQ(MVStatusCenter::share()->mainMode(), 1);
    // The square on page 2: page 1's selection goes, page 2 comes into view.
    QTest::mouseClick(container, Qt::LeftButton, {}, rowPoint(1));
    const uint64_t square = panel->filteredComments()[1]->annotID();
    EXPECT_TRUE(pages->pageViewAtIndex(0)->selectedAnnots().isEmpty());
    EXPECT_EQ(idsOf(pages->pageViewAtIndex(1)->selectedAnnots()), QList<uint64_t>{square});
    QTest::qWait(20);
    EXPECT_EQ(w.controller->currentPageNumber(), 2);

    // Pages to list, by identity.
    panel->selectComments(pages->pageViewAtIndex(1)->selectedAnnots());
    EXPECT_EQ(panel->commentView()->selectedRowIndexes(), QList<qint64>{1});

    // Delete Selected Comments removes it from the page, undoably.
    panel->updateOptionMenu();
    ASSERT_TRUE(panel->optionMenu()->actions().at(0)->isEnabled());
    panel->optionMenu()->actions().at(0)->trigger();
    EXPECT_EQ(panel->filteredComments().size(), 3);
    EXPECT_FALSE(idsOf(w.document->pageAtIndex(1)->pdfPageAnnots()->annots()).contains(square));
    w.undo()->undo();
    EXPECT_EQ(panel->filteredComments().size(), 4);
    EXPECT_TRUE(idsOf(w.document->pageAtIndex(1)->pdfPageAnnots()->annots()).contains(square));
}
