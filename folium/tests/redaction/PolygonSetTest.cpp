// Polygon sets: hole flags by winding, combination, triangles and areas.

#include "redaction/GPCPolygon.h"

#include <gtest/gtest.h>

#include <cmath>

namespace polygon_set_tests {

namespace {

// Corners run from (x, y) towards larger x first, the order that HoleFlagsAndPoints expects to
// count as filled rather than as a hole. Reversing the list gives the opposite answer.
QList<QPointF> square(double x, double y, double side)
{
    return {{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}};
}

QList<QPointF> reversed(QList<QPointF> points)
{
    std::reverse(points.begin(), points.end());
    return points;
}

// Half the absolute cross product of the two edges leaving t[0], so the winding of the triangle
// does not matter. The list must hold at least three points, as they are indexed directly.
double triangleArea(const QList<QPointF> &t)
{
    return std::fabs((t[1].x() - t[0].x()) * (t[2].y() - t[0].y()) - (t[2].x() - t[0].x()) * (t[1].y() - t[0].y()))
        / 2;
}

} // namespace

TEST(PolygonSet, HoleFlagsAndPoints)
{
    struct Case {
        const char *name;
        QList<QPointF> points;
        bool hole;
    };
    // An outline that encloses nothing, with two points or none, is expected to report a hole just
    // as a clockwise one does.
    const Case cases[] = {
        {"counter-clockwise", square(0, 0, 10), false},
        {"clockwise", reversed(square(0, 0, 10)), true},
        {"two points", {{0, 0}, {5, 5}}, true},
        {"no points", {}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GPCPolygon polygon(c.points);
        EXPECT_EQ(polygon.isHole(), c.hole);
        EXPECT_EQ(polygon.isHoleFromWinding(), c.hole);
        EXPECT_EQ(polygon.count(), c.points.size());
        // An index just outside either end yields a default point, not a failure. For the empty
        // outline both ends are probed with count() at 0.
        EXPECT_EQ(polygon.pointAtIndex(-1), QPointF());
        EXPECT_EQ(polygon.pointAtIndex(polygon.count()), QPointF());
        if (!c.points.isEmpty()) {
            EXPECT_EQ(polygon.lastPoint(), c.points.back());
        }
    }
    GPCPolygon grown;
    grown.addPoint({0, 0});
    grown.addPoint({4, 0});
    // Inserting at index 1 pushes (4, 0) along to index 2, so the new point lands between the two
    // added before it.
    grown.insertPointAtIndex({2, -1}, 1);
    EXPECT_EQ(grown.toArray(), (QList<QPointF>{{0, 0}, {2, -1}, {4, 0}}));
    EXPECT_FALSE(grown.isHole()) << "made without a flag";
}

TEST(PolygonSet, CombinationsAndAreas)
{
    const GPCPolygonSet big(QList<QList<QPointF>>{square(0, 0, 10)});
    const GPCPolygon centre(square(4, 4, 2));
    const GPCPolygon cover(square(-1, -1, 12));
    const GPCPolygon beside(square(8, 0, 4));

    struct Case {
        const char *name;
        GPCPolygonSet result;
        int contours;
        int holes;
        double area;
    };
    // The square at x = 8 shares a 2 by 4 strip with the big one, an area of 8. That gives a union
    // of 100 + 16 - 8 = 108 and an exclusive or of 108 - 8 = 100, in two pieces. Cutting out the
    // centre leaves 100 - 4 = 96 and adds a second contour, the hole. The small shapes with areas
    // 0.5 and 1.5 would expose rounding to whole numbers.
    const Case cases[] = {
        {"minus its centre", big.differenceWith(GPCPolygonSet(centre)), 2, 1, 96},
        {"minus a cover", big.differenceWith(GPCPolygonSet(cover)), 0, 0, 0},
        {"union", big.unionWith(GPCPolygonSet(beside)), 1, 0, 108},
        {"intersection", big.intersectWith(GPCPolygonSet(beside)), 1, 0, 8},
        {"exclusive or", big.xorWith(GPCPolygonSet(beside)), 2, 0, 100},
        {"3 x 1", GPCPolygonSet(QList<QList<QPointF>>{{{0, 0}, {3, 0}, {3, 1}, {0, 1}}}), 1, 0, 3},
        {"half triangle", GPCPolygonSet(QList<QList<QPointF>>{{{0, 0}, {1, 0}, {0, 1}}}), 1, 0, 0.5},
        {"1.5 x 1", GPCPolygonSet(QList<QList<QPointF>>{{{0, 0}, {1.5, 0}, {1.5, 1}, {0, 1}}}), 1, 0, 1.5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.result.count(), c.contours);
        int holes = 0;
        for (int i = 0; i < c.result.count(); ++i)
            holes += c.result.contours()[size_t(i)].hole ? 1 : 0;
        EXPECT_EQ(holes, c.holes);
        EXPECT_NEAR(c.result.area(), c.area, 1e-6);
        // Triangles cover exactly the set.
        double sum = 0;
        // The set serves as its own mask, so nothing should be clipped away. An empty set yields
        // no triangles and the sum stays 0.
        for (const QList<QPointF> &t : c.result.triangulateWithMask(c.result)) {
            EXPECT_EQ(t.size(), 3);
            sum += triangleArea(t);
        }
        EXPECT_NEAR(sum, c.area, 1e-6);
        EXPECT_EQ(c.result.triangulateStripWithMask(c.result).size(), c.result.triangulateWithMask(c.result).size());
    }
    EXPECT_NEAR(GPCPolygon(square(0, 0, 3)).area(), 9, 1e-9);
    EXPECT_FALSE(big.polygonAtIndex(1));
    EXPECT_FALSE(big.polygonAtIndex(-1));
    // Must stop the test on failure, because the next line dereferences the result.
    ASSERT_TRUE(big.polygonAtIndex(0));
    EXPECT_EQ(big.polygonAtIndex(0)->toArray(), square(0, 0, 10));
}

TEST(PolygonSet, TheFillRuleOfTheFigureIsKept)
{
    // Two overlapping squares drawn the same way round: nonzero fills their
    // overlap, even-odd leaves it empty.
    const GPCPolygonSet figure(QList<QList<QPointF>>{square(0, 0, 10), square(5, 5, 10)});
    // Lies clear of both squares, so subtracting it removes nothing and the resulting area depends
    // on the fill rule alone.
    const GPCPolygonSet far(QList<QList<QPointF>>{square(100, 100, 1)});
    // The squares share a 5 by 5 corner: nonzero counts it once, 200 - 25 = 175, while even-odd
    // drops it from both, 200 - 50 = 150.
    EXPECT_NEAR(figure.differenceWith(far, GPCContours::NonZero).area(), 175, 1e-6);
    EXPECT_NEAR(figure.differenceWith(far, GPCContours::EvenOdd).area(), 150, 1e-6);
    // A ring with its hole: triangles leave the hole out.
    const GPCPolygonSet ring = GPCPolygonSet(QList<QList<QPointF>>{square(0, 0, 10)})
                                   .differenceWith(GPCPolygonSet(QList<QList<QPointF>>{square(3, 3, 4)}));
    double sum = 0;
    for (const auto &t : ring.triangulateWithMask(ring)) {
        sum += triangleArea(t);
        // A centroid lies strictly inside its triangle, so a triangle filling part of the hole
        // would put it between 3 and 7 on both axes. The sum check, 100 - 16 = 84, covers the
        // rest.
        const QPointF centroid = (t[0] + t[1] + t[2]) / 3;
        EXPECT_FALSE(centroid.x() > 3 && centroid.x() < 7 && centroid.y() > 3 && centroid.y() < 7);
    }
    EXPECT_NEAR(sum, 84, 1e-6);
}

} // namespace polygon_set_tests
