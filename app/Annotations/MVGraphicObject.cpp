// Fields, the path dispatcher, hit tests, moving and resizing of a graphic.

#include "MVGraphicObject.h"

#include "utils/MVUtils.h"

#include "annotation/GXPDFPageAnnot.h"

#include "localization/MVLocalization.h"

#include <QFont>

#include <cmath>

namespace {

// The single-precision 0.1 that a zero scale factor becomes.
constexpr double kMinimumScale = double(0.1f);
// The square reaches 4 to each side: a handle at x = 100 responds from 96 up to, but not
// including, 104.
constexpr double kHandleWidth = 8;

bool inRect(const QRectF &r, const QPointF &p)
{
    // Left and top edges inside, right and bottom outside.
    const QRectF n = r.normalized();
    // QRectF::contains would take in the far edges as well. A rectangle without width or height
    // contains no point here.
    return p.x() >= n.left() && p.x() < n.right() && p.y() >= n.top() && p.y() < n.bottom();
}

} // namespace

// The list is created at once because the methods dereference m_points without a check; setPoints
// keeps that rule by replacing null with a new list.
MVGraphicObject::MVGraphicObject()
    : m_points(std::make_shared<QVariantList>()), m_subject(getLocalizedString(QStringLiteral("Sticky Note")))
{
}

MVGraphicObject::~MVGraphicObject() = default;

void MVGraphicObject::setPoints(const std::shared_ptr<QVariantList> &points)
{
    // The list is shared with the caller, not copied, so moving or resizing the graphic changes
    // the caller's points too.
    m_points = points ? points : std::make_shared<QVariantList>();
}

void MVGraphicObject::setDragOriginPoints(const QVariantList &points)
{
    m_dragOriginPoints.clear();
    // Held by value, so the starting points survive while m_points is being dragged.
    m_dragOriginPoints = points;
}

void MVGraphicObject::setDragOriginBounds(const QRectF &r)
{
    // Drops the signs of the size but leaves the corner where it is, unlike normalized(), which
    // would shift it.
    m_dragOriginBounds = QRectF(r.x(), r.y(), std::abs(r.width()), std::abs(r.height()));
}

QPointF MVGraphicObject::pointAt(const QVariantList &points, qsizetype index)
{
    // A missing index and an entry that is itself a list both answer (0, 0), which a caller cannot
    // tell from a real point there. Check the size first where that matters.
    if (index < 0 || index >= points.size())
        return {};
    const QVariant &v = points.at(index);
    return v.typeId() == QMetaType::QPointF ? v.toPointF() : QPointF();
}

QList<QPointF> MVGraphicObject::pointListOf(const QVariant &value)
{
    // Accepts a typed point list or a generic list of variants, so both forms of a stroke or
    // quadrilateral can be read.
    if (value.canConvert<QList<QPointF>>())
        return value.value<QList<QPointF>>();
    QList<QPointF> out;
    for (const QVariant &v : value.toList())
        out.append(v.toPointF());
    return out;
}

QVariantList MVGraphicObject::variantsOfPointLists(const QList<QList<QPointF>> &lists)
{
    QVariantList out;
    out.reserve(lists.size());
    for (const QList<QPointF> &list : lists)
        out.append(QVariant::fromValue(list));
    return out;
}

// ---- paths ----

cocoa::BezierPath MVGraphicObject::bezierPathForDrawing()
{
    // Builders rely on this to load the end points of a finished shape. During drawing the points
    // set by the mouse are left alone, and with fewer than two entries there is nothing to load.
    if (m_complete && m_points->size() > 1) {
        m_beginPoint = pointAt(*m_points, 0);
        m_endPoint = pointAt(*m_points, m_points->size() - 1);
    }
    return cocoa::BezierPath();
}

std::optional<cocoa::BezierPath> MVGraphicObject::getBezierPathGraphicObj()
{
    std::optional<cocoa::BezierPath> path;
    // Building also refreshes m_bounds as a side effect. A type not listed yields no path, and the
    // cached one is cleared along with it.
    switch (m_markupType) {
    case 1: path = drawStickyNoteContents(); break;
    case 2:
    case 8:
    case 17: path = drawRectangleContents(); break;
    case 3: path = drawTextContents(); break;
    case 4: path = drawTextCalloutContents(); break;
    case 5: path = drawTextWriterContents(); break;
    case 6:
    case 7: path = drawLineContents(); break;
    case 9: path = drawCircleContents(); break;
    case 10: path = drawPolygonContents(); break;
    case 11: path = drawPolygonUnclosedContents(); break;
    case 12: path = drawCloudContents(); break;
    case 13:
    case 14:
    case 16: path = drawTextMarkupContents(); break;
    case 20: path = drawPencilContents(); break;
    case 23: path = drawRedactContents(); break;
    default: break;
    }
    if (path) {
        // Applied after the builder has run, so the round join replaces any bevel join set there.
        path->setLineWidth(m_lineWidth);
        path->setLineJoinStyle(cocoa::BezierPath::RoundJoin);
    }
    m_bezierPathGraphicObj = path;
    return path;
}

// ---- hit testing ----

QRectF MVGraphicObject::rectPointAtWidthWidth(const QPointF &point, double width)
{
    return QRectF(point.x() - width / 2, point.y() - width / 2, width, width);
}

bool MVGraphicObject::isHandleAtPointUnderPoint(const QPointF &handlePoint, const QPointF &point) const
{
    return inRect(rectPointAtWidthWidth(handlePoint, kHandleWidth), point);
}

QPointF MVGraphicObject::handlePointOfRect(const QRectF &rect, int handle)
{
    // Numbers 1, 2, 3 run along the larger-y edge from left to right, 4 is the right middle, 5, 6,
    // 7 run back along the smaller-y edge, and 8 is the left middle. For 100 by 50 at the origin,
    // 1 is (0, 50) and 5 is (100, 0).
    const QRectF r = rect.normalized();
    const double x0 = r.left(), y0 = r.top(), x1 = r.right(), y1 = r.bottom();
    const double xm = (x0 + x1) / 2, ym = (y0 + y1) / 2;
    switch (handle) {
    case 1: return {x0, y1};
    case 2: return {xm, y1};
    case 3: return {x1, y1};
    case 4: return {x1, ym};
    case 5: return {x1, y0};
    case 6: return {xm, y0};
    case 7: return {x0, y0};
    case 8: return {x0, ym};
    default: return {};
    }
}

int MVGraphicObject::rectHandleUnderPoint(const QRectF &rect, const QPointF &point, const int (&order)[8]) const
{
    // Handles outrank the body, and the given order settles which one wins where they overlap on a
    // small box. The result is 0 for the body and -1 for a miss.
    for (int handle : order)
        if (isHandleAtPointUnderPoint(handlePointOfRect(rect, handle), point))
            return handle;
    return inRect(rect, point) ? 0 : -1;
}

void MVGraphicObject::updateBeginEndPoint()
{
    const QRectF r = m_bounds.normalized();
    // The begin point gets the smaller x and larger y, the end point the opposite corner; both hit
    // tests check for this arrangement.
    m_beginPoint = QPointF(r.left(), r.bottom());
    m_endPoint = QPointF(r.right(), r.top());
}

int MVGraphicObject::hitTestWithFocus(const QPointF &point, bool focus)
{
    // On a box so small that all the handles overlap, 7 wins.
    static constexpr int kOrder[8] = {7, 6, 5, 8, 4, 1, 2, 3};
    const QRectF r = m_markupType == 4 ? m_calloutTextRect : m_bounds;
    if (m_beginPoint.x() > m_endPoint.x() || m_endPoint.y() > m_beginPoint.y())
        updateBeginEndPoint();
    const int onRect = rectHandleUnderPoint(r, point, kOrder);
    // Stores the box's answer even when the type's own test gives a different one: a line may
    // return 9 while this holds 0 to 8 or -1. baselinePointAtHandle reads the stored number.
    m_handlePointPosition = onRect;
    switch (m_markupType) {
    case 1:
    case 13:
    case 14:
    case 16:
    case 23: return hitTestStickyNoteWithFocusHandlePosition(point, focus, onRect);
    case 4: return hitTestTextCalloutWithFocus(point, focus);
    case 5: return hitTestTextWriterWithFocus(point, focus);
    case 6:
    case 7: return hitTestLineWithFocus(point, focus);
    case 10:
    case 11:
    case 12: return hitTestPolygonWithFocus(point, focus);
    default: return onRect;
    }
}

int MVGraphicObject::handleUnderPoint(const QPointF &point)
{
    // Corners are tried before edge middles here, unlike in hitTestWithFocus, and the box's answer
    // is returned for all types.
    static constexpr int kOrder[8] = {7, 3, 5, 1, 4, 8, 2, 6};
    const QRectF r = m_markupType == 4 ? m_calloutTextRect : m_bounds;
    if (m_beginPoint.x() > m_endPoint.x() || m_endPoint.y() > m_beginPoint.y())
        updateBeginEndPoint();
    m_handlePointPosition = rectHandleUnderPoint(r, point, kOrder);
    return m_handlePointPosition;
}

QPointF MVGraphicObject::baselinePointAtHandle() const
{
    // Equal point counts are taken to mean that the stored drag origin belongs to these points;
    // then the box from the start of the drag is used, so the anchor does not wander as m_bounds
    // changes.
    const QRectF r = (m_points->size() == m_dragOriginPoints.size() ? m_dragOriginBounds : m_bounds).normalized();
    const double x0 = r.left(), y0 = r.top(), x1 = r.right(), y1 = r.bottom();
    // Answers the corner that stays still opposite the stored handle: 3 at (x1, y1) gives (x0,
    // y0). An edge middle gets one end of the opposite edge.
    switch (m_handlePointPosition) {
    case 1:
    case 2:
    case 8: return {x1, y0};
    case 3: return {x0, y0};
    case 4:
    case 5:
    case 6: return {x0, y1};
    case 7: return {x1, y1};
    default: return {};
    }
}

// ---- moving and resizing ----

QPointF MVGraphicObject::movePointDeltaXDeltaY(const QPointF &point, double dx, double dy)
{
    return QPointF(point.x() + dx, point.y() + dy);
}

void MVGraphicObject::moveGraphicToPointToPoint(const QPointF &from, const QPointF &to)
{
    moveGraphicDeltaY(to.x() - from.x(), to.y() - from.y());
}

void MVGraphicObject::moveGraphicDeltaY(double dx, double dy)
{
    // Types 13, 14 and 16 stay where they are even when the move flag is set.
    if (!(m_objprop & CanMove) || m_markupType == 13 || m_markupType == 14 || m_markupType == 16)
        return;
    if (m_markupType == 20) {
        moveGraphicPencilDeltaY(dx, dy);
        return;
    }
    // Entries may be single points or whole lists, as in a redaction. m_bounds is not shifted and
    // catches up when the path is next built.
    for (QVariant &v : *m_points) {
        if (v.typeId() == QMetaType::QPointF) {
            v = movePointDeltaXDeltaY(v.toPointF(), dx, dy);
        } else {
            QList<QPointF> list = pointListOf(v);
            for (QPointF &p : list)
                p = movePointDeltaXDeltaY(p, dx, dy);
            v = QVariant::fromValue(list);
        }
    }
}

void MVGraphicObject::moveHandleToPoint(int *handle, const QPointF &point)
{
    switch (m_markupType) {
    case 6:
    case 7: moveHandleLineToPoint(handle, point); break;
    case 3: moveHandleTextToPoint(handle, point); break;
    case 10:
    case 11:
    case 12: moveHandlePolygonToPoint(handle, point); break;
    case 20: moveHandlePencilToPoint(handle, point); break;
    default: moveHandleObjectToPoint(handle, point); break;
    }
}

void MVGraphicObject::moveHandleTransformPtBaseToPointRect(int *handle, QPointF *scale, QPointF *base,
                                                           const QPointF &p, const QRectF &rect)
{
    // Divides by the width and height below, so the box must have both; scaleByHandle checks this
    // beforehand.
    const QRectF r = rect.normalized();
    const double x0 = r.left(), y0 = r.top(), x1 = r.right(), y1 = r.bottom();
    const double w = r.width(), ht = r.height();
    double sx = 1, sy = 1;
    // Handle numbers after mirroring: both factors negative / only x / only y.
    int both = 0, onlyX = 0, onlyY = 0;
    // The factors compare the pointer's distance from the opposite side with the box's size.
    // Handle 3 on 100 by 50 at the origin, dragged to (150, 25), gives 1.5 and 0.5 about (0, 0).
    // An edge handle changes one factor and leaves the other at 1.
    switch (handle ? *handle : 0) {
    case 1: sx = (x1 - p.x()) / w, sy = (p.y() - y0) / ht, *base = {x1, y0}, both = 5, onlyX = 3, onlyY = 7; break;
    case 2: sy = (p.y() - y0) / ht, *base = {x1, y0}, onlyY = 6; break;
    case 3: sx = (p.x() - x0) / w, sy = (p.y() - y0) / ht, *base = {x0, y0}, both = 7, onlyX = 1, onlyY = 5; break;
    case 4: sx = (p.x() - x0) / w, *base = {x0, y0}, onlyX = 8; break;
    case 5: sx = (p.x() - x0) / w, sy = (y1 - p.y()) / ht, *base = {x0, y1}, both = 1, onlyX = 7, onlyY = 3; break;
    case 6: sy = (y1 - p.y()) / ht, *base = {x1, y1}, onlyY = 2; break;
    case 7: sx = (x1 - p.x()) / w, sy = (y1 - p.y()) / ht, *base = {x1, y1}, both = 3, onlyX = 5, onlyY = 1; break;
    case 8: sx = (x1 - p.x()) / w, *base = {x1, y0}, onlyX = 4; break;
    default: break;
    }
    // A zero factor would flatten the box, and scaleByHandle refuses boxes without width or
    // height, so it could not be pulled open again.
    if (sx == 0)
        sx = kMinimumScale;
    if (sy == 0)
        sy = kMinimumScale;
    // Dragging past the opposite side mirrors the shape, so the grabbed handle gets a new number:
    // 3 pulled left beyond x0 becomes 1. Without the swap the next move would measure from the
    // wrong side.
    if (handle) {
        if (sx < 0 && sy < 0 && both)
            *handle = both;
        else if (sx < 0 && sy >= 0 && onlyX)
            *handle = onlyX;
        else if (sy < 0 && sx >= 0 && onlyY)
            *handle = onlyY;
    }
    *scale = QPointF(sx, sy);
}

bool MVGraphicObject::scaleByHandle(int *handle, const QPointF &point,
                                    const std::function<void(const QPointF &, const QPointF &)> &apply)
{
    // The size tests are written negated so that NaN is refused as well. On false, neither the
    // points nor the handle have changed.
    if (m_points->isEmpty() || !(m_objprop & CanHandle) || !(m_bounds.width() > 0) || !(m_bounds.height() > 0))
        return false;
    QPointF scale(1, 1), base;
    moveHandleTransformPtBaseToPointRect(handle, &scale, &base, point, m_bounds);
    apply(scale, base);
    return true;
}

namespace {
QPointF scaled(const QPointF &q, const QPointF &scale, const QPointF &base)
{
    // The base maps to itself: with factors 1.5 and 0.5 about (0, 0), the point (80, 40) goes to
    // (120, 20).
    return QPointF(base.x() + scale.x() * (q.x() - base.x()), base.y() + scale.y() * (q.y() - base.y()));
}

void scaleAll(QVariantList &points, const QPointF &scale, const QPointF &base)
{
    for (QVariant &v : points) {
        if (v.typeId() == QMetaType::QPointF) {
            v = scaled(v.toPointF(), scale, base);
        } else {
            QList<QPointF> list = MVGraphicObject::pointListOf(v);
            for (QPointF &p : list)
                p = scaled(p, scale, base);
            v = QVariant::fromValue(list);
        }
    }
}
} // namespace

void MVGraphicObject::moveHandleObjectToPoint(int *handle, const QPointF &point)
{
    const bool done = scaleByHandle(handle, point, [this](const QPointF &scale, const QPointF &base) {
        scaleAll(*m_points, scale, base);
    });
    // Each move scales the points already scaled, so the box must be renewed before the next one
    // or the factors would pile up.
    if (done)
        m_bounds = MVUtils::rectWithPointsPointB(pointAt(*m_points, 0), pointAt(*m_points, 1));
}

void MVGraphicObject::moveHandleTextToPoint(int *handle, const QPointF &point)
{
    const bool done = scaleByHandle(handle, point, [this](const QPointF &scale, const QPointF &base) {
        // The corners are first reset from m_bounds, with the list padded to two entries, so the
        // text box scales from its current rectangle whatever order its points were in.
        const QRectF r = m_bounds.normalized();
        while (m_points->size() < 2)
            m_points->append(QPointF());
        (*m_points)[0] = r.topLeft();
        (*m_points)[1] = r.bottomRight();
        scaleAll(*m_points, scale, base);
    });
    if (done)
        m_bounds = MVUtils::rectWithPointsPointB(pointAt(*m_points, 0), pointAt(*m_points, 1));
}

void MVGraphicObject::moveHandlePencilToPoint(int *handle, const QPointF &point)
{
    // Strokes give no two corners to measure, so m_bounds is left alone; the path has to be
    // rebuilt between moves for the next factors to be right.
    scaleByHandle(handle, point, [this](const QPointF &scale, const QPointF &base) {
        scaleAll(*m_points, scale, base);
    });
}

void MVGraphicObject::calculatePointAtShiftKeyDownEndPoint(QPointF *begin, QPointF *end) const
{
    if (!begin || !end || (m_markupType != 8 && m_markupType != 9))
        return;
    const double dx = end->x() - begin->x(), dy = end->y() - begin->y();
    // The longer side sets both, and the sign of the product keeps the drag's quadrant: from (0,
    // 0), an end at (30, 10) becomes (30, 30), and (30, -10) becomes (30, -30). A level or upright
    // drag takes the second branch, so (30, 0) becomes (30, -30).
    if (dx * dy > 0) {
        if (std::abs(dx) > std::abs(dy))
            end->setY(begin->y() + dx);
        else
            end->setX(begin->x() + dy);
    } else {
        if (std::abs(dx) > std::abs(dy))
            end->setY(begin->y() - dx);
        else
            end->setX(begin->x() - dy);
    }
}
