// Callout geometry: side codes, knee rules, the leader repair, the box and
// leader drags, crossings, heads, rotation and opacity.

#include "Annotations/MVAnnotCalloutView.h"

#include <QFont>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Callout = std::unique_ptr<MVAnnotCalloutView>;

// Box (100, 100, 100, 40), start on its right side, end up and to the right.
Callout makeCallout(double bw = 4, int rotate = 0, QList<QPointF> points = {{200, 120}, {210, 120}, {260, 80}})
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(12);
    Callout c(MVAnnotCalloutView::initWithTextRegionTextFontArrowPointsBorderWidthRotate(
        QRectF(100, 100, 100, 40), QStringLiteral("Note"), font, points, bw, rotate));
    if (c)
        c->updateDisplay();
    return c;
}

// View coordinates of a page point and back.
QPointF toView(const MVAnnotCalloutView &c, const QPointF &p) { return p - c.frameRect().topLeft(); }
QPointF toPage(const MVAnnotCalloutView &c, const QPointF &p) { return p + c.frameRect().topLeft(); }
QRectF toPage(const MVAnnotCalloutView &c, const QRectF &r) { return r.translated(c.frameRect().topLeft()); }

void expectPoint(const QPointF &got, const QPointF &want, double tolerance = 0.01)
{
    EXPECT_NEAR(got.x(), want.x(), tolerance);
    EXPECT_NEAR(got.y(), want.y(), tolerance);
}

void expectRect(const QRectF &got, const QRectF &want, double tolerance = 0.01)
{
    EXPECT_NEAR(got.x(), want.x(), tolerance);
    EXPECT_NEAR(got.y(), want.y(), tolerance);
    EXPECT_NEAR(got.width(), want.width(), tolerance);
    EXPECT_NEAR(got.height(), want.height(), tolerance);
}

} // namespace

TEST(CalloutGeometryTest, SideCodes)
{
    const QRectF r(0, 0, 100, 50);
    struct Case {
        const char *name;
        QPointF p;
        int side;
    };
    const Case cases[] = {
        {"on the right edge", {100, 25}, 3},
        {"just inside the right edge, within the tolerance", {99.995, 25}, 3},
        {"beyond the top-right corner: right wins", {150, -20}, 3},
        {"beyond the bottom-left corner: left wins", {-5, 60}, 2},
        {"above", {50, -1}, 0},
        {"below", {50, 51}, 1},
        {"inside", {50, 25}, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MVAnnotCalloutView::edgeAreaOfPointRect(c.p, r), c.side);
    }
}

TEST(CalloutGeometryTest, BuildingAndKneeRules)
{
    EXPECT_FALSE(makeCallout(4, 0, {{0, 0}, {1, 1}})) << "three points or nothing";
    const Callout c = makeCallout(4);
    ASSERT_TRUE(c);
    // The knee stays bw + 10 from the box; the reported start lies on the outline's centre line.
    const QList<QPointF> points = c->arrowPoints();
    ASSERT_EQ(points.size(), 3);
    expectPoint(points[0], {200, 120});
    expectPoint(points[1], {212, 120});
    expectPoint(points[2], {260, 80});
    expectRect(c->textRegion(), {100, 100, 100, 40});
    EXPECT_TRUE(c->calloutRegion().contains(QRectF(100, 80, 160, 60)));
    expectRect(c->frameRect(), c->calloutRegion().adjusted(-6, -6, 6, 6));

    // The same points again change nothing.
    const QRectF frame = c->frameRect();
    c->setArrowPoints(c->arrowPoints());
    EXPECT_EQ(c->frameRect(), frame);

    // A zero-wide box becomes 10 wide, less the border width.
    QFont font;
    Callout thin(MVAnnotCalloutView::initWithTextRegionTextFontArrowPointsBorderWidthRotate(
        QRectF(50, 50, 0, 20), QString(), font, {{50, 60}, {40, 60}, {10, 60}}, 2, 0));
    ASSERT_TRUE(thin);
    EXPECT_NEAR(thin->textFrame().width(), 8, 1e-9);

    // A negative rotation counts as its positive equivalent.
    EXPECT_EQ(makeCallout(4, -90)->textRotation(), 270);
    EXPECT_EQ(makeCallout(4, -450)->textRotation(), 270);
    EXPECT_EQ(makeCallout(4, 180)->textRotation(), 180);
}

TEST(CalloutGeometryTest, BoxFollowsThePointer)
{
    const Callout c = makeCallout(4);
    c->setMouseDownOffset({0, 0});
    // Text box to (60, 100): the end (260, 80) is up and to the right: right side.
    c->followPointer(toView(*c, {60, 100}));
    expectRect(toPage(*c, c->textFrame()), {60, 100, 96, 36});
    expectPoint(toPage(*c, c->startPoint()), {156, 118});
    expectPoint(toPage(*c, c->kneePoint()), {170, 118});

    // Box over its own end: start and knee stay.
    const QPointF start = toPage(*c, c->startPoint()), knee = toPage(*c, c->kneePoint());
    c->followPointer(toView(*c, {230, 60}));
    EXPECT_EQ(MVAnnotCalloutView::edgeAreaOfPointRect(c->endPoint(), c->textFrame()), 4);
    expectPoint(toPage(*c, c->startPoint()), start);
    expectPoint(toPage(*c, c->kneePoint()), knee);
}

TEST(CalloutGeometryTest, HandleDrags)
{
    struct Case {
        const char *name;
        int handle;
        QPointF to;
        QRectF box; // F afterwards, page coordinates
        int side;
    };
    // F starts at (102, 102, 96, 36); the start is on its right side.
    const Case cases[] = {
        {"bottom-right corner outwards", 5, {220, 160}, {102, 102, 118, 58}, 3},
        {"left side", 1, {80, 0}, {80, 102, 118, 36}, 3},
        {"top side", 6, {0, 90}, {102, 90, 96, 48}, 3},
        {"top-left dragged across the opposite corner turns the box over", 0, {250, 150}, {198, 138, 52, 12}, 3},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        const Callout c = makeCallout(4);
        c->dragTextRegionHandle(toView(*c, k.to), k.handle);
        expectRect(toPage(*c, c->textFrame()), k.box);
        EXPECT_EQ(MVAnnotCalloutView::edgeAreaOfPointRect(c->startPoint(), c->textFrame()), k.side);
    }

    // The knee moves along its side's normal only.
    const Callout c = makeCallout(4);
    c->dragKneeToPoint(toView(*c, {240, 200}));
    expectPoint(toPage(*c, c->kneePoint()), {240, 120});
    // Released behind the outline: the box jumps so the knee lies bw + 10 before its side's middle.
    c->dragKneeToPoint(toView(*c, {150, 0}));
    c->releaseKnee();
    expectPoint(toPage(*c, c->kneePoint()), {150, 120});
    expectPoint(toPage(*c, c->startPoint()), {136, 120});
    expectRect(toPage(*c, c->textFrame()), {40, 102, 96, 36});

    // The end behind the box: on release the box moves 2 (bw + 10) from it.
    const Callout d = makeCallout(4);
    d->dragEndToPoint(toView(*d, {60, 120}));
    d->adjustGraphic();
    expectRect(toPage(*d, d->textFrame()), {60 - 28 - 96, 102, 96, 36});
    expectPoint(toPage(*d, d->startPoint()), {32, 120});
    expectPoint(toPage(*d, d->kneePoint()), {46, 120});
}

TEST(CalloutGeometryTest, Crossings)
{
    const QRectF r(100, 100, 100, 40);
    struct Case {
        const char *name;
        QPointF p, a;
        bool crosses;
    };
    const Case cases[] = {
        {"both left", {0, 0}, {50, 200}, false},
        {"slanted through", {50, 50}, {250, 190}, true},
        {"slanted past a corner", {180, 50}, {260, 110}, false},
        {"vertical through", {150, 50}, {150, 200}, true},
        {"vertical beside", {250, 50}, {250, 200}, false},
        {"horizontal through", {50, 120}, {250, 120}, true},
        {"horizontal above", {50, 90}, {250, 90}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MVAnnotCalloutView::detectIntersectionEndRect(c.p, c.a, r), c.crosses);
    }
    // A vertical knee-to-end segment through the box moves the box.
    const Callout c = makeCallout(4, 0, {{150, 140}, {150, 160}, {150, 60}});
    ASSERT_TRUE(c);
    EXPECT_FALSE(c->textFrame().translated(c->frameRect().topLeft()).intersects(QRectF(149, 60, 2, 100)));
}

TEST(CalloutGeometryTest, HitCodesHeadsAndOpacity)
{
    const Callout c = makeCallout(4);
    const QRectF R = c->boxRect();
    struct Case {
        const char *name;
        QPointF p;
        int code;
        const char *cursor;
    };
    const Case cases[] = {
        {"knee", c->kneePoint(), 11, "annotation_select.png"},
        {"end", c->endPoint(), 12, "annotation_select.png"},
        {"top-left", R.topLeft(), 0, "cursor_resize_left.png"},
        {"right middle", {R.right(), R.center().y() + 1}, 4, "cursor_resize_horizontal.png"},
        {"bottom middle", {R.center().x(), R.bottom()}, 7, "cursor_resize_vertical.png"},
        {"bottom-left", R.bottomLeft(), 2, "cursor_resize_right.png"},
        {"inside", R.center(), 8, "system_IBeamCursor"},
        {"elsewhere", {1, 1}, 9, "cursor_move.png"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        const int code = c->handleOfPoint(k.p);
        EXPECT_EQ(code, k.code);
        EXPECT_EQ(MVAnnotCalloutView::cursorNameOfHandle(code), QLatin1String(k.cursor));
    }

    // Style 3 is the appearance's diamond: corners on the leader's axis through E.
    auto headCorners = [](int style) {
        cocoa::BezierPath path;
        path.moveTo({0, 0});
        path.lineTo({100, 0});
        path.setLineWidth(2);
        MVAnnotCalloutView::setBezierPathEndCapStyleStyle(path, style);
        int onAxis = 0;
        for (int i = 2; i < path.elementCount(); ++i)
            if (path.elementAt(i).type != cocoa::BezierPath::ClosePath &&
                std::abs(path.elementAt(i).points[0].y()) < 1e-6 && std::abs(path.elementAt(i).points[0].x() - 100) > 1)
                ++onAxis;
        return onAxis;
    };
    EXPECT_GT(headCorners(3), 0) << "a diamond";
    EXPECT_EQ(headCorners(8), 0) << "a square";

    // Opacity: every colour's alpha, but a clear fill stays clear.
    c->setFillColor(Qt::transparent);
    c->setBorderColor(Qt::red);
    c->setOpacity(0.5);
    EXPECT_EQ(c->fillColor().alpha(), 0);
    EXPECT_NEAR(c->borderColor().alphaF(), 0.5, 0.01);
    EXPECT_NEAR(c->textColor().alphaF(), 0.5, 0.01);
    c->setFillColor(Qt::yellow);
    c->setOpacity(0.25);
    EXPECT_NEAR(c->fillColor().alphaF(), 0.25, 0.01);
}

TEST(CalloutGeometryTest, TextGrowsTheBoxButNeverShrinksIt)
{
    const Callout c = makeCallout(2);
    const double height = c->textFrame().height();
    c->setText(QStringLiteral("one\ntwo\nthree\nfour\nfive"));
    c->adaptiveInputWhenTextChanged();
    const double grown = c->textFrame().height();
    EXPECT_GT(grown, height);
    c->setText(QStringLiteral("one"));
    c->adaptiveInputWhenTextChanged();
    EXPECT_EQ(c->textFrame().height(), grown);
}
