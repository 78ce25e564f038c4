/*
 * Checks the page layout arithmetic on plain sizes and rectangles, without a window. One test
 * feeds page sizes to arrange() and compares the frames and the container; the other takes such
 * frames and containers and checks the scroll origin computed from them. The expected values are
 * exact, so a change to a margin, a gap, the scroller thickness or the rounding shows up in
 * several rows at once.
 */
#include "DocumentView/PageList/MVPageLayout.h"

#include <gtest/gtest.h>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace page_layout_tests {

using namespace MVPageLayout;

namespace {

// A view of 600 x 400 with scrollers 15 thick, so the usable width drops to 585 beside a vertical
// scroller and the height to 385 above a horizontal one.
const Area kArea{QSizeF(600, 400), 15, 15};

std::string str(const QRectF &r)
{
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

// The size check returns from this helper on a mismatch, so the loop never reads past the shorter
// list.
void expectFrames(const Arrangement &got, qint64 first, const QList<QRectF> &frames, const QSizeF &container)
{
    EXPECT_EQ(got.first, first);
    ASSERT_EQ(got.frames.size(), frames.size());
    for (qsizetype i = 0; i < frames.size(); ++i)
        EXPECT_EQ(got.frames[i], frames[i]) << "frame " << i << ": " << str(got.frames[i]);
    EXPECT_EQ(got.container, container);
}

} // namespace

TEST(PageLayoutTest, FourLayoutsPlaceFramesAndSizeTheContainer)
{
    // Modes are 0 single page, 1 continuous, 2 two pages and 3 continuous pairs. Margins and gaps
    // are 10. For pages 200 and 250 wide in mode 3, the pair takes 200 + 10 + 250 = 460; (585 -
    // 460) / 2 = 62.5 rounds to 63, and the right page starts at 63 + 200 + 10 = 273.
    const struct {
        const char *name;
        int mode;
        QList<QSizeF> sizes;
        qint64 focus;
        qint64 first;
        QList<QRectF> frames;
        QSizeF container;
    } rows[] = {
        {"single page smaller than the view is centred in the content area", 0, {{200, 300}}, 0, 0,
         {{200, 50, 200, 300}}, {600, 400}},
        {"single page larger both ways gets a 10-point margin", 0, {{700, 500}}, 0, 0, {{10, 10, 700, 500}},
         {720, 520}},
        {"single page wider only: content height less the horizontal scroller, halves rounded away", 0,
         {{700, 200}}, 0, 0, {{10, 93, 700, 200}}, {720, 385}},
        {"single page taller only: content width less the vertical scroller", 0, {{300, 600}}, 0, 0,
         {{143, 10, 300, 600}}, {585, 620}},
        {"single page shows only the focus page", 0, {{100, 100}, {200, 300}}, 1, 1, {{200, 50, 200, 300}},
         {600, 400}},
        {"two pages: one page sits left in a pair of two such pages", 2, {{200, 300}}, 0, 0, {{95, 50, 200, 300}},
         {600, 400}},
        {"two pages: each centred vertically on its own, right page asked", 2, {{200, 300}, {250, 200}}, 1, 0,
         {{70, 50, 200, 300}, {280, 100, 250, 200}}, {600, 400}},
        {"continuous column taller than the view leaves the scroller out", 1,
         {{200, 300}, {300, 100}, {100, 100}}, 0, 0,
         {{193, 10, 200, 300}, {143, 320, 300, 100}, {243, 430, 100, 100}}, {585, 540}},
        {"continuous column shorter than the view centres in the full width", 1, {{200, 100}}, 0, 0,
         {{200, 10, 200, 100}}, {600, 120}},
        {"continuous column wider than the view", 1, {{700, 100}}, 0, 0, {{10, 10, 700, 100}}, {720, 120}},
        {"continuous pairs, odd count: last page at the left place of an equal pair", 3,
         {{200, 300}, {250, 200}, {100, 100}}, 0, 0,
         {{63, 10, 200, 300}, {273, 60, 250, 200}, {188, 320, 100, 100}}, {585, 430}},
        {"continuous pairs, one page", 3, {{200, 300}}, 0, 0, {{95, 10, 200, 300}}, {600, 320}},
        {"continuous pairs, the right page taller: the left one centred on it", 3, {{250, 200}, {200, 300}}, 0, 0,
         {{70, 60, 250, 200}, {330, 10, 200, 300}}, {600, 320}},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        expectFrames(arrange(r.mode, r.sizes, r.focus, kArea), r.first, r.frames, r.container);
    }
    // With no pages, only the two margins of 10 remain.
    EXPECT_EQ(maxPageViewWidth({}, true), 20);
    // A lone last page counts as a pair of two such pages.
    EXPECT_EQ(maxPageViewWidth({{100, 10}, {50, 10}, {80, 10}}, false), 2 * 80 + 10 + 20);
    // A focus index outside the list gives no frames, both past the end and below zero.
    EXPECT_TRUE(arrange(0, {{10, 10}}, 1, kArea).frames.isEmpty());
    EXPECT_TRUE(arrange(2, {{10, 10}}, -1, kArea).frames.isEmpty());
}

TEST(PageLayoutTest, ScrollTargets)
{
    // The origin stops where the view meets the end of the container. In the first row the page
    // top less its margin would be 310, but 540 - 300 = 240 is the limit, and the x of 85 is 585 -
    // 500.
    const struct {
        const char *name;
        int mode;
        QRectF target;
        QPointF point;
        QRectF visible;
        QSizeF container;
        // Frame of the left page in the pair, given only when the target is the right one.
        std::optional<QRectF> left;
        // In the last row the bottom of the tall row is 10 + 300 = 310, and less the view height
        // of 200 this gives 110.
        double rowHeight;
        QPointF expected;
    } rows[] = {
        {"continuous, near the end: bottom of the document; narrow page: right edge replaced", 1,
         {143, 320, 300, 100}, {}, {0, 0, 500, 300}, {585, 540}, std::nullopt, 100, {85, 240}},
        {"continuous, first page: its top 10 points down", 1, {193, 10, 200, 300}, {}, {0, 0, 500, 300},
         {585, 540}, std::nullopt, 300, {85, 0}},
        {"two pages, right page: past the left page, the right edge of the document", 2, {280, 100, 250, 200},
         {}, {0, 0, 400, 300}, {600, 400}, QRectF(70, 50, 200, 300), 300, {200, 90}},
        {"two pages, left page: left edge", 2, {70, 50, 200, 300}, {}, {0, 0, 400, 300}, {600, 400},
         std::nullopt, 300, {0, 40}},
        {"single page, a point inside", 0, {10, 10, 700, 500}, {100, 50}, {0, 0, 400, 300}, {720, 520},
         std::nullopt, 500, {100, 50}},
        {"continuous pairs, point low on a tall row: row bottom at the view bottom", 3, {63, 10, 200, 300},
         {0, 1900}, {0, 0, 500, 200}, {585, 2000}, std::nullopt, 300, {0, 110}},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(scrollIntoViewOrigin(r.mode, r.target, r.point, r.visible, r.container, r.left, r.rowHeight),
                  r.expected);
    }
    // The x of the visible area is kept, and y goes to the bottom: 520 - 300 = 220.
    EXPECT_EQ(singlePageShowOrigin({720, 520}, {30, 40, 400, 300}, true), QPointF(30, 220));
    EXPECT_EQ(singlePageShowOrigin({600, 400}, {0, 0, 600, 400}, false), QPointF(0, 0));
    EXPECT_EQ(doublePageShowOrigin({600, 400}, {0, 0, 400, 300}, 1, false), QPointF(200, 0));
    // Here x centres the view on the container, (585 - 500) / 2 = 42.5, and is not rounded as the
    // frames are.
    EXPECT_EQ(continueShowOrigin({585, 540}, {0, 0, 500, 300}, {143, 320, 300, 100}), QPointF(42.5, 240));
    EXPECT_EQ(continueShowOrigin({585, 540}, {0, 0, 500, 300}, {193, 10, 200, 300}), QPointF(42.5, 0));
}

} // namespace page_layout_tests
