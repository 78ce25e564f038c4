// Polygons, polylines and clouds: drawn vertex by vertex, finished by a
// click on the first vertex or a double click. A cloud's edges are rows of
// scallops (arcs of radius 10, centres 10·√2 apart, so neighbours cross at
// right angles) that bulge outwards.

#include "MVGraphicObject.h"

#include "DocumentView/PageList/MVPageView.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {

// Builds the outlines of vertex shapes, decides which click finishes them, and handles grabbing
// and dragging of vertices. All of it works on the shared vertex list m_points and on m_complete.
// Until a shape is complete, m_endPoint follows the mouse and stands in as a trailing vertex, so
// the builders draw an edge to it; afterwards they stop at the stored vertices and refresh
// m_bounds, which the hit test reads. The polygon mouse-up rule takes the last entry of m_points
// as the clicked spot, so that vertex has to be in the list before it runs.
constexpr double kScallopRadius = 10;
constexpr double kScallopSpacing = 14.142135623730951;
// Half the spacing is 10·cos 45°, so two neighbouring circles cross at 45° from the edge as seen
// from either centre. The theta - 45 and theta - 135 limits below rest on this and must change
// together with the radius or spacing.
constexpr double kHalfSpacing = 7.0710678118654755;

double degreesOf(const QPointF &from, const QPointF &to)
{
    // The result lies between -180 and 180. Two equal points give 0, so an edge without length is
    // treated as running along +x.
    return std::atan2(to.y() - from.y(), to.x() - from.x()) * 180 / M_PI;
}

double distance(const QPointF &a, const QPointF &b) { return std::hypot(b.x() - a.x(), b.y() - a.y()); }

// Gives at least 1, even for an edge without length. An edge of 50 gives int(3.54 + 1) = 4
// scallops, centred at 0, 14.14, 28.28 and 42.43 along it; the remaining 7.57 is bridged where the
// next edge begins.
int scallopCount(const QPointF &from, const QPointF &to) { return int(distance(from, to) / kScallopSpacing + 1); }

bool inClosingTarget(const QPointF &first, const QPointF &p)
{
    const QRectF r(first.x() - 8, first.y() - 8, 16, 16);
    // Written out because QRectF::contains would also accept the right and bottom edges. A first
    // vertex at x = 100 takes clicks from 92 up to, but not including, 108.
    return p.x() >= r.left() && p.x() < r.right() && p.y() >= r.top() && p.y() < r.bottom();
}

} // namespace

// ---- paths ----

cocoa::BezierPath MVGraphicObject::bezierPathForDrawingPolygon()
{
    // Called first for its side effect too: on a complete shape it resets m_beginPoint and
    // m_endPoint to the first and last vertex.
    cocoa::BezierPath path = bezierPathForDrawing();
    if (m_points->isEmpty())
        return path;
    path.setLineJoinStyle(cocoa::BezierPath::BevelJoin);
    path.moveTo(pointAt(*m_points, 0));
    for (qsizetype i = 1; i < m_points->size(); ++i)
        path.lineTo(pointAt(*m_points, i));
    if (m_complete) {
        if (m_closePath)
            path.closePath();
        // Measured on finished shapes; while drawing, m_bounds keeps its earlier value.
        m_bounds = path.bounds();
    } else {
        path.lineTo(m_endPoint);
    }
    return path;
}

cocoa::BezierPath MVGraphicObject::drawPolygonContents() { return bezierPathForDrawingPolygon(); }

cocoa::BezierPath MVGraphicObject::bezierPathForDrawingPolygonUnclosed()
{
    // The same walk as the polygon's, but the ends are not joined, whatever m_closePath says.
    cocoa::BezierPath path = bezierPathForDrawing();
    if (m_points->isEmpty())
        return path;
    path.setLineJoinStyle(cocoa::BezierPath::BevelJoin);
    path.moveTo(pointAt(*m_points, 0));
    for (qsizetype i = 1; i < m_points->size(); ++i)
        path.lineTo(pointAt(*m_points, i));
    if (m_complete)
        m_bounds = path.bounds();
    else
        path.lineTo(m_endPoint);
    return path;
}

cocoa::BezierPath MVGraphicObject::drawPolygonUnclosedContents() { return bezierPathForDrawingPolygonUnclosed(); }

// ---- vertex decoration ----

void MVGraphicObject::drawPolygonFocus(QPainter &painter)
{
    painter.save();
    if (m_drawingStroke || m_selected)
        for (qsizetype i = 0; i < m_points->size(); ++i)
            drawHandleAtPoint(painter, pointAt(*m_points, i));
    // The dashed square covers the same 16 by 16 area that inClosingTarget tests, so the two sizes
    // have to stay equal.
    if (!m_complete && m_points->size() > 2 && m_closePath) {
        const QPointF first = pointAt(*m_points, 0);
        cocoa::BezierPath target = cocoa::BezierPath::fromRect(QRectF(first.x() - 8, first.y() - 8, 16, 16));
        target.setLineDash({6, 4, 12, 4, 12, 4, 12, 4}, 0);
        target.stroke(painter, Qt::gray);
    }
    painter.restore();
}

// ---- click rules ----

bool MVGraphicObject::mouseMovedPolygonInView(QMouseEvent *event, MVPageView *)
{
    // True tells the caller that the loose end moved; a finished shape or a missing event changes
    // nothing.
    if (m_complete || !event)
        return false;
    m_endPoint = event->position();
    return true;
}

void MVGraphicObject::uniqueNearPoints(QVariantList &points)
{
    // The index stays put after a removal, so a whole run collapses: A A A B becomes A B. QPointF
    // compares approximately, so nearly equal neighbours count as equal.
    for (qsizetype i = 1; i < points.size();) {
        if (pointAt(points, i) == pointAt(points, i - 1))
            points.removeAt(i);
        else
            ++i;
    }
    // Drops the first vertex repeated at the end, as in A B C A, because closePath and
    // nextPointAtPointsIndex lead back to it by themselves.
    if (m_points->size() >= 2 && pointAt(*m_points, 0) == pointAt(*m_points, m_points->size() - 1))
        m_points->removeLast();
}

bool MVGraphicObject::mouseUpPolygonInView(QMouseEvent *event, MVPageView *view)
{
    if (m_complete)
        return false;
    const bool doubleClick = clickCountOf(event, view) >= 2;
    QVariantList &points = *m_points;
    bool answer = false;
    // A click inside the target closes the shape. A double click there also runs the next branch
    // and appends the first vertex twice, which uniqueNearPoints folds back.
    if (points.size() >= 3 && m_closePath && inClosingTarget(pointAt(points, 0), pointAt(points, points.size() - 1))) {
        points.append(pointAt(points, 0));
        m_complete = true;
        m_drawingStroke = false;
        answer = true;
    }
    // With A B C C stored, the append gives A B C C A, the shape is complete, and the clean-up
    // leaves A B C. With A alone the list reaches just two entries and is cleared, abandoning the
    // shape.
    if (doubleClick) {
        points.append(pointAt(points, 0));
        if (points.size() > 2)
            m_complete = true;
        else
            points.clear();
        answer = true;
    }
    // A double click on one spot can store A A, which the append makes A A A. That passed the size
    // test above, so the completion is withdrawn here.
    if (points.size() == 3 && pointAt(points, 0) == pointAt(points, 1) && pointAt(points, 1) == pointAt(points, 2)) {
        m_complete = false;
        m_drawingStroke = false;
        return false;
    }
    if (doubleClick && points.size() <= 1)
        points.clear();
    uniqueNearPoints(points);
    return answer;
}

bool MVGraphicObject::mouseUpPolygonUnclosedInView(QMouseEvent *event, MVPageView *view)
{
    if (m_complete)
        return false;
    // Has to run before the count: a double click that stored A A shrinks to A and is discarded,
    // while A B B shrinks to A B and is complete.
    uniqueNearPoints(*m_points);
    if (clickCountOf(event, view) < 2)
        return false;
    if (m_points->size() > 1)
        m_complete = true;
    else
        m_points->clear();
    return true;
}

// ---- vertex handles ----

int MVGraphicObject::hitTestPolygonWithFocus(const QPointF &point, bool focus)
{
    // Vertices are tried before the body, with or without focus, and the lowest index wins where
    // handles overlap. Vertex 3 answers 103, clear of the numbers 1 to 10 used by boxes and lines.
    for (qsizetype i = 0; i < m_points->size(); ++i)
        if (isHandleAtPointUnderPoint(pointAt(*m_points, i), point))
            return 100 + int(i);
    if (!focus)
        return -1;
    // The body test uses the bounding box grown by the line width, so a point in an empty corner
    // of the box counts as a hit.
    const QRectF grown = m_bounds.normalized().adjusted(-m_lineWidth, -m_lineWidth, m_lineWidth, m_lineWidth);
    return grown.contains(point) ? 0 : -1;
}

void MVGraphicObject::moveHandlePolygonToPoint(int *handle, const QPointF &point)
{
    // Numbers that name no stored vertex are ignored. m_bounds is left as it was until the path is
    // built again.
    if (!handle || *handle < 100)
        return;
    const qsizetype index = *handle - 100;
    if (index < m_points->size())
        (*m_points)[index] = point;
}

// ---- clouds ----

QPointF MVGraphicObject::nextPointAtPointsIndex(const QVariantList &points, qsizetype index) const
{
    // The last vertex leads back to the first on a complete cloud and to the mouse on one being
    // drawn.
    if (index + 1 < points.size())
        return pointAt(points, index + 1);
    return m_complete ? pointAt(points, 0) : m_endPoint;
}

std::optional<QPointF> MVGraphicObject::prePointAtPointsIndex(const QVariantList &points, qsizetype index) const
{
    // The counterpart for the edge before: vertex 0 of a complete cloud follows the last vertex,
    // while in an unfinished one nothing precedes it.
    if (index > 0)
        return pointAt(points, index - 1);
    if (m_complete && !points.isEmpty())
        return pointAt(points, points.size() - 1);
    return std::nullopt;
}

QPointF MVGraphicObject::centerPointRadianCircleNum(const QPointF &point, double radian, int circle)
{
    // The angle is cut to single precision before use. Drawn centres and the recomputed centre of
    // a previous edge both come through here, so they agree exactly.
    const double a = double(float(radian));
    return point + circle * 2 * kHalfSpacing * QPointF(std::cos(a), std::sin(a));
}

double MVGraphicObject::calculateTrianleAreaBy3PointsPointBPointC(const QPointF &a, const QPointF &b, const QPointF &c)
{
    const double x = distance(a, b), y = distance(b, c), z = distance(c, a);
    const double s = (x + y + z) / 2;
    const double q = s * (s - x) * (s - y) * (s - z);
    // Heron's formula: sides 3, 4 and 5 give s = 6, q = 36 and area 6. For points in a line
    // rounding can push q just below zero, where the root would be NaN.
    return q > 0 ? std::sqrt(q) : 0;
}

bool MVGraphicObject::needReserved(const QVariantList &vertices) const
{
    if (vertices.size() < 2)
        return false;
    QList<QPointF> a;
    for (qsizetype i = 0; i < vertices.size(); ++i)
        a.append(pointAt(vertices, i));
    if (!m_complete)
        a.append(m_endPoint);
    // Repeating the first two points lets the loop also see the turns at the last and the first
    // vertex: A B C becomes A B C A B, with turns at B, C and A.
    a.append(a.at(0));
    a.append(a.at(1));
    const qsizetype n = a.size() - 1;
    double g = degreesOf(a.at(0), a.at(1));
    double positive = 0, negative = 0;
    for (qsizetype i = 1; i < n; ++i) {
        const double h = degreesOf(a.at(i), a.at(i + 1));
        const double t = calculateTrianleAreaBy3PointsPointBPointC(a.at(i - 1), a.at(i), a.at(i + 1));
        // Compares headings across the jump at 180°: from 170 to -170 is a turn of +20, caught by
        // h < g - 180. Each turn is weighted by its triangle's area, so small kinks hardly sway
        // the result.
        const bool turnsPositive = (g < 0 && g < h && h < g + 180) || (g > 0 && (h > g || h < g - 180));
        (turnsPositive ? positive : negative) += t;
        g = h;
    }
    return positive <= negative;
}

int MVGraphicObject::appendFirstCloudBeginPointEndPointPreBeginPointIsCompleteIsReversed(
    cocoa::BezierPath &path, const QPointF &begin, const QPointF &end, const std::optional<QPointF> &preBegin,
    bool complete, bool reversed)
{
    // A finished cloud has an edge before its first one, so the first scallop must be fitted to
    // that edge's end like the others.
    if (complete && preBegin)
        return appendMiddleCloudLeavesBeginPointEndPointPreBeginPointIsReversed(path, begin, end, *preBegin, reversed);
    const int n = scallopCount(begin, end);
    const double theta = degreesOf(begin, end);
    for (int k = 0; k < n; ++k) {
        const QPointF centre = centerPointRadianCircleNum(begin, theta * M_PI / 180, k);
        // Scallops before the last run 25° past the crossing at -45, which leaves a short tail
        // inside the next scallop.
        const double g = (n == 1 || k == n - 1) ? -45 : -20;
        // Plain arcs pass through theta - 90 and reversed ones through theta + 90, which puts the
        // bulge on the other side of the edge.
        if (!reversed)
            path.appendArc(centre, kScallopRadius, theta - 135, theta + g, false);
        else
            path.appendArc(centre, kScallopRadius, theta + g + 180, theta + 45, true);
    }
    return n;
}

int MVGraphicObject::appendMiddleCloudLeavesBeginPointEndPointPreBeginPointIsReversed(cocoa::BezierPath &path,
                                                                                      const QPointF &begin,
                                                                                      const QPointF &end,
                                                                                      const QPointF &preBegin,
                                                                                      bool reversed)
{
    const double theta = degreesOf(begin, end);
    const int n = scallopCount(begin, end);
    const double phi = degreesOf(preBegin, begin);
    const int m = scallopCount(preBegin, begin);
    // The centre of the previous edge's last scallop.
    const QPointF c = centerPointRadianCircleNum(preBegin, phi * M_PI / 180, m - 1);
    for (int k = 0; k < n; ++k) {
        const QPointF centre = centerPointRadianCircleNum(begin, theta * M_PI / 180, k);
        const double endAngle = k == n - 1 ? theta - 45 : theta - 20;
        if (k == 0) {
            // Where two circles of radius 10 that far apart meet.
            const double cosine = std::clamp(distance(begin, c) / 2 / kScallopRadius, -1.0, 1.0);
            // Half the distance is 10·cos v. If c lies 10 from the corner, v is 60° and the arc
            // starts 60° off the direction back along the previous edge, phi - 180. The reversed
            // case takes the other crossing.
            const double v = std::acos(cosine) * 180 / M_PI;
            if (!reversed)
                path.appendArc(centre, kScallopRadius, phi - 180 + v, endAngle, false);
            else
                path.appendArc(centre, kScallopRadius, phi - v - 180, theta + 45, true);
        } else if (!reversed) {
            path.appendArc(centre, kScallopRadius, theta - 135, endAngle, false);
        } else {
            // Reversed arcs carry the tail at their start, theta + 160 instead of theta + 135, and
            // end on the crossing at theta + 45.
            path.appendArc(centre, kScallopRadius, endAngle + 180, theta + 45, true);
        }
    }
    return n;
}

cocoa::BezierPath MVGraphicObject::bezierPathForDrawingCloud()
{
    cocoa::BezierPath path = bezierPathForDrawing();
    const QVariantList &points = *m_points;
    if (points.isEmpty())
        return path;
    // Decided once for the whole outline, so that all edges bulge to the same side.
    const bool reversed = needReserved(points);
    if (points.size() == 1) {
        appendFirstCloudBeginPointEndPointPreBeginPointIsCompleteIsReversed(path, pointAt(points, 0), m_endPoint,
                                                                            std::nullopt, false, reversed);
    } else {
        // There are as many edges as vertices: the last one returns to the start or runs to the
        // mouse.
        for (qsizetype i = 0; i < points.size(); ++i) {
            const QPointF b = pointAt(points, i);
            const QPointF e = nextPointAtPointsIndex(points, i);
            const std::optional<QPointF> p = prePointAtPointsIndex(points, i);
            if (i == 0)
                appendFirstCloudBeginPointEndPointPreBeginPointIsCompleteIsReversed(path, b, e, p, m_complete,
                                                                                    reversed);
            else
                appendMiddleCloudLeavesBeginPointEndPointPreBeginPointIsReversed(path, b, e, p.value_or(b), reversed);
        }
    }
    if (m_complete) {
        m_bounds = path.bounds();
        path.closePath();
    }
    return path;
}

cocoa::BezierPath MVGraphicObject::drawCloudContents() { return bezierPathForDrawingCloud(); }
