/*
 * Checks the path class by its elements: how subpaths close, reverse and convert to QPainterPath
 * and back, how arcs split into curves, and how line attributes reach a QPen. Shapes are built
 * from simple coordinates, so the expected points can be worked out by hand. Where curves are
 * approximations, the tests compare with a tolerance or ask whether a point lies inside.
 */
#include "graphics/BezierPath.h"

#include <QPainterPath>
#include <QPen>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using cocoa::BezierPath;

TEST(BezierPath, CloseKeepsItsSubpathStartAndSurvivesQPainterPath)
{
    BezierPath p = BezierPath::fromRect(QRectF(1, 2, 10, 20));
    ASSERT_EQ(p.elementCount(), 5);
    EXPECT_EQ(p.elementAt(4).type, BezierPath::ClosePath);
    EXPECT_EQ(p.elementAt(4).points[0], QPointF(1, 2));

    // QPainterPath has no element type for closing, only a line back to the start, so equality
    // here shows that the way back recovers the ClosePath element.
    const BezierPath back = BezierPath::fromQPainterPath(p.toQPainterPath());
    EXPECT_TRUE(back == p);
    EXPECT_EQ(back.bounds(), QRectF(1, 2, 10, 20));
}

TEST(BezierPath, ReversedWalksEachSubpathBackwards)
{
    BezierPath p;
    p.moveTo({0, 0});
    p.lineTo({10, 0});
    // curveTo takes the end point first and then the two control points, while an element stores
    // the control points first and the end last.
    p.curveTo({20, 10}, {12, 0}, {20, 8});
    p.moveTo({50, 50});
    p.lineTo({60, 60});
    p.closePath();

    // The order of the subpaths is reversed as well: the closed one, added last, fills elements 0
    // to 2 and the open one 3 to 5. A reversed curve swaps its control points and ends where it
    // used to begin, at (10, 0).
    const BezierPath r = p.reversed();
    ASSERT_EQ(r.elementCount(), 6);
    EXPECT_EQ(r.elementAt(0).points[0], QPointF(60, 60)); // closed subpath: starts where its last segment ends
    EXPECT_EQ(r.elementAt(1).points[0], QPointF(50, 50));
    EXPECT_EQ(r.elementAt(2).type, BezierPath::ClosePath);
    EXPECT_EQ(r.elementAt(3).points[0], QPointF(20, 10));
    EXPECT_EQ(r.elementAt(4).type, BezierPath::CurveTo);
    EXPECT_EQ(r.elementAt(4).points[0], QPointF(20, 8));
    EXPECT_EQ(r.elementAt(4).points[1], QPointF(12, 0));
    EXPECT_EQ(r.elementAt(4).points[2], QPointF(10, 0));
    EXPECT_EQ(r.elementAt(5).points[0], QPointF(0, 0));
    EXPECT_TRUE(r.reversed().elementAt(0).points[0] == QPointF(0, 0));
}

TEST(BezierPath, ArcsRunThroughIncreasingOrDecreasingAngles)
{
    const struct {
        const char *name;
        double start, end;
        bool clockwise;
        // Number of curves, one for each quarter turn in these rows: 0 to 90 clockwise spans 270
        // degrees and takes three, a whole turn takes four. The element count is one higher
        // because of the leading move.
        int pieces;
        QPointF through; // a point the arc passes
        QPointF last;
    } rows[] = {{"quarter, increasing: +x towards +y", 0, 90, false, 1, {7.0710678, 7.0710678}, {0, 10}},
                {"same angles decreasing: the long way", 0, 90, true, 3, {0, -10}, {0, 10}},
                {"across zero, increasing", -45, 45, false, 1, {10, 0}, {7.0710678, 7.0710678}},
                {"a whole turn apart: full circle", 30, 390, false, 4, {-10 * 0.8660254, -5}, {8.660254, 5}}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        BezierPath p;
        p.appendArc({0, 0}, 10, r.start, r.end, r.clockwise);
        ASSERT_EQ(p.elementCount(), 1 + r.pieces);
        EXPECT_EQ(p.elementAt(0).type, BezierPath::MoveTo) << "no current point: a move";
        EXPECT_NEAR(p.currentPoint().x(), r.last.x(), 1e-6);
        EXPECT_NEAR(p.currentPoint().y(), r.last.y(), 1e-6);
        // Every piece's midpoint lies on the circle, and one is near the given point.
        QPointF from = p.elementAt(0).points[0];
        double nearest = 1e9;
        for (int i = 1; i < p.elementCount(); ++i) {
            const auto &e = p.elementAt(i);
            // A cubic at its halfway parameter weighs its four points 1/8, 3/8, 3/8 and 1/8. The
            // first of them is the end of the previous piece, which is why `from` moves along with
            // the loop.
            const QPointF mid = 0.125 * from + 0.375 * e.points[0] + 0.375 * e.points[1] + 0.125 * e.points[2];
            EXPECT_NEAR(std::hypot(mid.x(), mid.y()), 10, 0.01);
            nearest = std::min({nearest, std::hypot(mid.x() - r.through.x(), mid.y() - r.through.y()),
                                std::hypot(e.points[2].x() - r.through.x(), e.points[2].y() - r.through.y())});
            from = e.points[2];
        }
        // A correct arc has a midpoint or an end almost exactly on the given point. The quarter
        // arcs drawn the wrong way would come no nearer than about 7.65, the chord of 45 degrees
        // at radius 10, so 6 separates the two.
        EXPECT_LT(nearest, 6) << "the arc runs the right way round";
    }

    // With a current point a line joins the arc's start; equal angles add only that.
    BezierPath joined;
    joined.moveTo({-50, 0});
    joined.appendArc({0, 0}, 10, 180, 270, false);
    EXPECT_EQ(joined.elementAt(1).type, BezierPath::LineTo);
    EXPECT_NEAR(joined.elementAt(1).points[0].x(), -10, 1e-9);
    EXPECT_NEAR(joined.currentPoint().y(), -10, 1e-9);
    // Equal angles draw no curve, unlike 30 and 390 above, which give a full circle. What remains
    // is the line to the start point, 100 + 5 = 105 on the x axis.
    joined.appendArc({100, 0}, 5, 0, 0, false);
    EXPECT_EQ(joined.elementAt(joined.elementCount() - 1).type, BezierPath::LineTo);
    EXPECT_NEAR(joined.currentPoint().x(), 105, 1e-9);
}

TEST(BezierPath, RoundedRectangleKeepsItsBoxAndClampsRadii)
{
    const BezierPath p = BezierPath::fromRoundedRect(QRectF(10, 20, 40, 30), 4, 4);
    const QRectF b = p.bounds();
    EXPECT_NEAR(b.x(), 10, 1e-9);
    EXPECT_NEAR(b.y(), 20, 1e-9);
    EXPECT_NEAR(b.width(), 40, 1e-9);
    EXPECT_NEAR(b.height(), 30, 1e-9);
    EXPECT_EQ(p.elements().last().type, BezierPath::ClosePath);
    // The corner does not reach the box's corner.
    EXPECT_FALSE(p.toQPainterPath().contains(QPointF(10.5, 20.5)));
    // This corner's arc is centred on (14, 24) with radius 4. The point (10.5, 20.5) is about 4.95
    // away from it and so outside, the centre itself inside.
    EXPECT_TRUE(p.toQPainterPath().contains(QPointF(14, 24)));
    // Radii beyond half the side become half the side: a full ellipse.
    const BezierPath oval = BezierPath::fromRoundedRect(QRectF(0, 0, 20, 10), 50, 50);
    // The radii are clamped to 10 and 5. For (1, 1) the ellipse equation gives 0.81 + 0.64 = 1.45,
    // more than 1, so the point is outside.
    EXPECT_FALSE(oval.toQPainterPath().contains(QPointF(1, 1)));
    EXPECT_TRUE(oval.toQPainterPath().contains(QPointF(10, 5)));
}

TEST(BezierPath, PenCountsDashesInPointsAndKeepsAttributes)
{
    // QPen measures dashes in pen widths, so 4 on and 3 off at width 4 become 1 and 0.75. Width 0
    // divides as if it were 1. A single 4 at width 2 is repeated to make an on and off pair,
    // giving {2, 2}.
    const struct {
        const char *name;
        double width;
        QList<double> dash;
        QList<qreal> pattern; // in pen widths
    } rows[] = {{"width 4: 4 on 3 off", 4, {4, 3}, {1, 0.75}},
                {"width 1", 1, {3, 2}, {3, 2}},
                {"width 0 is one pixel", 0, {3, 2}, {3, 2}},
                {"odd pattern repeats", 2, {4}, {2, 2}}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        BezierPath p;
        p.setLineWidth(r.width);
        p.setLineDash(r.dash, 0);
        EXPECT_EQ(p.pen(Qt::black).dashPattern(), r.pattern);
    }
    BezierPath solid;
    solid.setLineWidth(3);
    solid.setLineJoinStyle(BezierPath::BevelJoin);
    solid.setLineCapStyle(BezierPath::RoundCap);
    const QPen pen = solid.pen(Qt::red);
    EXPECT_EQ(pen.style(), Qt::SolidLine);
    EXPECT_EQ(pen.widthF(), 3);
    EXPECT_EQ(pen.joinStyle(), Qt::BevelJoin);
    EXPECT_EQ(pen.capStyle(), Qt::RoundCap);
    EXPECT_EQ(pen.color(), QColor(Qt::red));
}
