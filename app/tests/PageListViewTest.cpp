/*
 * Sends made-up wheel, key and mouse events to a page list or page view, resizes its window or
 * switches its layout, then checks the focus page, the scroll position, the pages in sight or the
 * cursor. Most tests open a fixture document in a Shown, whose second argument is the layout mode.
 * Steps often sit in tables whose rows share one view, so each row starts from where the row
 * before left it and their order matters. The last two tests also set the main mode held by the
 * shared status center and put the earlier one back at their end.
 */
#include "PageViewFixtures.h"

#include "DocumentView/MVCursors.h"
#include "DocumentView/PageList/MVInsideFinderView.h"
#include "Shell/MVStatusCenter.h"
#include "Shell/MVStatus.h"
#include "Shell/MVStatusCodes.h"

#include <QApplication>
#include <QScrollBar>
#include <QWheelEvent>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace page_list_view_tests {

using namespace pagetest;

namespace {

// Sends one wheel step straight to the viewport. The time comes from ms and not from a clock, so
// tests can place two steps any distance apart without waiting. sendEvent returns after the event
// is handled, so callers can check the result at once. A negative dy scrolls forward.
void wheel(MVPageListView *list, int dy, quint64 ms)
{
    QWheelEvent event(QPointF(50, 50), list->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, dy), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    event.setTimestamp(ms);
    QApplication::sendEvent(list->viewport(), &event);
}

// The scroll position: the document point at the view's top-left corner.
QPointF origin(MVPageListView *list) { return list->documentVisibleRect().topLeft(); }

} // namespace

TEST(PageListViewTest, WheelTurnsPagesWithAQuietTime)
{
    // Each page is small enough to fit the view, so the view is at the page's top and bottom at
    // once and one step in either direction turns the page.
    Shown shown(openFixture({{200, 100}, {200, 100}, {200, 100}}), 0);
    MVPageListView *list = shown.list();
    const struct {
        const char *name;
        int dy;
        quint64 ms;
        qint64 focus;
    } rows[] = {{"forward at the bottom: next page", -120, 1000, 1},
                {"within 0.05 s of a turn: ignored", -120, 1030, 1},
                {"after the quiet time", -120, 1100, 2},
                {"at the last page: stays", -120, 1200, 2},
                {"backward at the top: previous page", 120, 1300, 1}};
    // The times build on each other: the turn at 1000 ms makes the step at 1030 too early, while
    // 1100 is 100 ms after that turn and counts again. Reordering rows or changing one time
    // changes what the later rows expect.
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        wheel(list, r.dy, r.ms);
        EXPECT_EQ(list->indexOfFocusPageView(), r.focus);
        // In layout 0 the focus page is the one page in sight.
        EXPECT_EQ(list->visiblePageViews(), QList<MVPageView *>{shown.page(r.focus)});
    }

    // Two pages, odd count: a forward turn from a right page focuses the
    // next pair's left page, never past the last page.
    Shown pairs(openFixture({{200, 100}, {200, 100}, {200, 100}, {200, 100}, {200, 100}}), 2);
    // Pairs here are (0, 1), (2, 3) and 4 alone, so page 3 is a right page. Adding two to it would
    // give 5, which is past the end; the next pair's left page is 4.
    pairs.list()->scrollIndexToVisible(3);
    ASSERT_EQ(pairs.list()->indexOfFocusPageView(), 3);
    wheel(pairs.list(), -120, 5000);
    EXPECT_EQ(pairs.list()->indexOfFocusPageView(), 4);
    // This comes 200 ms after the turn, well past the quiet time, so staying on page 4 is due to
    // the document's end and not to an ignored step.
    wheel(pairs.list(), -120, 5200);
    EXPECT_EQ(pairs.list()->indexOfFocusPageView(), 4);
    EXPECT_EQ(pairs.list()->visiblePageViews(), QList<MVPageView *>{pairs.page(4)});
}

TEST(PageListViewTest, KeysScrollAndClampAndRejectedIndexesChangeNothing)
{
    // Pages larger than the view both ways leave room to scroll along both axes.
    QList<FixturePage> fixturePages(6, FixturePage{1000, 700});
    Shown shown(openFixture(fixturePages), 1);
    MVPageListView *list = shown.list();
    // The furthest scroll position on each axis, where the view's far edge meets the document's.
    const double maxX = list->documentSize().width() - list->documentVisibleRect().width();
    const double maxY = list->documentSize().height() - list->documentVisibleRect().height();
    // Keys go to the list itself, unlike the wheel steps, which go to its viewport. The repeat
    // flag marks a key being held down.
    const auto press = [&](Qt::Key key, bool repeat = false) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, QString(), repeat);
        QApplication::sendEvent(list, &event);
    };
    // Starting at x = 30 lets one table cover a full step and a cut one: 30 - 25 = 5, then 5 - 25
    // is held at 0.
    list->scrollToPoint(QPointF(30, 100));
    const struct {
        const char *name;
        Qt::Key key;
        bool repeat;
        QPointF expected;
    } rows[] = {{"left by 25", Qt::Key_Left, false, {5, 100}},
                {"left stops at the edge", Qt::Key_Left, false, {0, 100}},
                {"right by 25", Qt::Key_Right, false, {25, 100}},
                {"down by 25", Qt::Key_Down, false, {25, 125}},
                {"up by 25", Qt::Key_Up, false, {25, 100}},
                {"page up stops at the top", Qt::Key_PageUp, false, {25, 0}},
                {"page down by a view", Qt::Key_PageDown, false, {25, list->documentVisibleRect().height()}},
                {"end", Qt::Key_End, false, {25, maxY}},
                {"held home does not move", Qt::Key_Home, true, {25, maxY}},
                {"home", Qt::Key_Home, false, {25, 0}}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        press(r.key, r.repeat);
        EXPECT_EQ(origin(list), r.expected);
    }
    // Sixty steps of 25 make 1500 points, more than a page's width of 1000, so the last presses
    // push against the right edge and must leave x at maxX.
    for (int i = 0; i < 60; ++i)
        press(Qt::Key_Right);
    EXPECT_EQ(origin(list).x(), maxX);

    const qint64 focus = list->indexOfFocusPageView();
    const QPointF before = origin(list);
    // The nearest invalid indexes on either side: one before the first page and one past the last.
    for (qint64 index : {qint64(-1), list->countOfPageViews()}) {
        list->scrollIndexToVisible(index);
        EXPECT_EQ(list->indexOfFocusPageView(), focus);
        EXPECT_EQ(origin(list), before);
    }
}

TEST(PageListViewTest, ResizeAndLayoutChangeKeepThePartOfTheFocusPage)
{
    // The pages are larger than every window size used below, so the same page corner can stay at
    // the view's top left throughout.
    QList<FixturePage> fixturePages(8, FixturePage{800, 1000});
    Shown shown(openFixture(fixturePages), 1);
    MVPageListView *list = shown.list();
    // A left page: the two-page layouts focus the left page of a pair.
    list->scrollIndexToVisiblePosition(4, QPointF(130, 260));
    ASSERT_EQ(list->indexOfFocusPageView(), 4);
    // The position asked for lands 10 points inside the view's corner: (130, 260) gives a visible
    // part starting at (120, 250).
    const QPointF seen = shown.page(4)->visibleRect().topLeft();
    EXPECT_EQ(seen, QPointF(120, 250));
    const struct {
        const char *name;
        std::function<void()> change;
    } rows[] = {{"smaller window", [&] { shown.controller->view()->resize(500, 300); }},
                {"two pages continuous", [&] { list->setLayoutMode(3); }},
                {"single page", [&] { list->setLayoutMode(0); }},
                {"larger window", [&] { shown.controller->view()->resize(600, 450); }}};
    // Each row is compared with the position taken before the first change, not with the previous
    // row's, so small shifts cannot add up unnoticed.
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        r.change();
        QCoreApplication::processEvents();
        EXPECT_EQ(list->indexOfFocusPageView(), 4);
        EXPECT_EQ(shown.page(4)->visibleRect().topLeft(), seen);
    }
}

// Choosing the layout already shown (its button again, or the preference's
// own at opening) keeps the images and asks for no render.
TEST(PageListViewTest, TheLayoutShownChosenAgainKeepsItsImages)
{
    Shown shown(openFixture(QList<FixturePage>(6, FixturePage{300, 200})), 1);
    MVPageListView *list = shown.list();
    ASSERT_TRUE(shown.settle());
    ASSERT_FALSE(shown.page(0)->pageImage().isNull());
    // Read once everything has settled, so a later rise can come only from a new request.
    const qint64 queued = shown.queue()->counters().queued;
    list->setLayoutMode(list->layoutMode());
    QCoreApplication::processEvents();
    EXPECT_FALSE(shown.page(0)->pageImage().isNull());
    EXPECT_EQ(shown.queue()->counters().queued, queued);
    // Another layout draws its pages again.
    list->setLayoutMode(3);
    ASSERT_TRUE(shown.settle());
    EXPECT_GT(shown.queue()->counters().queued, queued);
}

// The pages in sight are those whose frames meet the visible rectangle, in
// the continuous layouts, wherever the list is scrolled, and after layout
// changes and resizes (frames of a layout made before are not taken for
// those of another).
TEST(PageListViewTest, ThePagesInSightAreThoseWhoseFramesMeetTheVisibleRectangle)
{
    QList<FixturePage> fixturePages;
    // Widths run through 120, 350, 580 and 810, heights through 90, 230 and 370, and every fifth
    // page is turned by 90 degrees. Page 7, for example, is 810 by 230. The uneven frames make it
    // unlikely that a wrong range of pages passes by chance.
    for (int i = 0; i < 41; ++i)
        fixturePages << FixturePage{120.0 + 230 * (i % 4), 90.0 + 140 * (i % 3), i % 5 == 0 ? 90 : 0};
    Shown shown(openFixture(fixturePages), 1);
    MVPageListView *list = shown.list();
    const auto inSight = [&] {
        QList<qint64> indexes;
        for (MVPageView *view : list->visiblePageViews())
            indexes << list->indexOfPageView(view);
        return indexes;
    };
    // The expected answer, found the slow way by testing every page's frame. Frames that merely
    // touch the visible rectangle's edge do not count, since QRectF::intersects needs a real
    // overlap. Indexes come out ascending, so the comparison with inSight also checks the order.
    const auto meeting = [&] {
        QList<qint64> indexes;
        for (qint64 i = 0; i < list->countOfPageViews(); ++i)
            if (list->pageFrameAtIndex(i).intersects(list->documentVisibleRect()))
                indexes << i;
        return indexes;
    };
    // Kept from the first layout, before any change, for the rows that must arrive back at the
    // same frames.
    QList<QRectF> firstFrames;
    for (qint64 i = 0; i < list->countOfPageViews(); ++i)
        firstFrames << list->pageFrameAtIndex(i);
    QScrollBar *down = list->verticalScrollBar();
    QScrollBar *across = list->horizontalScrollBar();
    const auto framesAsFirst = [&] {
        for (qint64 i = 0; i < list->countOfPageViews(); ++i)
            if (list->pageFrameAtIndex(i) != firstFrames[i])
                return false;
        return true;
    };
    // Goes through another layout because choosing the one already shown would not lay the pages
    // out again.
    const auto singleAndBack = [&] {
        list->setLayoutMode(0);
        list->setLayoutMode(1);
    };
    // The lambdas read scroll ranges and page frames when their row runs, not when the table is
    // built, because layout changes and resizes alter both.
    const struct {
        const char *name;
        std::function<void()> change;
        bool asFirst = false; // the frames are those of the first layout
    } rows[] = {{"top", [&] { down->setValue(0); }},
                {"a third down", [&] { down->setValue(down->maximum() / 3); }},
                {"scrolled right past narrow pages", [&] { across->setValue(across->maximum()); }},
                {"on a gap between pages", [&] { down->setValue(int(list->pageFrameAtIndex(7).bottom()) + 2); }},
                {"bottom", [&] { down->setValue(down->maximum()); }, true},
                {"single page, then continuous again", singleAndBack, true},
                {"two pages continuous", [&] { list->setLayoutMode(3); }},
                {"two pages, halfway", [&] { down->setValue(down->maximum() / 2); }},
                {"two pages, on a row's edge", [&] { down->setValue(int(list->pageFrameAtIndex(10).bottom())); }},
                {"smaller window", [&] { shown.controller->view()->resize(450, 250); }},
                {"single page, then continuous in the smaller window", singleAndBack},
                {"window as at first", [&] { shown.controller->view()->resize(600, 400); }, true},
                {"scrolled right again", [&] { across->setValue(across->maximum()); }, true}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        r.change();
        QCoreApplication::processEvents();
        // Without this, two empty lists would compare equal and the row would prove nothing.
        EXPECT_FALSE(meeting().isEmpty());
        EXPECT_EQ(inSight(), meeting());
        // False means the frames are not compared; it does not mean they must differ.
        if (r.asFirst) {
            EXPECT_TRUE(framesAsFirst());
        }
    }
}

TEST(PageListViewTest, HandCursorsInViewMode)
{
    // The status center is shared by the whole process, so the mode is saved here and restored at
    // the end to keep later tests unaffected.
    const qint64 mode = MVStatusCenter::share()->mainMode();
    MVStatusCenter::share()->currentStatus()->setMainMode(MVMainModeView);
    Shown shown(openFixture({{200, 100}}), 1);
    MVPageListView *list = shown.list();
    MVPageView *page = shown.page(0);
    // The focus check below needs an active window, as QApplication::focusWidget() answers for the
    // active one.
    shown.controller->view()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(shown.controller->view()));
    // Entering and leaving are sent by hand, so the result does not depend on where the real
    // pointer is.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), list->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(list, &enter);
    EXPECT_EQ(MVCursors::currentCursorName(), MVPDF_CURSOR_SYSTEM_HANDOPEN);
    QTest::mousePress(page, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    EXPECT_EQ(MVCursors::currentCursorName(), MVPDF_CURSOR_SYSTEM_HANDCLOSED);
    EXPECT_EQ(QApplication::focusWidget(), page);
    QTest::mouseRelease(page, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    EXPECT_EQ(MVCursors::currentCursorName(), MVPDF_CURSOR_SYSTEM_HANDOPEN);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(list, &leave);
    EXPECT_EQ(MVCursors::currentCursorName(), MVPDF_CURSOR_SYSTEM_ARROW);
    MVStatusCenter::share()->currentStatus()->setMainMode(mode);
}

TEST(PageListViewTest, ClickCountsCaretAndFinderFrame)
{
    MVPageView view(QRectF(0, 0, 100, 100));
    // Calls the counter directly with a chosen time, without delivering the event to the view.
    const auto press = [&](QEvent::Type type, quint64 ms) {
        QMouseEvent event(type, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        event.setTimestamp(ms);
        return view.calcClickCount(&event);
    };
    // Qt's event type alone does not decide the count. The double click at 1300 comes 300 ms after
    // the press and gives 2; the one at 1500 follows a finished double and starts again at 1; the
    // one at 3500 is 500 ms late and also gives 1.
    const struct {
        const char *name;
        QEvent::Type type;
        quint64 ms;
        int count;
    } rows[] = {{"single", QEvent::MouseButtonPress, 1000, 1},
                {"double within 0.4 s", QEvent::MouseButtonDblClick, 1300, 2},
                {"third click of a triple", QEvent::MouseButtonDblClick, 1500, 1},
                {"single again", QEvent::MouseButtonPress, 3000, 1},
                {"double too late", QEvent::MouseButtonDblClick, 3500, 1}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(press(r.type, r.ms), r.count);
    }

    // The caret blinks only in edit mode in the active window.
    const qint64 mode = MVStatusCenter::share()->mainMode();
    MVStatusCenter::share()->currentStatus()->setMainMode(MVMainModeEdit);
    view.show();
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    view.updateCaretPos(QRectF(10, 10, 1, 12));
    view.startMouseAnnimation();
    ASSERT_TRUE(view.caretView());
    EXPECT_TRUE(view.caretView()->isVisible());
    // Waiting for the caret to hide shows that it blinks, and leaves it hidden for the next check.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !view.caretView()->isVisible(); }, 2000));
    MVStatusCenter::share()->currentStatus()->setMainMode(MVMainModeView);
    // Leaves time for a blink, which must not bring the caret back outside edit mode.
    QTest::qWait(600);
    EXPECT_FALSE(view.caretView()->isVisible());
    view.stopMouseAnnimation();
    // Stopping takes the caret view away altogether instead of just hiding it.
    EXPECT_FALSE(view.caretView());
    MVStatusCenter::share()->currentStatus()->setMainMode(mode);

    // The finder frame's dashes crawl one step a draw and wrap after 3.
    MVInsideFinderView finder;
    finder.resize(40, 20);
    finder.start();
    EXPECT_TRUE(finder.isRunning());
    // The finder is not shown, so each grab() is one draw and the phase does not depend on timing.
    for (double expected : {1.0, 2.0, 3.0, 0.0}) {
        finder.grab();
        EXPECT_EQ(finder.finderPhase(), expected);
    }
    finder.end();
    EXPECT_FALSE(finder.isRunning());
}

} // namespace page_list_view_tests
