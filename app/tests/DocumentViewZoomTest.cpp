/*
 * Checks how the document view picks its scale: the fits to width, height and page, actual size,
 * the limits for zooming in and out, and the scroll position that must survive a change of scale.
 * The tests open pages of given sizes, set a scale on the document or ask the controller for a
 * zoom type, and read the result back from the document and the status. The fits depend on the
 * visible area of the page list, so that area is brought to a known size before a factor is worked
 * out from it.
 */
#include "DocumentViewFixtures.h"

#include "DocumentView/PageList/MVPageListView.h"
#include "DocumentView/PageList/MVPageView.h"
#include "DocumentView/PageList/MVPageViewController.h"

#include <QScrollBar>
#include <QStyle>

#include <gtest/gtest.h>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace document_view_zoom_tests {

using namespace docviewtest;
using pagetest::FixturePage;

namespace {

// Sizes the view so that the page list shows exactly `visible`.
void setVisibleSize(OpenView &v, QSize visible)
{
    // The view is resized by what the list is short of or has too much of, then the list is
    // measured again, as a layout pass may share out the change differently. After three rounds it
    // gives up without a word, so the caller has to assert the size it got.
    for (int i = 0; i < 3; ++i) {
        const QSize now = v.list()->documentVisibleRect().size().toSize();
        if (now == visible)
            return;
        v.controller->view()->resize(v.controller->view()->size() + (visible - now));
        QCoreApplication::processEvents();
    }
}

// The width comes from the list's own style, so the expected factors hold under whichever style
// the tests run with.
double scrollerWidth(OpenView &v)
{
    return v.list()->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, v.list());
}

} // namespace

// Visible area 621 x 421: 600 x 400 once the 21-point margins are off.
TEST(DocumentViewZoomTest, FitFactorsFollowTheWidestAndTallestPagesTheLayoutAndTheScrollers)
{
    // The expected factor is numerator / denominator. A 300 x 100 page fits the width at 600 / 300
    // = 2 and is then 200 high, within the 400. A 300 x 300 page would be 600 high at 2, so the
    // vertical scroller takes its width off the 600 first. Fit page takes the smaller factor: for
    // 100 x 200 that is 400 / 200 = 2, not 600 / 100 = 6.
    struct Case {
        const char *name;
        QList<FixturePage> pages;
        qint64 layout;
        qint64 type;
        double numerator;
        bool lessScroller; // the scroller comes off the numerator
        double denominator;
    } cases[] = {
        {"fit width, short page", {{300, 100}}, 1, 1, 600, false, 300},
        {"fit width, tall page leaves room for the vertical scroller", {{300, 300}}, 1, 1, 600, true, 300},
        {"fit width, the widest of the pages", {{200, 100}, {300, 50}}, 1, 1, 600, false, 300},
        {"fit width, short pages that stand taller together leave room for the vertical scroller",
         QList<FixturePage>(5, FixturePage{300, 100}), 1, 1, 600, true, 300},
        {"fit height, narrow page", {{100, 400}}, 1, 2, 400, false, 400},
        {"fit height, wide page leaves room for the horizontal scroller", {{800, 400}}, 1, 2, 400, true, 400},
        {"fit page, bound by the height", {{100, 200}}, 1, 3, 400, false, 200},
        {"fit page, two pages: twice the width, 10 points less room", {{400, 100}, {400, 100}}, 2, 3, 590, false,
         800},
        {"fit page, two pages continuous: width as is", {{400, 100}, {400, 100}}, 3, 3, 600, false, 400},
        {"actual size", {{300, 100}}, 1, 0, 1, false, 1},
        {"unknown type is actual size", {{300, 100}}, 1, 7, 1, false, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OpenView v(c.pages);
        ASSERT_TRUE(v.opened());
        v.controller->pageViewController()->switchPageDisplayLayoutMode(c.layout);
        // Start small: no scroller shows before the zoom.
        v.document->setScale(0.05);
        setVisibleSize(v, QSize(621, 421));
        ASSERT_EQ(v.list()->documentVisibleRect().size().toSize(), QSize(621, 421));
        v.controller->zoom(c.type);
        const double expected = (c.numerator - (c.lessScroller ? scrollerWidth(v) : 0)) / c.denominator;
        EXPECT_NEAR(v.document->scale(), expected, 1e-6);
        EXPECT_EQ(v.status()->zoomType(), c.type);
        EXPECT_NEAR(v.status()->scale(), expected, 1e-5);
        // Again from a zoom that shows both scrollers: the room is the same,
        // and the scroller comes off once at most.
        if (c.type < 1 || c.type > 3)
            continue;
        // Types outside 1 to 3 have left by now, as their factor does not depend on the room. The
        // events must run before the second zoom, so that it starts with the scroll bars already
        // taking their space.
        v.document->setScale(4);
        QCoreApplication::processEvents();
        ASSERT_TRUE(v.list()->verticalScrollBar()->isVisibleTo(v.list()));
        v.controller->zoom(c.type);
        EXPECT_NEAR(v.document->scale(), expected, 1e-6) << "from a zoom with scrollers";
    }
}

TEST(DocumentViewZoomTest, WithoutPagesFitsLeaveTheFactorAndActualSizeStillApplies)
{
    OpenView v({});
    ASSERT_TRUE(v.opened()) << "a document without pages opens";
    EXPECT_EQ(v.controller->maxWidthOfPage(), 0);
    EXPECT_EQ(v.controller->maxHeightOfPage(), 0);
    // With a widest and tallest page of 0 there is nothing to divide by, so each fit has to keep
    // the 0.5, yet the status still records the type asked for.
    for (qint64 type : {1, 2, 3}) {
        SCOPED_TRACE(type);
        v.document->setScale(0.5);
        v.controller->zoom(type);
        EXPECT_EQ(v.document->scale(), 0.5);
        EXPECT_EQ(v.status()->zoomType(), type);
    }
    v.controller->zoom(0);
    EXPECT_EQ(v.document->scale(), 1.0);
}

TEST(DocumentViewZoomTest, WithoutRoomForThePagesFitsLeaveTheFactor)
{
    OpenView v({{300, 200}});
    ASSERT_TRUE(v.opened());
    // Side panes take all but a few points: less than the margins.
    v.controller->view()->resize(295, 800);
    QCoreApplication::processEvents();
    // Once the 21 points of margins are off, the room is negative, and so would be a factor worked
    // out from it. Fit height is held back as well, though only the width is short.
    ASSERT_LT(v.list()->documentVisibleRect().width(), 21);
    for (qint64 type : {1, 2, 3}) {
        SCOPED_TRACE(type);
        v.document->setScale(0.5);
        v.controller->zoom(type);
        EXPECT_EQ(v.document->scale(), 0.5);
    }
}

TEST(DocumentViewZoomTest, ZoomingInAndOutStopsAtTheLimits)
{
    OpenView v({});
    ASSERT_TRUE(v.opened());
    // Both limits are inclusive: at 64 zooming in ends and at 0.01 zooming out ends, while 63.99
    // and 0.011, just inside, still allow both.
    const struct {
        double scale;
        bool canIn;
        bool canOut;
    } rows[] = {{64, false, true}, {63.99, true, true}, {1, true, true}, {0.011, true, true}, {0.01, true, false}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.scale);
        v.document->setScale(r.scale);
        v.controller->updateDocumentToolBar();
        EXPECT_EQ(v.status()->canZoomIn(), r.canIn);
        EXPECT_EQ(v.status()->canZoomOut(), r.canOut);
    }
}

TEST(DocumentViewZoomTest, ThePartOfTheFocusPageAtTheTopLeftStaysThereAfterZooming)
{
    OpenView v({{1000, 800}, {1000, 800}, {1000, 800}, {1000, 800}, {1000, 800}}, QSize(1000, 700));
    ASSERT_TRUE(v.opened());
    v.controller->pageViewController()->switchPageDisplayLayoutMode(1);
    const struct {
        const char *name;
        double from;
        double to;
    } rows[] = {{"in", 1.0, 2.0}, {"out", 2.0, 1.5}, {"in again", 1.5, 3.0}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        v.document->setScale(r.from);
        // Page numbers count from 1 and view indexes from 0, so page 3 is index 2. With two pages
        // on either side, the list can scroll both ways without hitting an end.
        v.controller->gotoPageNumber(3);
        MVPageListView *list = v.list();
        MVPageView *page = list->pageViewAtIndex(2);
        // The view's top left 150 x 120 points into page 3 (at this factor).
        const QPointF inside(150 * r.from, 120 * r.from);
        list->horizontalScrollBar()->setValue(page->geometry().x() + int(inside.x()));
        list->verticalScrollBar()->setValue(page->geometry().y() + int(inside.y()));
        // The bars were moved directly, so the list is told to work out its visible pages before
        // the focus page is read.
        list->updateVisiblePageViewList();
        ASSERT_EQ(list->indexOfFocusPageView(), 2);
        const QPointF before = list->documentVisibleRect().topLeft() - QPointF(page->geometry().topLeft());

        v.document->setScale(r.to);

        EXPECT_EQ(list->indexOfFocusPageView(), 2);
        EXPECT_EQ(page->size(), QSize(int(1000 * r.to), int(800 * r.to)));
        const QPointF after = list->documentVisibleRect().topLeft() - QPointF(page->geometry().topLeft());
        // The offset into the page grows with the factor: 150 points at 1.0 become 300 at 2.0, and
        // those become 225 at 1.5. The page's geometry is read anew for this, since the zoom moves
        // the page too. One point of slack covers whole-number scroll positions.
        EXPECT_NEAR(after.x(), before.x() * r.to / r.from, 1.0);
        EXPECT_NEAR(after.y(), before.y() * r.to / r.from, 1.0);
        EXPECT_EQ(v.status()->scale(), float(r.to));
    }
}

} // namespace document_view_zoom_tests
