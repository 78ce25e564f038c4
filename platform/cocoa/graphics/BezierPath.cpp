/*
 * Builds and reshapes vector paths as a flat list of move, line, curve and close elements, and
 * converts them to Qt paths and pens for drawing. A curve keeps its two control points first and
 * its end in points[2]; the other types use points[0] alone. Drawing a line or curve on an empty
 * path first adds a move to the origin, and a close records the start of its subpath, so the
 * current point can be read from the last element. Bounds, stroke and fill convert the elements
 * afresh on each call.
 */
#include "BezierPath.h"

#include <QColor>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace cocoa {

namespace {

// Control-point distance for a quarter circle drawn with one cubic.
constexpr double kQuarterArc = 0.5522847498307936;

// Points that a type does not use stay at (0, 0), so readers must look at the type before the
// points.
BezierPath::Element makeElement(BezierPath::ElementType type, QPointF a, QPointF b = {}, QPointF c = {})
{
    BezierPath::Element e;
    e.type = type;
    e.points[0] = a;
    e.points[1] = b;
    e.points[2] = c;
    return e;
}

QPointF endPoint(const BezierPath::Element &e)
{
    return e.type == BezierPath::CurveTo ? e.points[2] : e.points[0];
}

} // namespace

BezierPath BezierPath::fromRect(const QRectF &r)
{
    BezierPath p;
    p.moveTo(r.topLeft());
    p.lineTo(r.topRight());
    p.lineTo(r.bottomRight());
    p.lineTo(r.bottomLeft());
    p.closePath();
    return p;
}

BezierPath BezierPath::fromOvalInRect(const QRectF &r)
{
    BezierPath p;
    const double cx = r.center().x(), cy = r.center().y();
    const double rx = r.width() / 2, ry = r.height() / 2;
    // For a rectangle 100 by 50 at the origin, rx is 50 and ry 25, so kx is about 27.6 and ky
    // about 13.8. The first curve then runs from (100, 25) to (50, 50) with controls (100, 38.8)
    // and (77.6, 50).
    const double kx = rx * kQuarterArc, ky = ry * kQuarterArc;
    p.moveTo({cx + rx, cy});
    p.curveTo({cx, cy + ry}, {cx + rx, cy + ky}, {cx + kx, cy + ry});
    p.curveTo({cx - rx, cy}, {cx - kx, cy + ry}, {cx - rx, cy + ky});
    p.curveTo({cx, cy - ry}, {cx - rx, cy - ky}, {cx - kx, cy - ry});
    p.curveTo({cx + rx, cy}, {cx + kx, cy - ry}, {cx + rx, cy - ky});
    p.closePath();
    return p;
}

BezierPath BezierPath::fromRoundedRect(const QRectF &rect, double xRadius, double yRadius)
{
    // Normalising makes width and height non-negative; std::clamp needs its upper bound not to lie
    // below the lower one.
    const QRectF r = rect.normalized();
    const double rx = std::clamp(xRadius, 0.0, r.width() / 2), ry = std::clamp(yRadius, 0.0, r.height() / 2);
    // Written as a negated test so that a NaN radius, which passes through clamp, also ends up as
    // a plain rectangle.
    if (!(rx > 0) || !(ry > 0))
        return fromRect(r);
    // One circle scaled to the radii; the corners start at their tangent points.
    BezierPath p;
    auto corner = [&](double cx, double cy, double from) {
        BezierPath arc;
        arc.appendArc({0, 0}, 1, from, from + 90, false);
        // QTransform applies the last call first: the unit arc is scaled, then moved. With rx 10
        // and cx 90, the point (1, 0) lands at x = 100.
        QTransform t;
        t.translate(cx, cy);
        t.scale(rx, ry);
        arc.transform(t);
        // The first corner opens the path; each later one draws the straight side leading to it.
        if (p.isEmpty())
            p.moveTo(arc.elementAt(0).points[0]);
        else
            p.lineTo(arc.elementAt(0).points[0]);
        // Starts at 1 because element 0 is the arc's own move, which would split the outline into
        // separate subpaths.
        for (int i = 1; i < arc.elementCount(); ++i)
            p.m_elements.append(arc.elementAt(i));
    };
    // For a rectangle 100 by 50 with radii 10, this corner has its centre at (90, 10) and runs
    // from (90, 0) to (100, 10). The others follow in the same direction, each starting 90 degrees
    // further on.
    corner(r.right() - rx, r.top() + ry, 270);
    corner(r.right() - rx, r.bottom() - ry, 0);
    corner(r.left() + rx, r.bottom() - ry, 90);
    corner(r.left() + rx, r.top() + ry, 180);
    p.closePath();
    return p;
}

BezierPath BezierPath::fromQPainterPath(const QPainterPath &path)
{
    BezierPath p;
    QPointF start;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            p.moveTo(e);
            start = e;
            break;
        case QPainterPath::LineToElement: {
            // Qt closes a subpath with a line back to its start.
            const bool closing = QPointF(e) == start && i > 0 &&
                                 (i + 1 == path.elementCount() || path.elementAt(i + 1).isMoveTo());
            // A line directly after a move is kept as a line, even when it returns to the start.
            if (closing && !p.isEmpty() && p.m_elements.last().type != MoveTo)
                p.closePath();
            else
                p.lineTo(e);
            break;
        }
        case QPainterPath::CurveToElement:
            if (i + 2 < path.elementCount()) {
                // Qt stores a cubic as three elements: first control, second control, end. curveTo
                // takes the end first, hence the order, and the two data elements are then
                // skipped.
                p.curveTo(path.elementAt(i + 2), path.elementAt(i), path.elementAt(i + 1));
                i += 2;
            }
            break;
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
    return p;
}

// Searches backwards, so with several subpaths it finds the start of the latest. Without a move it
// answers the origin.
QPointF BezierPath::subpathStart() const
{
    for (auto it = m_elements.crbegin(); it != m_elements.crend(); ++it)
        if (it->type == MoveTo)
            return it->points[0];
    return {};
}

void BezierPath::moveTo(const QPointF &p)
{
    m_elements.append(makeElement(MoveTo, p));
}

void BezierPath::lineTo(const QPointF &p)
{
    if (m_elements.isEmpty())
        moveTo({0, 0});
    m_elements.append(makeElement(LineTo, p));
}

void BezierPath::curveTo(const QPointF &end, const QPointF &c1, const QPointF &c2)
{
    if (m_elements.isEmpty())
        moveTo({0, 0});
    m_elements.append(makeElement(CurveTo, c1, c2, end));
}

void BezierPath::closePath()
{
    // Closing an empty or just closed path adds nothing, so repeated calls are harmless.
    if (m_elements.isEmpty() || m_elements.last().type == ClosePath)
        return;
    m_elements.append(makeElement(ClosePath, subpathStart()));
}

void BezierPath::appendArc(const QPointF &centre, double radius, double startAngle, double endAngle, bool clockwise)
{
    // A NaN or infinite value would spread into every computed point; such a call leaves the path
    // unchanged.
    if (!std::isfinite(radius) || !std::isfinite(startAngle) || !std::isfinite(endAngle) ||
        !std::isfinite(centre.x()) || !std::isfinite(centre.y()))
        return;
    // The sweep in the running direction, within one turn; equal angles make
    // no arc, angles a whole number of turns apart a full circle.
    double sweep = std::fmod(clockwise ? startAngle - endAngle : endAngle - startAngle, 360.0);
    // fmod keeps the sign of its first argument. Running from 350 to 10 with clockwise false gives
    // -340, which becomes a sweep of 20.
    if (sweep < 0)
        sweep += 360;
    // From 0 to 360 the remainder is 0 but the angles differ, so this is a full circle. From 0 to
    // 0 only the start point is added.
    if (sweep == 0 && startAngle != endAngle)
        sweep = 360;
    const double dir = clockwise ? -1 : 1;
    const double r = std::abs(radius);
    auto at = [&](double degrees) {
        const double a = degrees * M_PI / 180;
        return QPointF(centre.x() + r * std::cos(a), centre.y() + r * std::sin(a));
    };
    const QPointF start = at(startAngle);
    // On a path already begun, a line joins the last point to the start of the arc.
    if (m_elements.isEmpty())
        moveTo(start);
    else
        lineTo(start);
    if (sweep == 0 || r == 0)
        return;
    // One cubic covers at most about a quarter turn: a sweep of 100 becomes two pieces of 50. The
    // small subtraction keeps a rounding error just above 90 from adding a needless piece.
    const int pieces = int(std::ceil(sweep / 90 - 1e-9));
    const double step = sweep / pieces;
    // Control distance for a piece of this angle. At 90 degrees it is about 0.5523 times the
    // radius, which agrees with kQuarterArc.
    const double k = 4.0 / 3.0 * std::tan(step * M_PI / 180 / 4) * r;
    double a0 = startAngle;
    for (int i = 0; i < pieces; ++i) {
        const double a1 = a0 + dir * step;
        const double r0 = a0 * M_PI / 180, r1 = a1 * M_PI / 180;
        const QPointF p0 = at(a0), p1 = at(a1);
        // Tangents point in the running direction.
        const QPointF c1 = p0 + dir * k * QPointF(-std::sin(r0), std::cos(r0));
        // The second control lies behind the end point, hence the minus. For a unit quarter from 0
        // to 90 the controls are (1, 0.5523) and (0.5523, 1).
        const QPointF c2 = p1 - dir * k * QPointF(-std::sin(r1), std::cos(r1));
        curveTo(p1, c1, c2);
        // The next piece starts from the very same angle, so its first point equals this end point
        // and no gap opens.
        a0 = a1;
    }
}

// Takes over the elements alone, with no joining line; line width, caps and dashes stay those of
// this path.
void BezierPath::appendPath(const BezierPath &other)
{
    m_elements.append(other.m_elements);
}

QPointF BezierPath::currentPoint() const
{
    return m_elements.isEmpty() ? QPointF() : endPoint(m_elements.last());
}

QRectF BezierPath::controlPointBounds() const
{
    if (m_elements.isEmpty())
        return {};
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (const Element &e : m_elements) {
        // Counting the unused points would pull the box towards the origin.
        const int n = e.type == CurveTo ? 3 : 1;
        for (int k = 0; k < n; ++k) {
            x0 = std::min(x0, e.points[k].x());
            y0 = std::min(y0, e.points[k].y());
            x1 = std::max(x1, e.points[k].x());
            y1 = std::max(y1, e.points[k].y());
        }
    }
    return QRectF(QPointF(x0, y0), QPointF(x1, y1));
}

QRectF BezierPath::bounds() const
{
    if (m_elements.isEmpty())
        return {};
    // Qt's box follows the curve itself, whereas controlPointBounds also takes in control points
    // lying off it.
    const QRectF r = toQPainterPath().boundingRect();
    // A lone point or a straight line has no area in Qt's answer; keep its place.
    return r.isNull() ? controlPointBounds() : r;
}

void BezierPath::transform(const QTransform &t)
{
    // Maps unused points too, so they need not stay at zero. The point stored in a close moves
    // along with its subpath's start.
    for (Element &e : m_elements)
        for (QPointF &p : e.points)
            p = t.map(p);
}

BezierPath BezierPath::transformed(const QTransform &t) const
{
    BezierPath p = *this;
    p.transform(t);
    return p;
}

BezierPath BezierPath::reversed() const
{
    // Copying and then clearing the elements carries over the line width, caps, joins and dashes.
    BezierPath out = *this;
    out.m_elements.clear();
    // Split into subpaths first; each begins with a move.
    QList<QList<Element>> subpaths;
    for (const Element &e : m_elements) {
        if (e.type == MoveTo || subpaths.isEmpty())
            subpaths.append(QList<Element>());
        subpaths.last().append(e);
    }
    // Subpaths come out in reverse order as well, so the last one drawn becomes the first.
    for (auto sp = subpaths.crbegin(); sp != subpaths.crend(); ++sp) {
        const QList<Element> &els = *sp;
        const bool closed = els.last().type == ClosePath;
        // Index of the last drawn element, leaving out the close. Move A, line B, line C, close
        // gives 2: the result moves to C, draws to B and A, and closes again.
        const int last = closed ? int(els.size()) - 2 : int(els.size()) - 1;
        if (last < 0)
            continue;
        out.moveTo(endPoint(els.at(last)));
        for (int i = last; i >= 1; --i) {
            const Element &e = els.at(i);
            const QPointF to = endPoint(els.at(i - 1));
            // Run backwards, a segment ends where the previous element ended, and its two control
            // points change places.
            if (e.type == CurveTo)
                out.curveTo(to, e.points[1], e.points[0]);
            else
                out.lineTo(to);
        }
        if (closed)
            out.closePath();
    }
    return out;
}

QPainterPath BezierPath::toQPainterPath() const
{
    QPainterPath qp;
    for (const Element &e : m_elements) {
        switch (e.type) {
        case MoveTo:
            qp.moveTo(e.points[0]);
            break;
        case LineTo:
            qp.lineTo(e.points[0]);
            break;
        case CurveTo:
            qp.cubicTo(e.points[0], e.points[1], e.points[2]);
            break;
        case ClosePath:
            qp.closeSubpath();
            break;
        }
    }
    return qp;
}

QPen BezierPath::pen(const QColor &color) const
{
    QPen pen(color);
    pen.setWidthF(m_lineWidth);
    pen.setCapStyle(m_cap == RoundCap ? Qt::RoundCap : m_cap == SquareCap ? Qt::SquareCap : Qt::FlatCap);
    pen.setJoinStyle(m_join == RoundJoin ? Qt::RoundJoin : m_join == BevelJoin ? Qt::BevelJoin : Qt::SvgMiterJoin);
    // Qt counts the limit from the join point outwards, in pen widths; a limit of 10 is passed as
    // 5.
    pen.setMiterLimit(m_miterLimit / 2);
    // A pattern without a positive length leaves the line solid.
    bool drawn = false;
    for (double d : m_dash)
        drawn = drawn || d > 0;
    if (drawn) {
        // A zero width is Qt's one-pixel pen, whose dash unit is one.
        const double unit = m_lineWidth > 0 ? m_lineWidth : 1;
        // Qt measures dashes in pen widths. At width 2, lengths 6, 4, 2 become 3, 2, 1 and are
        // doubled to 3, 2, 1, 3, 2, 1; a phase of 4 becomes 2.
        QList<qreal> pattern;
        for (double d : m_dash)
            pattern.append(std::max(d, 0.0) / unit);
        // Qt takes on-off pairs; an odd pattern repeats once to make them.
        if (pattern.size() % 2)
            pattern += pattern;
        pen.setDashPattern(pattern);
        pen.setDashOffset(m_dashPhase / unit);
    }
    return pen;
}

void BezierPath::stroke(QPainter &painter, const QColor &color) const
{
    if (m_elements.isEmpty())
        return;
    // Save and restore keep the caller's pen and brush as they were.
    painter.save();
    painter.setPen(pen(color));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(toQPainterPath());
    painter.restore();
}

void BezierPath::fill(QPainter &painter, const QColor &color) const
{
    if (m_elements.isEmpty())
        return;
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    // The platform fills by the non-zero winding rule.
    QPainterPath qp = toQPainterPath();
    // QPainterPath defaults to odd-even filling, which would leave a hole where two subpaths of
    // the same direction overlap.
    qp.setFillRule(Qt::WindingFill);
    painter.drawPath(qp);
    painter.restore();
}

bool BezierPath::operator==(const BezierPath &o) const
{
    if (m_elements.size() != o.m_elements.size() || m_lineWidth != o.m_lineWidth || m_cap != o.m_cap ||
        m_join != o.m_join || m_miterLimit != o.m_miterLimit || m_dash != o.m_dash || m_dashPhase != o.m_dashPhase)
        return false;
    for (int i = 0; i < m_elements.size(); ++i) {
        const Element &a = m_elements.at(i), &b = o.m_elements.at(i);
        if (a.type != b.type)
            return false;
        // Unused points are left out, as they may differ between paths that draw the same. QPointF
        // compares approximately, while the width and dash values above must match exactly.
        const int n = a.type == CurveTo ? 3 : 1;
        for (int k = 0; k < n; ++k)
            if (a.points[k] != b.points[k])
                return false;
    }
    return true;
}

} // namespace cocoa
