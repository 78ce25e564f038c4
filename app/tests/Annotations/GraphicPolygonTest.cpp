// Polygons, polylines and clouds drawn with real mouse events on an
// offscreen page view: the click rules, the closing target, double clicks,
// drags; and the cloud's scallops.

#include "AnnotationFixtures.h"

#include "Annotations/MVGraphicObject.h"
#include "DocumentView/PageList/MVPageView.h"
#include "DocumentView/PageList/MVPageViewDelegate.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The drawing tool's part: every page view event goes to the graphic.
class Feeder : public MVPageViewDelegate {
public:
    // Must be set before the first event arrives, as the handlers use it unchecked. Board fills it
    // in before it installs the delegate.
    std::shared_ptr<MVGraphicObject> graphic;
    // One entry per release, oldest first. A double click adds two, so last() is the answer to its
    // second release.
    QList<bool> upAnswers;
    void mouseDownEvent(MVPageView *view, QMouseEvent *event) override { graphic->mouseDownInView(event, view); }
    void mouseDraggedEvent(MVPageView *view, QMouseEvent *event) override
    {
        graphic->mouseDraggedInView(event, view);
    }
    void mouseUpEvent(MVPageView *view, QMouseEvent *event) override
    {
        upAnswers.append(graphic->mouseUpInView(event, view));
    }
};

struct Board {
    MVPageView view{QRectF(0, 0, 300, 300)};
    Feeder feeder;
    // Event time in milliseconds, advanced by hand, so that the spacing of clicks does not depend
    // on how fast the machine runs.
    quint64 clock = 1000;

    explicit Board(int type, bool closePath = true)
    {
        feeder.graphic = std::make_shared<MVGraphicObject>();
        feeder.graphic->setGraphicType(type);
        feeder.graphic->setClosePath(closePath);
        view.setDelegate(&feeder);
        view.show();
    }
    MVGraphicObject &g() { return *feeder.graphic; }

    void send(QEvent::Type type, QPointF at, Qt::MouseButtons held)
    {
        QMouseEvent event(type, at, view.mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
        event.setTimestamp(clock);
        // sendEvent delivers synchronously: once it returns the graphic has handled the event, and
        // the tests can read its vertices at once.
        QApplication::sendEvent(&view, &event);
    }
    void click(QPointF at)
    {
        // A full second since the previous press keeps two clicks on the same spot two single
        // clicks, which the second click on a lone vertex relies on.
        clock += 1000;
        send(QEvent::MouseButtonPress, at, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, at, Qt::NoButton);
    }
    // Qt's double click: a press and release, then a press delivered as a
    // double click, and its release.
    void doubleClick(QPointF at)
    {
        click(at);
        // The second press follows 100 ms after the first, in contrast to the 1000 ms between
        // separate clicks.
        clock += 100;
        send(QEvent::MouseButtonDblClick, at, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, at, Qt::NoButton);
    }
    void drag(QPointF from, QPointF to)
    {
        clock += 1000;
        send(QEvent::MouseButtonPress, from, Qt::LeftButton);
        // One move, at the middle of the way: from (50, 0) to (80, 60) it lands on (65, 30).
        // Neither that point nor the release point may turn up as a vertex.
        send(QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, to, Qt::NoButton);
    }
    QList<QPointF> vertices()
    {
        QList<QPointF> out;
        for (qsizetype i = 0; i < g().points()->size(); ++i)
            out.append(MVGraphicObject::pointAt(*g().points(), i));
        return out;
    }
};

// The point half way along a cubic piece.
QPointF midpoint(const QPointF &p0, const cocoa::BezierPath::Element &e)
{
    const QPointF &c1 = e.points[0], &c2 = e.points[1], &p3 = e.points[2];
    // The cubic Bezier weights at t = 0.5: 1/8, 3/8, 3/8, 1/8. An element holds the two control
    // points and the end, so the start has to be passed in.
    return 0.125 * p0 + 0.375 * c1 + 0.375 * c2 + 0.125 * p3;
}

} // namespace

TEST(GraphicPolygonTest, ClosingTargetAgainstAnOrdinaryVertex)
{
    // The target surrounds the first vertex (0, 0): (4, 3) is 5 away and closes, (9, 0) is 9 away
    // and does not. The closing click is kept as a vertex where it fell, without snapping to the
    // first one.
    const struct {
        const char *name;
        QPointF last;
        bool complete;
        QList<QPointF> vertices;
    } rows[] = {{"(4, 3) lies in the target: closes", {4, 3}, true, {{0, 0}, {100, 0}, {100, 100}, {4, 3}}},
                {"(9, 0) lies outside: a vertex", {9, 0}, false, {{0, 0}, {100, 0}, {100, 100}, {9, 0}}}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        Board b(10);
        for (QPointF p : {QPointF(0, 0), QPointF(100, 0), QPointF(100, 100), r.last})
            b.click(p);
        EXPECT_EQ(b.g().isComplete(), r.complete);
        EXPECT_EQ(b.vertices(), r.vertices);
        EXPECT_EQ(b.feeder.upAnswers.last(), r.complete);
        // While a polygon waits for its next vertex the stroke counts as being drawn, even though
        // no button is down.
        EXPECT_EQ(b.g().isDrawingStroke(), !r.complete);
    }
}

TEST(GraphicPolygonTest, DoubleClicksFinish)
{
    // The first press of the double click adds the point and the second must not repeat it, so two
    // clicks and a double click make three vertices. A polyline whose first action is a double
    // click loses that point again and stays unfinished.
    const struct {
        const char *name;
        int type;
        QList<QPointF> clicks;
        QPointF doubleAt;
        bool complete;
        QList<QPointF> vertices;
    } rows[] = {
        {"polygon: as the first action, one vertex", 10, {}, {20, 20}, true, {{20, 20}}},
        {"polygon: after two vertices, a triangle", 10, {{0, 0}, {100, 0}}, {50, 80}, true, {{0, 0}, {100, 0}, {50, 80}}},
        {"cloud: after two vertices, a triangle", 12, {{0, 0}, {100, 0}}, {50, 80}, true, {{0, 0}, {100, 0}, {50, 80}}},
        {"polyline: as the first action, empty and open", 11, {}, {20, 20}, false, {}},
        {"polyline: after one vertex, two", 11, {{0, 0}}, {60, 10}, true, {{0, 0}, {60, 10}}},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        Board b(r.type);
        for (QPointF p : r.clicks)
            b.click(p);
        b.doubleClick(r.doubleAt);
        EXPECT_EQ(b.view.clickCount(), 2);
        EXPECT_EQ(b.g().isComplete(), r.complete);
        EXPECT_EQ(b.vertices(), r.vertices);
        // True also for the empty polyline that is not complete, so the release answer must not be
        // read as "finished".
        EXPECT_TRUE(b.feeder.upAnswers.last());
    }
}

TEST(GraphicPolygonTest, SecondClickOnTheOnlyVertex)
{
    Board closing(10);
    closing.click({30, 30});
    closing.click({30, 30});
    // The second click falls into the closing target of the lone vertex, so the polygon finishes
    // with that single point and adds no duplicate.
    EXPECT_TRUE(closing.g().isComplete());
    EXPECT_EQ(closing.vertices(), (QList<QPointF>{{30, 30}}));

    // Without closing: three equal points, unfinished, answer NO.
    Board open(10, false);
    open.click({30, 30});
    open.click({30, 30});
    EXPECT_FALSE(open.g().isComplete());
    // Neither complete nor being drawn: the two flags are not simply opposites, as the closing
    // rows above might suggest.
    EXPECT_FALSE(open.g().isDrawingStroke());
    EXPECT_EQ(open.vertices(), (QList<QPointF>{{30, 30}, {30, 30}, {30, 30}}));
    EXPECT_FALSE(open.feeder.upAnswers.last());
}

TEST(GraphicPolygonTest, DragAddsOnlyItsPressPoint)
{
    Board b(10);
    b.click({0, 0});
    b.drag({50, 0}, {80, 60});
    EXPECT_FALSE(b.g().isComplete());
    EXPECT_TRUE(b.g().isDrawingStroke());
    EXPECT_EQ(b.vertices(), (QList<QPointF>{{0, 0}, {50, 0}}));
    EXPECT_TRUE(b.feeder.upAnswers.last());

    // Vertex handles of the finished shape; moving one moves only it.
    b.click({60, 60});
    // (2, 2) lies within the closing target of (0, 0), so it finishes the shape and becomes the
    // fourth vertex.
    b.click({2, 2});
    ASSERT_TRUE(b.g().isComplete());
    b.g().getBezierPathGraphicObj();
    // Vertex handles are 100 plus the index from zero. (61, 59) is 1 off on both axes from (60,
    // 60), the vertex at index 2, hence 102.
    EXPECT_EQ(b.g().hitTestWithFocus({61, 59}, false), 102);
    int handle = 102;
    b.g().moveHandleToPoint(&handle, {70, 90});
    EXPECT_EQ(b.vertices(), (QList<QPointF>{{0, 0}, {50, 0}, {70, 90}, {2, 2}}));
}

TEST(GraphicPolygonTest, CloudScallopCounts)
{
    const struct {
        const char *name;
        QPointF to;
        int arcs;
    } rows[] = {{"30 long: three", {30, 0}, 3}, {"14 long: one", {14, 0}, 1}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        MVGraphicObject cloud;
        cocoa::BezierPath path;
        EXPECT_EQ(cloud.appendFirstCloudBeginPointEndPointPreBeginPointIsCompleteIsReversed(path, {0, 0}, r.to,
                                                                                           std::nullopt, false, false),
                  r.arcs);
        // The last scallop ends at theta - 45 on its circle.
        const QPointF centre = MVGraphicObject::centerPointRadianCircleNum({0, 0}, 0, r.arcs - 1);
        const QPointF end = path.currentPoint();
        // The radius is 10 and theta is 0, so the end sits at -45 degrees: about 7.07 right of the
        // centre and, with y growing downwards, 7.07 above it.
        EXPECT_NEAR(end.x(), centre.x() + 10 * std::cos(-M_PI / 4), 1e-9);
        EXPECT_NEAR(end.y(), centre.y() + 10 * std::sin(-M_PI / 4), 1e-9);
    }
}

TEST(GraphicPolygonTest, CloudScallopsBulgeOutwardsEitherWay)
{
    const struct {
        const char *name;
        QList<QPointF> square;
        bool reversed;
    } rows[] = {{"clockwise on screen", {{0, 0}, {30, 0}, {30, 30}, {0, 30}}, false},
                {"counter-clockwise on screen", {{0, 0}, {0, 30}, {30, 30}, {30, 0}}, true}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        MVGraphicObject cloud;
        cloud.setGraphicType(12);
        auto points = std::make_shared<QVariantList>();
        for (const QPointF &p : r.square)
            points->append(p);
        cloud.setPoints(points);
        cloud.setComplete(true);
        // The drawing direction decides whether the order must be reversed. Without that, one of
        // the two squares would get scallops that bulge inwards.
        EXPECT_EQ(cloud.needReserved(*points), r.reversed);
        const auto path = cloud.getBezierPathGraphicObj();
        ASSERT_TRUE(path);
        int pieces = 0;
        QPointF current;
        for (const auto &e : path->elements()) {
            if (e.type == cocoa::BezierPath::CurveTo) {
                const QPointF mid = midpoint(current, e);
                // The middle of a scallop is its farthest part from the edge, so it must lie
                // outside the 30 x 30 square. One turned the wrong way would have it inside.
                EXPECT_TRUE(mid.x() < 0 || mid.x() > 30 || mid.y() < 0 || mid.y() > 30)
                    << mid.x() << ", " << mid.y();
                ++pieces;
                current = e.points[2];
            } else {
                // The current point has to follow the other elements too, or the next curve's
                // midpoint would be worked out from a stale start.
                current = e.points[0];
            }
        }
        EXPECT_GE(pieces, 12) << "three scallops an edge";
        EXPECT_EQ(path->elements().last().type, cocoa::BezierPath::ClosePath);
        const QRectF b = cloud.bounds();
        // The bounds take in the scallops, reaching more than 5 past the vertices at 0 and 30 on
        // both sides.
        EXPECT_LT(b.left(), -5);
        EXPECT_GT(b.right(), 35);
    }

    // An unfinished cloud with one vertex draws scallops towards the pointer.
    Board b(12);
    b.click({10, 10});
    QMouseEvent moved(QEvent::MouseMove, QPointF(40, 10), QPointF(40, 10), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    // Sent straight to the graphic, because Feeder passes on presses, drags and releases but no
    // moves without a button. From (10, 10) to (40, 10) is 30 long, enough for three scallops.
    EXPECT_TRUE(b.g().mouseMovedInView(&moved, &b.view));
    const auto path = b.g().getBezierPathGraphicObj();
    ASSERT_TRUE(path);
    int moves = 0, curves = 0;
    for (const auto &e : path->elements()) {
        moves += e.type == cocoa::BezierPath::MoveTo;
        curves += e.type == cocoa::BezierPath::CurveTo;
    }
    EXPECT_EQ(moves, 1);
    EXPECT_GE(curves, 3);
}

TEST(GraphicPolygonTest, NotePlacedByAClickAtTheDocumentZoom)
{
    annotfixture::Opened f(annotfixture::everyKindPdf(0), 2);
    ASSERT_TRUE(f.doc);
    Board b(1);
    // The page is attached before the press, as the note gets its size while it is being placed.
    b.view.setPdfPage(f.page);
    b.drag({40, 50}, {200, 200});
    EXPECT_TRUE(b.g().isComplete()) << "a note is finished at the first release";
    EXPECT_EQ(b.g().bounds(), QRectF(40, 50, 60, 60)) << "drags do not resize it";
    EXPECT_EQ(MVGraphicObject::pointAt(*b.g().points(), 0), QPointF(40, 50));
    // The opposite corner comes from the size, 40 + 60 and 50 + 60, and not from the release at
    // (200, 200).
    EXPECT_EQ(MVGraphicObject::pointAt(*b.g().points(), 1), QPointF(100, 110));
    // Building the path derives the bounds from the points again; getting the same rectangle shows
    // that the stored points and the bounds agree.
    b.g().getBezierPathGraphicObj();
    EXPECT_EQ(b.g().bounds(), QRectF(40, 50, 60, 60));
}
