// The graphic object's geometry without a window: hit tests and handles,
// resizing, Shift squares, line ends, outlines and the shared helpers.

#include "Annotations/MVGraphicBase.h"
#include "Annotations/MVGraphicComm.h"
#include "Annotations/MVGraphicObject.h"
#include "Annotations/MVGraphicShadow.h"
#include "Shell/NSBezierPathMVExtensions.h"

#include <QLineF>
#include <QMouseEvent>
#include <QPolygonF>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Exercises a graphic as plain data: a type number, a point list and a width go in, and bounds,
// path elements, handle numbers and flags are compared with literal values. Tests either build a
// finished graphic from points or play a press, drags and a release into an empty one, with a null
// view. Bounds are the shared state to watch: building the path derives them from the points, so a
// test that changes points through the mouse rebuilds the path before reading them. Tables of rows
// carry the cases, and SCOPED_TRACE names the failing row. The later tests call the static
// geometry helpers and the shadow creators directly.
std::shared_ptr<MVGraphicObject> graphic(int type, const QVariantList &points, bool complete = true, double width = 0)
{
    auto g = std::make_shared<MVGraphicObject>();
    g->setGraphicType(type);
    g->setPoints(std::make_shared<QVariantList>(points));
    g->setComplete(complete);
    g->setLineWidth(width);
    // The returned path is dropped on purpose. Building it fills in bounds(), which callers such
    // as the line hit test and the handle moves read straight away without building a path
    // themselves.
    g->getBezierPathGraphicObj();
    return g;
}

QMouseEvent mouse(QEvent::Type type, QPointF at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // Qt reports the buttons still down after the event, so a release of the left button carries
    // none while a press or a move carries the left one.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    return QMouseEvent(type, at, at, Qt::LeftButton, held, modifiers);
}

// Press, drags, release on the graphic without a view.
bool gesture(MVGraphicObject &g, const QList<QPointF> &path, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QMouseEvent down = mouse(QEvent::MouseButtonPress, path.first(), modifiers);
    g.mouseDownInView(&down, nullptr);
    // First and last positions are left out here because the press and the release use them. A
    // path of two points is therefore a plain click with no move, and a path of three has a single
    // drag. The path must not be empty, as first() and last() need an element.
    for (qsizetype i = 1; i + 1 < path.size(); ++i) {
        QMouseEvent drag = mouse(QEvent::MouseMove, path.at(i), modifiers);
        g.mouseDraggedInView(&drag, nullptr);
    }
    QMouseEvent up = mouse(QEvent::MouseButtonRelease, path.last(), modifiers);
    // Hands back the graphic's own answer to the release. Callers check isComplete() separately,
    // since the answer and the flag are two different things.
    return g.mouseUpInView(&up, nullptr);
}

} // namespace

TEST(GraphicGeometryTest, NewGraphicDefaults)
{
    MVGraphicObject g;
    EXPECT_EQ(g.lineColor(), QColor(Qt::red));
    EXPECT_EQ(g.fillColor().alpha(), 0);
    EXPECT_EQ(g.lineStyle(), 0);
    EXPECT_EQ(g.startCapStyle(), 9u);
    EXPECT_EQ(g.endCapStyle(), 9u);
    EXPECT_TRUE(g.isClosePath());
    EXPECT_FALSE(g.isComplete());
    // -1 is also what a hit test stores for a miss, so a new graphic looks as if nothing has been
    // grabbed.
    EXPECT_EQ(g.handlePointPosition(), -1);
    EXPECT_EQ(g.subject(), QStringLiteral("Sticky Note"));
    EXPECT_FALSE(g.getBezierPathGraphicObj()) << "type 0 has no path";
}

TEST(GraphicGeometryTest, HitTestsByType)
{
    // Handles are numbered around the rectangle with y growing downwards: 7, 6, 5 along the top
    // from left to right, 4 at the right middle, 3, 2, 1 along the bottom from right to left, 8 at
    // the left middle. 0 stands for the body and -1 for a miss.
    const struct {
        const char *name;
        int type;
        QRectF bounds;
        double width;
        // In the first row (3, 0) is 3 away from both the corner (0, 0) and the top middle (6, 0)
        // of a 12 wide box, so the expected 7 fixes that corners win a tie.
        QPointF at;
        bool focus;
        int hit;
        int stored; // handlePointPosition afterwards
    } rows[] = {
        {"square: 3 right of the top-left corner is handle 7", 8, {0, 0, 12, 12}, 0, {3, 0}, false, 7, 7},
        {"square: the centre of 6 x 6 hits corner 7 first", 8, {0, 0, 6, 6}, 0, {3, 3}, false, 7, 7},
        {"square: body", 8, {0, 0, 100, 50}, 0, {50, 25}, false, 0, 0},
        {"square: right edge is outside", 8, {0, 0, 100, 50}, 0, {100 + 4, 25 - 10}, false, -1, -1},
        {"square: bottom middle handle", 8, {0, 0, 100, 50}, 0, {50, 52}, false, 2, 2},
        {"note: a handle is a miss", 1, {0, 0, 40, 40}, 0, {0, 0}, false, -1, 7},
        {"note: inside", 1, {0, 0, 40, 40}, 0, {20, 20}, false, 0, 0},
        {"highlight: a handle is a miss", 13, {0, 0, 40, 10}, 0, {40, 10}, false, -1, 3},
        {"redaction: inside", 23, {0, 0, 40, 40}, 0, {20, 20}, false, 0, 0},
        {"typewriter: no handles", 5, {0, 0, 40, 40}, 0, {0, 0}, false, 0, 7},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        // A new object for each row, because hitTestWithFocus writes the handle it found into the
        // graphic.
        MVGraphicObject g;
        g.setGraphicType(r.type);
        g.setBounds(r.bounds);
        g.setLineWidth(r.width);
        EXPECT_EQ(g.hitTestWithFocus(r.at, r.focus), r.hit);
        // The stored handle can differ from the answer. At (0, 0) a note answers -1 and a
        // typewriter box answers 0, yet both store 7: the type changes what is returned, not what
        // is remembered.
        EXPECT_EQ(g.handlePointPosition(), r.stored);
    }

    // Corners first for handleUnderPoint: the same corner as hitTest.
    MVGraphicObject g;
    g.setBounds(QRectF(0, 0, 12, 12));
    EXPECT_EQ(g.handleUnderPoint(QPointF(3, 0)), 7);
    // (9, 12) lies 3 from the corner (12, 12) and 3 from the bottom middle (6, 12), so this is
    // another tie that the corner has to win.
    EXPECT_EQ(g.handleUnderPoint(QPointF(9, 12)), 3);
}

TEST(GraphicGeometryTest, LineHitTestWithAndWithoutFocus)
{
    auto line = graphic(6, {QPointF(10, 10), QPointF(110, 10)}, true, 2);
    const QRectF b = line->bounds();
    // A horizontal line has bounds of zero height, so a point just 1 below it is already outside
    // them. That is why the rows below separate the focus and no focus cases.
    EXPECT_EQ(b, QRectF(10, 10, 100, 0));
    // Line ends answer 9 and 10 instead of the rectangle numbers. Away from the ends, focus adds
    // some reach: 1 below the line is a body hit with focus and a miss without, while 3 below is a
    // miss even with it.
    const struct {
        const char *name;
        QPointF at;
        bool focus;
        int hit;
    } rows[] = {{"2 off the first point", {12, 10}, false, 9},
                {"on the second point", {110, 12}, true, 10},
                {"1 outside bounds, focus", {60, 11}, true, 0},
                {"1 outside bounds, no focus", {60, 11}, false, -1},
                {"3 outside bounds, focus", {60, 13}, true, -1}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(line->hitTestWithFocus(r.at, r.focus), r.hit);
    }
}

TEST(GraphicGeometryTest, WhereIsPointAgainstARectangle)
{
    // The rectangle ends at (110, 60), which puts the top middle at (60, 10) and the left middle
    // at (10, 35). An offset of 3 on both axes still finds the corner and an offset of 5 does not,
    // so the reach lies between the two.
    const QRectF rect(10, 10, 100, 50);
    const struct {
        const char *name;
        QPointF at;
        long where;
    } rows[] = {{"the origin itself", {10, 10}, 7},
                {"3 outside the origin", {7, 7}, 7},
                {"5 outside a corner", {5, 5}, -1},
                {"bottom right", {110, 60}, 3},
                {"top middle", {60, 10}, 6},
                {"left middle", {10, 35}, 8},
                {"inside", {50, 40}, 0},
                {"outside", {200, 40}, -1}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(MVGraphicComm::whereIsPointRect(r.at, rect), r.where);
    }
}

TEST(GraphicGeometryTest, MoveHandleScalesMirrorsAndRenumbers)
{
    // The edge or corner opposite the handle stays put. Handle 3 of the 100 x 50 box is anchored
    // at (0, 0); dragged to x = -20 it spans -20 to 0, so it now sits at the bottom left and
    // becomes 1.
    const struct {
        const char *name;
        int handle;
        QPointF to;
        int handleAfter;
        // The tenth is written as double(0.1f) * 100, about 10.00000015, because the factor is a
        // float widened to double. A plain 10 would miss by more than the 1e-9 allowed below.
        QRectF bounds;
    } rows[] = {
        {"3 past the left edge mirrors: becomes 1", 3, {-20, 50}, 1, {-20, 0, 20, 50}},
        {"4 exactly onto the left edge keeps a tenth", 4, {0, 25}, 4, {0, 0, double(0.1f) * 100, 50}},
        {"5 past both edges becomes 1", 5, {-10, 60}, 1, {-10, 50, 10, 10}},
        {"2 above the top becomes 6", 2, {50, -30}, 6, {0, -30, 100, 30}},
        {"7 inwards", 7, {20, 10}, 7, {20, 10, 80, 40}},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        auto g = graphic(8, {QPointF(0, 0), QPointF(100, 50)});
        int handle = r.handle;
        // The handle goes in by pointer and comes back renumbered after a crossing, so that a
        // caller in the middle of a drag goes on with the handle now under the pointer.
        g->moveHandleToPoint(&handle, r.to);
        EXPECT_EQ(handle, r.handleAfter);
        // No path is built between the move and this read, so the move itself has to leave
        // bounds() up to date.
        const QRectF b = g->bounds();
        EXPECT_NEAR(b.x(), r.bounds.x(), 1e-9);
        EXPECT_NEAR(b.y(), r.bounds.y(), 1e-9);
        EXPECT_NEAR(b.width(), r.bounds.width(), 1e-9);
        EXPECT_NEAR(b.height(), r.bounds.height(), 1e-9);
    }

    // Nothing without points or with empty bounds.
    MVGraphicObject empty;
    empty.setGraphicType(8);
    empty.setBounds(QRectF(0, 0, 0, 10));
    // One point is present, so it is the zero width that has to stop the move: no scale factor can
    // be taken from a width of 0. Both the point and the handle number must come out untouched.
    empty.points()->append(QPointF(0, 0));
    int handle = 3;
    empty.moveHandleToPoint(&handle, QPointF(50, 50));
    EXPECT_EQ(empty.points()->first().toPointF(), QPointF(0, 0));
    EXPECT_EQ(handle, 3);
}

TEST(GraphicGeometryTest, ShiftDragMakesSquaresInEveryQuadrant)
{
    const struct {
        const char *name;
        int type;
        QPointF to;
        // The longer side sets the square and each axis keeps its own sign. From (0, 0) to (30,
        // -10) the side is 30 and y stays negative, giving (30, -30).
        QPointF end;
    } rows[] = {{"down right, wide", 8, {30, 10}, {30, 30}},
                {"up right, wide", 8, {30, -10}, {30, -30}},
                {"down left, tall", 9, {-10, 30}, {-30, 30}},
                {"up left, tall", 8, {-10, -30}, {-30, -30}},
                {"a line is not constrained", 6, {30, 10}, {30, 10}}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        MVGraphicObject g;
        g.setGraphicType(r.type);
        // The single drag goes to (5, 5) and the target is first seen by the release, so the Shift
        // rule has to be applied at mouse up as well.
        EXPECT_TRUE(gesture(g, {QPointF(0, 0), QPointF(5, 5), r.to}, Qt::ShiftModifier));
        EXPECT_EQ(g.endPoint(), r.end);
        EXPECT_TRUE(g.isComplete());
    }
}

TEST(GraphicGeometryTest, ClicksAndDragsFinishShapes)
{
    MVGraphicObject square;
    square.setGraphicType(8);
    // A click gives a rectangle no extent, so the release answers false and the shape stays
    // unfinished. The note below finishes with the same two events.
    EXPECT_FALSE(gesture(square, {QPointF(5, 5), QPointF(5, 5)}));
    EXPECT_FALSE(square.isComplete());

    MVGraphicObject note;
    note.setGraphicType(1);
    EXPECT_TRUE(gesture(note, {QPointF(5, 5), QPointF(5, 5)}));
    EXPECT_TRUE(note.isComplete());

    // Free text placed at 1.5: a 300 x 225 box with the placeholder text; drags do not move it.
    MVGraphicObject text;
    text.setGraphicType(3);
    text.setPageScaleText(1.5);
    EXPECT_TRUE(gesture(text, {QPointF(10, 20), QPointF(400, 400), QPointF(500, 500)}));
    EXPECT_TRUE(text.isComplete());
    // 300 x 225 is 200 x 150 times the scale of 1.5. The box hangs from the press point (10, 20),
    // whatever the later positions were.
    EXPECT_EQ(text.bounds(), QRectF(10, 20, 300, 225));
    EXPECT_EQ(text.contentText(), QStringLiteral("Text"));
    // The second point follows from the box, 10 + 300 and 20 + 225, and not from the release at
    // (500, 500).
    EXPECT_EQ(text.points()->at(1).toPointF(), QPointF(310, 245));

    // A rectangle being dragged up-left has a negative size until complete.
    MVGraphicObject rect;
    rect.setGraphicType(8);
    QMouseEvent down = mouse(QEvent::MouseButtonPress, {50, 30});
    rect.mouseDownInView(&down, nullptr);
    QMouseEvent drag = mouse(QEvent::MouseMove, {10, 10});
    rect.mouseDraggedInView(&drag, nullptr);
    // Bounds are refreshed from the points here. While the shape is unfinished they keep their
    // direction: 10 - 50 = -40 wide and 10 - 30 = -20 high.
    rect.getBezierPathGraphicObj();
    EXPECT_EQ(rect.bounds(), QRectF(50, 30, -40, -20));
    QMouseEvent up = mouse(QEvent::MouseButtonRelease, {10, 10});
    EXPECT_TRUE(rect.mouseUpInView(&up, nullptr));
    // Needed a second time, since completion changes how the same points are read: the far corner
    // becomes the origin and the size turns positive.
    rect.getBezierPathGraphicObj();
    EXPECT_EQ(rect.bounds(), QRectF(10, 10, 40, 20));
    EXPECT_EQ(rect.handlePointPosition(), -1);
}

TEST(GraphicGeometryTest, InkStrokesAndMoves)
{
    MVGraphicObject ink;
    ink.setGraphicType(20);
    ink.setLineWidth(1);
    EXPECT_TRUE(gesture(ink, {QPointF(0, 0), QPointF(10, 5), QPointF(20, 0), QPointF(30, 5)}));
    ASSERT_EQ(ink.points()->size(), 1) << "one stroke is one element";
    const QList<QPointF> stroke = MVGraphicObject::pointListOf(ink.points()->first());
    // Press, two drags and release each add one point, in order, within the one stroke element.
    EXPECT_EQ(stroke, (QList<QPointF>{{0, 0}, {10, 5}, {20, 0}, {30, 5}}));
    EXPECT_EQ(ink.multiPencilPoints().size(), 1);

    // Three strokes: three curves; a move moves every stroke.
    auto three = graphic(20,
                         {QVariant::fromValue(QList<QPointF>{{0, 0}, {10, 10}, {20, 0}}),
                          QVariant::fromValue(QList<QPointF>{{0, 30}, {10, 40}}),
                          QVariant::fromValue(QList<QPointF>{{50, 50}, {60, 40}, {70, 50}})},
                         true, 1);
    const auto path = three->getBezierPathGraphicObj();
    ASSERT_TRUE(path);
    // Counting MoveTo elements counts separate curves. Strokes joined by a line would show fewer
    // than three.
    int moves = 0;
    for (const auto &e : path->elements())
        moves += e.type == cocoa::BezierPath::MoveTo;
    EXPECT_EQ(moves, 3);
    // Both axes move in spite of the method's name: (10, 10) becomes (15, 15). The checks pick a
    // different index in each stroke, so shifting just the first point or the first stroke would
    // fail.
    three->moveGraphicDeltaY(5, 5);
    EXPECT_EQ(MVGraphicObject::pointListOf(three->points()->at(0)).at(1), QPointF(15, 15));
    EXPECT_EQ(MVGraphicObject::pointListOf(three->points()->at(1)).at(0), QPointF(5, 35));
    EXPECT_EQ(MVGraphicObject::pointListOf(three->points()->at(2)).at(2), QPointF(75, 55));

    // Markups never move.
    auto highlight = graphic(13, {QVariant::fromValue(QList<QPointF>{{0, 0}, {10, 0}, {10, 5}, {0, 5}})});
    highlight->moveGraphicDeltaY(5, 5);
    EXPECT_EQ(MVGraphicObject::pointListOf(highlight->points()->first()).first(), QPointF(0, 0));
}

TEST(GraphicGeometryTest, LineEndGeometry)
{
    // Width 2: L = 18. The end head of style 2 is a closed triangle at (100, 0).
    auto arrow = graphic(6, {QPointF(0, 0), QPointF(100, 0)}, true, 2);
    arrow->setEndCapStyle(2);
    const auto path = arrow->getBezierPathGraphicObj();
    ASSERT_TRUE(path);
    QList<QPointF> armEnds;
    bool closed = false;
    // Elements 0 and 1 are the segment's MoveTo and LineTo; the head begins at 2. Points equal to
    // the tip are skipped, which leaves the two far ends of the arms.
    for (int i = 2; i < path->elementCount(); ++i) {
        const auto &e = path->elementAt(i);
        if (e.type == cocoa::BezierPath::ClosePath)
            closed = true;
        else if (e.points[0] != QPointF(100, 0))
            armEnds.append(e.points[0]);
    }
    EXPECT_TRUE(closed);
    ASSERT_EQ(armEnds.size(), 2);
    for (const QPointF &p : armEnds) {
        const QLineF arm(QPointF(100, 0), p);
        EXPECT_NEAR(arm.length(), 18, 0.05);
        // QLineF gives angles from 0 to 360, and the arms run back from the tip at 150 and 210.
        // Subtracting 180 and folding with remainder turns both into 30 either side of the line.
        EXPECT_NEAR(std::abs(std::remainder(arm.angle() - 180, 360)), 30, 0.05);
    }
    // The arms mirror each other across the line, at about 9 and -9, since 18 * sin 30 = 9.
    EXPECT_NEAR(armEnds[0].y(), -armEnds[1].y(), 0.05);

    // No ends: only the segment, and a zero-height bounds.
    auto bare = graphic(6, {QPointF(0, 0), QPointF(100, 0)}, true, 2);
    // The end style left at its default of 9 adds no elements, so just the MoveTo and the LineTo
    // remain.
    EXPECT_EQ(bare->getBezierPathGraphicObj()->elementCount(), 2);
    EXPECT_EQ(bare->bounds(), QRectF(0, 0, 100, 0));

    // Diamond (3) centred on the end point, square (8) not turned.
    const struct {
        const char *name;
        quint32 style;
        // The square has side 18 around (100, 0), so it runs from 91 to 109. The diamond is that
        // square turned by 45 degrees: its half diagonal is 9 * sqrt(2), about 12.73.
        QRectF headBounds;
    } rows[] = {{"diamond", 3, {100 - 9 * M_SQRT2, -9 * M_SQRT2, 18 * M_SQRT2, 18 * M_SQRT2}},
                {"square", 8, {91, -9, 18, 18}}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        auto g = graphic(6, {QPointF(0, 0), QPointF(100, 0)}, true, 2);
        g->setEndCapStyle(r.style);
        const auto p = g->getBezierPathGraphicObj();
        QList<QPointF> corners;
        for (int i = 2; i < p->elementCount(); ++i)
            if (p->elementAt(i).type != cocoa::BezierPath::ClosePath)
                corners.append(p->elementAt(i).points[0]);
        ASSERT_EQ(corners.size(), 4);
        const QRectF hb = QPolygonF(corners).boundingRect();
        EXPECT_NEAR(hb.center().x(), 100, 1e-9);
        EXPECT_NEAR(hb.center().y(), 0, 1e-9);
        EXPECT_NEAR(hb.width(), r.headBounds.width(), 1e-9);
        EXPECT_NEAR(hb.height(), r.headBounds.height(), 1e-9);
    }
}

TEST(GraphicGeometryTest, OutlinesAndInsets)
{
    const struct {
        const char *name;
        int type;
        QVariantList points;
        double width;
        QRectF bounds;
        // Rectangles and circles are drawn half a line width inside their bounds, so that the
        // stroke's outer edge meets them: width 4 moves x from 10 to 12 and takes 4 off the width,
        // 40 to 36. Callouts and typewriter boxes grow instead, by 6 or 5 on every side, while
        // bounds() keeps to the points.
        QRectF outline;
    } rows[] = {
        {"rectangle of width 4", 8, {QPointF(10, 10), QPointF(50, 30)}, 4, {10, 10, 40, 20}, {12, 12, 36, 16}},
        {"rectangle from the far corner", 8, {QPointF(50, 30), QPointF(10, 10)}, 4, {10, 10, 40, 20}, {12, 12, 36, 16}},
        {"circle of width 2", 9, {QPointF(0, 0), QPointF(40, 20)}, 2, {0, 0, 40, 20}, {1, 1, 38, 18}},
        {"note: no inset", 1, {QPointF(0, 0), QPointF(30, 30)}, 4, {0, 0, 30, 30}, {0, 0, 30, 30}},
        {"callout: grown by 6", 4, {QPointF(10, 10), QPointF(50, 30)}, 1, {10, 10, 40, 20}, {4, 4, 52, 32}},
        {"typewriter: grown by 5", 5, {QPointF(10, 10), QPointF(50, 30)}, 1, {10, 10, 40, 20}, {5, 5, 50, 30}},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        auto g = graphic(r.type, r.points, true, r.width);
        const auto path = g->getBezierPathGraphicObj();
        ASSERT_TRUE(path);
        EXPECT_EQ(g->bounds(), r.bounds);
        const QRectF b = path->bounds();
        EXPECT_NEAR(b.x(), r.outline.x(), 1e-6);
        EXPECT_NEAR(b.y(), r.outline.y(), 1e-6);
        EXPECT_NEAR(b.width(), r.outline.width(), 1e-6);
        EXPECT_NEAR(b.height(), r.outline.height(), 1e-6);
    }
    // Too few points: no outline.
    EXPECT_FALSE(graphic(4, {QPointF(1, 1)})->getBezierPathGraphicObj());
    // One point is too few for a box, and the rectangle below has none. The result is a null path
    // rather than an empty one, so callers must test it before use.
    EXPECT_FALSE(graphic(5, {QPointF(1, 1)})->getBezierPathGraphicObj());
    EXPECT_FALSE(graphic(8, {})->getBezierPathGraphicObj());
}

TEST(GraphicGeometryTest, RedactionMarkOutline)
{
    auto mark = graphic(23, {QVariant::fromValue(QList<QPointF>{{10, 10}, {60, 10}, {60, 20}, {10, 20}}),
                             QVariant::fromValue(QList<QPointF>{{10, 30}, {40, 30}, {40, 42}, {10, 42}})},
                        true, 1);
    const auto path = mark->getBezierPathGraphicObj();
    ASSERT_TRUE(path);
    EXPECT_EQ(path->lineJoinStyle(), cocoa::BezierPath::RoundJoin) << "the dispatcher rounds the joins";
    // Two quads of five elements each: a MoveTo, three LineTo and a ClosePath. Index 4 is
    // therefore the close of the first quad.
    EXPECT_EQ(path->elementCount(), 10);
    EXPECT_EQ(path->elementAt(4).type, cocoa::BezierPath::ClosePath);
    // The union of both quads: x from 10 to 60 and y from 10 to 42.
    EXPECT_EQ(mark->bounds(), QRectF(10, 10, 50, 32));
    // Asked for directly, the same outline has bevel joins; the round joins above come from
    // getBezierPathGraphicObj.
    EXPECT_EQ(mark->drawRedactContents().lineJoinStyle(), cocoa::BezierPath::BevelJoin);
}

TEST(GraphicGeometryTest, SharedGeometryHelpers)
{
    // The shorter side, 40, is kept and the square is centred along the longer one: 10 + (100 -
    // 40) / 2 = 40.
    EXPECT_EQ(MVGraphicBase::minEqualSquareRect(QRectF(10, 20, 100, 40)), QRectF(40, 20, 40, 40));
    // The two values differ by about 5.6e-17, so the comparison has no tolerance that would hide
    // rounding.
    EXPECT_FALSE(MVGraphicBase::equalFloatAFloatB(0.1 + 0.2, 0.3));
    EXPECT_TRUE(MVGraphicBase::equalFloatAFloatB(1.0, 1.0));
    EXPECT_EQ(MVGraphicBase::rectWithCenterPointWidth(QPointF(10, 10), 8), QRectF(6, 6, 8, 8));
    EXPECT_EQ(MVGraphicBase::sizeScale(QSizeF(3, 4), 2), QSizeF(6, 8));

    const struct {
        const char *name;
        QRectF frame;
        // Handle 0 means the whole frame is moved: it is pushed back with its size kept, 200 - 50
        // = 150 at the bottom. Any other handle in the rows means a resize, where the part off the
        // page is cut: -10 to 40 becomes 0 to 40. A moved frame wider than the page is cut to the
        // page's 200.
        int handle;
        QRectF valid;
    } rows[] = {{"moved past the left", {-10, 5, 50, 50}, 0, {0, 5, 50, 50}},
                {"dragged past the left", {-10, 5, 50, 50}, 3, {0, 5, 40, 50}},
                {"wider than the page", {50, 0, 300, 10}, 0, {0, 0, 200, 10}},
                {"dragged past the bottom", {20, 180, 50, 50}, 2, {20, 180, 50, 20}},
                {"moved past the bottom", {20, 180, 50, 50}, 0, {20, 150, 50, 50}}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(MVGraphicBase::validFramePageRectHandlePos(r.frame, QRectF(0, 0, 200, 200), r.handle), r.valid);
    }

    // A path turned over into a rectangle (the shell's outline operations).
    cocoa::BezierPath path = cocoa::BezierPath::fromRect(QRectF(0, 0, 10, 20));
    path.setLineWidth(1);
    // The path is changed in place. Horizontally it is centred, 100 + (50 - 10) / 2 = 120, and its
    // first point, at the top before, ends at the lower edge, 116 + 20 = 136.
    NSBezierPathMVExtensions::invertBezierPathInRect(path, QRectF(100, 100, 50, 50));
    EXPECT_EQ(path.bounds(), QRectF(120, 116, 10, 20));
    EXPECT_EQ(path.elementAt(0).points[0], QPointF(120, 136));

    EXPECT_EQ(MVGraphicComm::maxRectWithArrayPoints(QList<QList<QPointF>>{}), QRectF());
    EXPECT_EQ(MVGraphicComm::maxRectWithArrayPoints(QList<QList<QPointF>>{{}, {}}), QRectF());
    // The groups are merged: x runs from -1 to 9 and y from 3 to 7, which gives 10 x 4.
    EXPECT_EQ(MVGraphicComm::maxRectWithArrayPoints(QList<QList<QPointF>>{{{5, 7}, {9, 3}}, {{-1, 4}}}),
              QRectF(-1, 3, 10, 4));
    EXPECT_EQ(MVGraphicComm::maxRectWithRect({}), QRectF());
    EXPECT_EQ(MVGraphicComm::maxRectWithRect({QRectF(5, 5, -3, -2)}), QRectF(5, 5, -3, -2)) << "one is kept as given";
    EXPECT_EQ(MVGraphicComm::maxRectWithRect({QRectF(0, 10, 10, 10), QRectF(20, 0, 5, 5)}), QRectF(0, 0, 25, 20));
}

TEST(GraphicGeometryTest, ShadowCreators)
{
    auto box = MVGraphicShadow::allocAndInitEditDashBoxWithRect(QRectF(10, 10, 30, 20));
    EXPECT_EQ(box->graphicTpye(), 109);
    EXPECT_TRUE(box->isComplete());
    EXPECT_TRUE(box->isSelected());
    EXPECT_EQ(box->lineStyle(), 1);
    EXPECT_EQ(box->lineColor(), QColor(Qt::black));
    // The rectangle is stored as two opposite corners, 10 + 30 = 40 and 10 + 20 = 30, the form a
    // drawn rectangle has too.
    EXPECT_EQ(*box->points(), (QVariantList{QPointF(10, 10), QPointF(40, 30)}));
    EXPECT_EQ(box->dragOriginBounds(), QRectF(10, 10, 30, 20));

    auto region = MVGraphicShadow::allocAndInitSelectRegion(QRectF(0, 0, 5, 5));
    // QColor keeps channels as 16-bit integers, so 0.1 does not come back exactly. The tolerance
    // covers that rounding, yet is tight enough to refuse 26 / 255, about 0.102.
    EXPECT_NEAR(region->fillColor().alphaF(), 0.1, 1e-4);
    EXPECT_EQ(region->fillColor().blue(), 255);

    auto text = MVGraphicShadow::allocAndInitTextBox(QRectF(0, 0, 5, 5));
    EXPECT_FALSE(text->isSelected());
    // The text box keeps type 0, for which getBezierPathGraphicObj gives no path.
    EXPECT_EQ(text->graphicTpye(), 0);
    EXPECT_EQ(text->lineColor(), QColor(Qt::blue));
}
