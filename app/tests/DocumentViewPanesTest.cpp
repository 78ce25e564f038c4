/*
 * Drives the three-pane document view much as a user would and checks where it ends up: pane
 * widths, the chosen left panel, the page layout, full screen and the current page. Each test
 * opens its own OpenView, which has already shown the view and opened the document with pane
 * animations off, so most widths can be read straight after a call. The left pane is read through
 * leftWidth, and dividers move by the mouse events of dragDivider, so limits are met by the route
 * a real drag takes. Panels, layouts and dividers are plain integers counted from zero.
 */
#include "DocumentViewFixtures.h"

#include "Panels/DocumentProperties/MVAttachmentViewController.h"
#include "DocumentView/Layout/MVFullScreenWindow.h"
#include "Panels/DocumentProperties/MVInspectorViewController.h"
#include "DocumentView/Panels/MVLeftSideBarController.h"
#include "DocumentView/PageList/MVPageListView.h"
#include "DocumentView/PageList/MVPageViewController.h"
#include "DocumentView/Layout/MVSplitView.h"
#include "Panels/Thumbnails/MVThumbnailViewController.h"
#include "Shell/Preferences/NSUserDefaultsMVPreferences.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace document_view_panes_tests {

using namespace docviewtest;

namespace {

// The user drags the divider's handle to put the divider at x.
void dragDivider(MVSplitView *split, int divider, int x)
{
    // QSplitter keeps a hidden handle 0 before its first pane, so divider 0, between panes 0 and
    // 1, is handle 1.
    QSplitterHandle *handle = split->handle(divider + 1);
    // Grabbing the left edge keeps the offset between pointer and handle at zero. The pointer then
    // travels the distance from the present position to x: a divider at 284 sent to 400 needs a
    // move of 116 pixels.
    const QPointF grab(0, handle->height() / 2);
    const QPointF start = handle->mapToGlobal(grab);
    const QPointF end = start + QPointF(x - split->dividerPosition(divider), 0);
    QMouseEvent press(QEvent::MouseButtonPress, grab, grab, start, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(handle, &press);
    const QPointF local = handle->mapFromGlobal(end);
    // A move has no button of its own, only the set of buttons held down. QSplitterHandle ignores
    // moves without the left button in that set, so leaving it out would keep the divider still.
    QMouseEvent move(QEvent::MouseMove, local, local, end, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(handle, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, local, local, end, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(handle, &release);
}

// QList::value gives 0 for a missing entry, so a splitter without panes reads as width 0 instead
// of failing.
int leftWidth(const OpenView &v) { return v.controller->splitView()->sizes().value(0); }

} // namespace

// The rows share one view, so each drag starts where the row before left the divider. The expected
// position follows from the panel and the target, not from that start.
TEST(DocumentViewPanesTest, DividersStayInsideTheirLimitsOnEveryDrag)
{
    OpenView v({{200, 100}});
    ASSERT_TRUE(v.opened());
    MVSplitView *split = v.controller->splitViewControl();
    const int w = split->width();
    ASSERT_EQ(w, 1200);
    // A stand-in for the tool box: the right pane shows only with something in it.
    v.controller->setSubviewSubview(v.controller->rightContainerView(), new QWidget);
    QCoreApplication::processEvents();
    // Positions count from the left edge of a splitter 1200 wide. A drag to 1000 stops at 1200 -
    // 550 = 650, and with panel 3 a drag to 900 stops at 550. Both drags of the right divider end
    // at 1200 - 250 = 950, which holds the right pane at 250.
    struct Case {
        const char *name;
        qint64 panel;
        int divider;
        int to;
        int expected;
    } cases[] = {
        {"left divider, to the far left", 2, 0, 10, 52},
        {"left divider, inside", 2, 0, 400, 400},
        {"left divider, keeps 550 for the rest", 2, 0, 1000, w - 550},
        {"left divider with the inspector, at most 550", 3, 0, 900, 550},
        {"left divider with the inspector, inside", 3, 0, 300, 300},
        {"right divider, dragged left", 0, 1, 500, w - 250},
        {"right divider, dragged right", 0, 1, 1150, w - 250},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The panel has to be chosen before the drag because it decides the limit: panel 2 lets
        // the left pane reach 650, panel 3 only 550.
        v.controller->leftSideBarController()->selectType(c.panel);
        dragDivider(split, c.divider, c.to);
        EXPECT_EQ(split->dividerPosition(c.divider), c.expected);
    }

    // A larger view gives its room to the middle pane alone.
    const QList<int> before = split->sizes();
    // The view grows from 1200 to 1400, so the middle pane has to gain exactly 200 while panes 0
    // and 2 keep their widths.
    v.controller->view()->resize(1400, 800);
    QCoreApplication::processEvents();
    const QList<int> after = split->sizes();
    EXPECT_EQ(after[0], before[0]);
    EXPECT_EQ(after[2], before[2]);
    EXPECT_EQ(after[1], before[1] + 200);
}

// Widths are remembered for each panel, so the steps build on each other: a width dragged here is
// what a later selectType of the same panel starts from.
TEST(DocumentViewPanesTest, PanelsOpenAtTheirRememberedWidthNeverBelowTheirMinimum)
{
    OpenView v({{200, 100}});
    ASSERT_TRUE(v.opened());
    MVLeftSideBarController *bar = v.controller->leftSideBarController();
    MVSplitView *split = v.controller->splitViewControl();
    EXPECT_EQ(bar->type(), 0) << "thumbnails after start-up";
    EXPECT_EQ(leftWidth(v), 284);

    // Comments dragged wider and then narrower than their minimum.
    bar->selectType(2);
    // Nothing has been dragged yet, so this is the width panel 2 opens with by itself. It differs
    // from the 284 that serves as its minimum further down.
    EXPECT_EQ(leftWidth(v), 350);
    dragDivider(split, 0, 420);
    bar->selectType(0);
    EXPECT_EQ(leftWidth(v), 284);
    bar->selectType(2);
    EXPECT_EQ(leftWidth(v), 420);
    dragDivider(split, 0, 120);
    EXPECT_EQ(leftWidth(v), 120);
    EXPECT_EQ(v.controller->leftContainerSizeBox().value(2), 120);
    bar->selectType(1);
    bar->selectType(2);
    // A drag may go below 284, and the 120 is stored as it is; the minimum applies when the panel
    // opens again. The stored width becomes 284 too, as the check after the fold shows.
    EXPECT_EQ(leftWidth(v), 284);

    // Pressing the pressed button folds the pane to the strip; again opens it.
    QToolButton *comments = bar->buttonAtRow(2);
    QTest::mouseClick(comments, Qt::LeftButton);
    // 52 is the width of the button strip alone, the same floor a drag to the far left meets.
    EXPECT_EQ(leftWidth(v), 52);
    EXPECT_FALSE(comments->isChecked());
    EXPECT_FALSE(bar->isSelected());
    EXPECT_EQ(v.controller->leftContainerSizeBox().value(2), 284) << "a fold is not remembered";
    QTest::mouseClick(comments, Qt::LeftButton);
    EXPECT_EQ(leftWidth(v), 284);
    EXPECT_TRUE(comments->isChecked());

    // From the folded pane: the inspector opens at 550, attachments at 284.
    const struct {
        qint64 type;
        int width;
        const char *title;
        bool options;
    } rows[] = {{3, 550, "Inspector", false}, {5, 284, "Attachments", false}, {4, 360, "Redaction", true},
                {0, 284, "Thumbnails", true}};
    // redactionClose folds the pane whichever panel is open, so every row starts from 52 and the
    // width it sees was set by its own opening. Without that, a row could pass on the width left
    // by the row before.
    for (const auto &r : rows) {
        SCOPED_TRACE(r.title);
        v.controller->redactionClose(nullptr, nullptr);
        ASSERT_EQ(leftWidth(v), 52);
        v.controller->selectLeftSideBarTypeIsExpand(r.type, true);
        EXPECT_EQ(leftWidth(v), r.width);
        EXPECT_EQ(v.controller->leftViewTypeLabel()->text(), QString::fromLatin1(r.title));
        // isVisibleTo asks whether the button would show inside the view, so the answer does not
        // depend on the view itself being on screen.
        EXPECT_EQ(v.controller->leftViewMenuButton()->isVisibleTo(v.controller->view()), r.options);
    }
}

TEST(DocumentViewPanesTest, SideBarButtonsShowTheirPanelAndPanelsFillOnce)
{
    OpenView v({{200, 100}});
    ASSERT_TRUE(v.opened());
    MVLeftSideBarController *bar = v.controller->leftSideBarController();
    ASSERT_EQ(bar->buttonCount(), 4);
    // Opening filled the thumbnails.
    EXPECT_TRUE(v.controller->thumbnailViewController()->reloadViewFlag());

    // selectType 3 is exactly a click on the document properties button.
    bar->selectType(3);
    EXPECT_TRUE(bar->buttonAtRow(3)->isChecked());
    EXPECT_FALSE(bar->buttonAtRow(0)->isChecked());
    QWidget *inspector = v.controller->inspectorViewController()->view();
    EXPECT_TRUE(v.controller->navigationView()->isAncestorOf(inspector));
    EXPECT_TRUE(inspector->isVisibleTo(v.controller->view()));
    EXPECT_TRUE(v.controller->inspectorViewController()->reloadViewFlag());

    // The thumbnails panel is not filled again while its flag stands.
    v.controller->thumbnailViewController()->setReloadViewFlag(false);
    // The flag was cleared by hand just before, so finding it set after the click proves that
    // showing the panel filled it. Otherwise the value left from opening the document would
    // satisfy the check.
    QTest::mouseClick(bar->buttonAtRow(0), Qt::LeftButton);
    EXPECT_TRUE(v.controller->thumbnailViewController()->reloadViewFlag());
    EXPECT_TRUE(v.controller->navigationView()->isAncestorOf(v.controller->thumbnailViewController()->view()));
    EXPECT_FALSE(inspector->isVisibleTo(v.controller->view()));
}

TEST(DocumentViewPanesTest, LeftAndRightPanesHideAndShowAgain)
{
    OpenView v({{200, 100}});
    ASSERT_TRUE(v.opened());
    QSplitter *split = v.controller->splitView();
    v.controller->showOrHideNavigation();
    // Hiding the navigation takes the strip away as well: the width is 0, not the 52 of a folded
    // panel. Showing it brings back the 284 it had.
    EXPECT_EQ(split->sizes()[0], 0);
    v.controller->showOrHideNavigation();
    EXPECT_EQ(split->sizes()[0], 284);
    // Emptied, the right pane is hidden and stays so; the pages have its room.
    auto *placeholder = new QWidget;
    v.controller->setSubviewSubview(v.controller->rightContainerView(), placeholder);
    // Deleting a QWidget takes it out of its parent, so updateRightPane then finds the container
    // empty.
    delete placeholder;
    v.controller->updateRightPane();
    EXPECT_FALSE(v.controller->rightContainerView()->isVisible());
    v.controller->showOrHideToolView();
    EXPECT_EQ(split->sizes()[2], 0);
    // Only one handle is counted, since the splitter hides the handle of a hidden pane. One pixel
    // of slack is allowed.
    EXPECT_GE(split->sizes()[0] + split->sizes()[1] + split->handleWidth(), split->width() - 1);
    // With a tool box in it, it shows at 250 and toggles.
    v.controller->setSubviewSubview(v.controller->rightContainerView(), new QWidget);
    QCoreApplication::processEvents();
    EXPECT_TRUE(v.controller->rightContainerView()->isVisible());
    EXPECT_EQ(split->sizes()[2], 250);
    v.controller->showOrHideToolView();
    EXPECT_EQ(split->sizes()[2], 0);
    v.controller->showOrHideToolView();
    EXPECT_EQ(split->sizes()[2], 250);
}

TEST(DocumentViewPanesTest, DefaultsPickZoomLayoutAndPanelAndTheStatusEndsWithTheSelectTool)
{
    // The stored zoom and the status zoom are numbered differently: 2 becomes type 1, 1 becomes 3
    // and 3 becomes 2. The layout passes through unchanged, and the panel is the stored view less
    // one.
    struct Case {
        const char *name;
        qint64 zoom;
        qint64 layout;
        qint64 view;
        qint64 zoomType;
        qint64 panel;
    } cases[] = {
        {"fit width in two pages continuous", 2, 3, 1, 1, 0},
        {"fit page in single page, bookmarks", 1, 0, 2, 3, 1},
        {"fit height in two pages, comments", 3, 2, 3, 2, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each row needs a fresh view because the defaults take effect while a document opens. The
        // callback runs after OpenView has switched to its own settings file, so the values land
        // there and are in place in time.
        OpenView v({{300, 100}, {300, 100}, {300, 100}}, QSize(1200, 800), [&c] {
            NSUserDefaultsMVPreferences::WriteDefaultViewScaleType(c.zoom);
            NSUserDefaultsMVPreferences::WritePageLayoutType(c.layout);
            NSUserDefaultsMVPreferences::WriteDefaultViewType(c.view);
        });
        ASSERT_TRUE(v.opened());
        auto status = v.status();
        EXPECT_EQ(status->zoomType(), c.zoomType);
        EXPECT_EQ(status->pageLayoutMode(), c.layout);
        EXPECT_EQ(v.list()->layoutMode(), c.layout);
        for (int tag = 0; tag < 4; ++tag)
            EXPECT_EQ(v.controller->pageDisplayModeButton(tag)->isChecked(), tag == c.layout) << tag;
        EXPECT_EQ(v.controller->leftSideBarController()->type(), c.panel);
        EXPECT_TRUE(v.controller->leftSideBarController()->buttonAtRow(c.panel)->isChecked());
        EXPECT_EQ(status->mainMode(), 1);
        EXPECT_EQ(status->handleType(), 0);
        EXPECT_EQ(status->handleObject(), -1);
        if (c.zoomType == 1) {
            // The widest page fills the visible width less the margin.
            const double visible = v.list()->documentVisibleRect().width();
            // The pages are 300 wide and 21 pixels are kept free. With 900 visible the scale would
            // be (900 - 21) / 300 = 2.93.
            EXPECT_NEAR(300 * v.document->scale(), visible - 21, 1.0);
        }
    }
}

// The list is moved into the full screen window and back, not copied, so its window and parent
// tell where it is. Going through the ways out in one view also shows that full screen can be
// entered again after each.
TEST(DocumentViewPanesTest, FullScreenShowsThePageListAndEveryWayOutBringsItBack)
{
    OpenView v({{200, 100}, {200, 100}});
    ASSERT_TRUE(v.opened());
    MVPageViewController *pages = v.controller->pageViewController();
    MVPageListView *list = v.list();
    const struct {
        const char *name;
        std::function<void(MVFullScreenWindow *)> leave;
    } ways[] = {
        {"Escape", [](MVFullScreenWindow *w) { QTest::keyClick(w->contentView(), Qt::Key_Escape); }},
        {"closing the window", [](MVFullScreenWindow *w) { w->close(); }},
        {"leaving the application",
         [](MVFullScreenWindow *) { emit qApp->applicationStateChanged(Qt::ApplicationInactive); }},
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.name);
        v.controller->enterFullScreen();
        // The QPointer turns null when the window is destroyed, which lets the checks after
        // leaving tell a deleted window from a hidden one.
        QPointer<MVFullScreenWindow> window = v.controller->fullScreenWindow();
        ASSERT_TRUE(window);
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(window->isFullScreen());
        EXPECT_EQ(list->window(), window.data());
        QApplication::setActiveWindow(window);
        QCoreApplication::processEvents();
        way.leave(window);
        // Objects given to deleteLater go only when their DeferredDelete event is delivered, and
        // processEvents may hold that back here. Sending it by type makes the deletion happen
        // before the check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(window);
        EXPECT_EQ(v.controller->fullScreenWindow(), nullptr);
        EXPECT_EQ(list->parentWidget(), pages->view());
        EXPECT_TRUE(list->isVisibleTo(v.controller->view()));
        EXPECT_TRUE(v.controller->middleContainerView()->isAncestorOf(list));
        // One way out announces an inactive application by emitting the signal directly.
        // Announcing it active again keeps that from carrying over into the next round.
        emit qApp->applicationStateChanged(Qt::ApplicationActive);
    }
}

TEST(DocumentViewPanesTest, PaneChangesAnimateToTheirEnd)
{
    OpenView v({{200, 100}});
    ASSERT_TRUE(v.opened());
    // This has to follow the opening, since OpenView sets the duration to 0. The setting is static
    // and so shared by all views, which is why it goes back to 0 at the end.
    MVDocumentViewController::setAnimationDuration(200);
    v.controller->leftSideBarController()->selectType(2);
    EXPECT_EQ(leftWidth(v), 284) << "not at once";
    // The right pane animates alongside the left one.
    v.controller->showOrHideToolView();
    // Both widths are tested in one condition, so neither pane's change may stop the other short
    // of its end.
    EXPECT_TRUE(QTest::qWaitFor([&] { return leftWidth(v) == 350 && v.controller->splitView()->sizes()[2] == 0; },
                                2000));
    MVDocumentViewController::setAnimationDuration(0);
}

TEST(DocumentViewPanesTest, PanelCallbacksAndLayoutButtonsMoveThePages)
{
    OpenView v({{200, 100}, {200, 100}, {200, 100}, {200, 100}, {200, 100}});
    ASSERT_TRUE(v.opened());
    MVDocumentViewController *c = v.controller.get();
    const struct {
        const char *name;
        std::function<void()> act;
        long page;
    } rows[] = {
        {"thumbnail chosen", [c] { c->thumbnailSelectedChangeSelectedIndex(nullptr, 3); }, 4},
        {"redaction hit", [c] { c->redactionSelectedChangeAtPosition(nullptr, 2, QPointF(5, 5)); }, 2},
        {"thumbnail past the end", [c] { c->thumbnailSelectedChangeSelectedIndex(nullptr, 9); }, 5},
    };
    // The thumbnail callback takes an index from 0 and the redaction callback a page number from
    // 1, so index 3 means page 4 while 2 means page 2. Index 9 is held to the last of the five
    // pages.
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        r.act();
        EXPECT_EQ(c->currentPageNumber(), r.page);
        EXPECT_EQ(c->commentFocusPageIndex(nullptr), r.page - 1);
    }
    MVPageViewController *pages = c->pageViewController();
    EXPECT_EQ(c->redactionPageViewAt(nullptr, 2), pages->pageViewAtIndex(1));
    // Page number 0 stands for the current page. Index 4 is right only because the last row above
    // left the view on page 5, so the order of the rows matters.
    EXPECT_EQ(c->redactionPageViewAt(nullptr, 0), pages->pageViewAtIndex(4)) << "the focus page";

    // A layout button, and any object with a tag, switch the layout.
    QTest::mouseClick(c->pageDisplayModeButton(2), Qt::LeftButton);
    EXPECT_EQ(v.list()->layoutMode(), 2);
    EXPECT_EQ(v.status()->pageLayoutMode(), 2);
    for (int tag = 0; tag < 4; ++tag)
        EXPECT_EQ(c->pageDisplayModeButton(tag)->isChecked(), tag == 2) << tag;
    // The handler reads the "tag" property, so a plain QObject serves as well as a button.
    QObject menuItem;
    menuItem.setProperty("tag", 3);
    c->clickPageDisplayModeBtn(&menuItem);
    EXPECT_EQ(v.list()->layoutMode(), 3);
    EXPECT_EQ(v.status()->pageLayoutMode(), 3);
    menuItem.setProperty("tag", 7);
    c->clickPageDisplayModeBtn(&menuItem);
    EXPECT_EQ(v.list()->layoutMode(), 3) << "tags above 3 are not layouts";
}

TEST(DocumentViewPanesTest, FindBarFoldsTheRedactionPanelOnlyWhileItShows)
{
    OpenView v({{200, 100}});
    ASSERT_TRUE(v.opened());
    const struct {
        const char *name;
        qint64 panel;
        bool shown;
        bool folds; // after 0.3 s
    } rows[] = {{"redaction on screen, find bar shown", 4, true, true},
                {"redaction on screen, find bar hidden", 4, false, false},
                {"another panel on screen", 0, true, false}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        // Selecting with expand opens the pane again after a row that folded it.
        v.controller->selectLeftSideBarTypeIsExpand(r.panel, true);
        const int open = leftWidth(v);
        // An already folded pane would make the width checks below meaningless.
        ASSERT_GT(open, 52);
        v.controller->pageViewShowOrHideFinder(nullptr, r.shown);
        EXPECT_EQ(leftWidth(v), open) << "not at once";
        // The wait outlasts the 0.3 s delay. Rows that must not fold need it as well, or they
        // would pass before a fold could happen.
        QTest::qWait(400);
        EXPECT_EQ(leftWidth(v), r.folds ? 52 : open);
    }
}

} // namespace document_view_panes_tests
