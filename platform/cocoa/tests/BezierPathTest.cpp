#include "BezierPath.h"

#include <gtest/gtest.h>

using cocoa::BezierPath;

TEST(BezierPath, CloseKeepsItsSubpathStartAndSurvivesQPainterPath)
{
    BezierPath p = BezierPath::fromRect(QRectF(1, 2, 10, 20));
    ASSERT_EQ(p.elementCount(), 5);
    EXPECT_EQ(p.elementAt(4).type, BezierPath::ClosePath);
    EXPECT_EQ(p.elementAt(4).points[0], QPointF(1, 2));

    const BezierPath back = BezierPath::fromQPainterPath(p.toQPainterPath());
    EXPECT_TRUE(back == p);
    EXPECT_EQ(back.bounds(), QRectF(1, 2, 10, 20));
}

TEST(BezierPath, ReversedWalksEachSubpathBackwards)
{
    BezierPath p;
    p.moveTo({0, 0});
    p.lineTo({10, 0});
    p.curveTo({20, 10}, {12, 0}, {20, 8});
    p.moveTo({50, 50});
    p.lineTo({60, 60});
    p.closePath();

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
