#include "BezierPath.h"

#include <cmath>

namespace cocoa {

namespace {

// Control-point distance for a quarter circle drawn with one cubic.
constexpr double kQuarterArc = 0.5522847498307936;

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
    const double kx = rx * kQuarterArc, ky = ry * kQuarterArc;
    p.moveTo({cx + rx, cy});
    p.curveTo({cx, cy + ry}, {cx + rx, cy + ky}, {cx + kx, cy + ry});
    p.curveTo({cx - rx, cy}, {cx - kx, cy + ry}, {cx - rx, cy + ky});
    p.curveTo({cx, cy - ry}, {cx - rx, cy - ky}, {cx - kx, cy - ry});
    p.curveTo({cx + rx, cy}, {cx + kx, cy - ry}, {cx + rx, cy - ky});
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
            if (closing && !p.isEmpty() && p.m_elements.last().type != MoveTo)
                p.closePath();
            else
                p.lineTo(e);
            break;
        }
        case QPainterPath::CurveToElement:
            if (i + 2 < path.elementCount()) {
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
    if (m_elements.isEmpty() || m_elements.last().type == ClosePath)
        return;
    m_elements.append(makeElement(ClosePath, subpathStart()));
}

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
    const QRectF r = toQPainterPath().boundingRect();
    // A lone point or a straight line has no area in Qt's answer; keep its place.
    return r.isNull() ? controlPointBounds() : r;
}

void BezierPath::transform(const QTransform &t)
{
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
    BezierPath out = *this;
    out.m_elements.clear();
    // Split into subpaths first; each begins with a move.
    QList<QList<Element>> subpaths;
    for (const Element &e : m_elements) {
        if (e.type == MoveTo || subpaths.isEmpty())
            subpaths.append(QList<Element>());
        subpaths.last().append(e);
    }
    for (auto sp = subpaths.crbegin(); sp != subpaths.crend(); ++sp) {
        const QList<Element> &els = *sp;
        const bool closed = els.last().type == ClosePath;
        const int last = closed ? int(els.size()) - 2 : int(els.size()) - 1;
        if (last < 0)
            continue;
        out.moveTo(endPoint(els.at(last)));
        for (int i = last; i >= 1; --i) {
            const Element &e = els.at(i);
            const QPointF to = endPoint(els.at(i - 1));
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

bool BezierPath::operator==(const BezierPath &o) const
{
    if (m_elements.size() != o.m_elements.size() || m_lineWidth != o.m_lineWidth || m_cap != o.m_cap ||
        m_join != o.m_join || m_miterLimit != o.m_miterLimit || m_dash != o.m_dash || m_dashPhase != o.m_dashPhase)
        return false;
    for (int i = 0; i < m_elements.size(); ++i) {
        const Element &a = m_elements.at(i), &b = o.m_elements.at(i);
        if (a.type != b.type)
            return false;
        const int n = a.type == CurveTo ? 3 : 1;
        for (int k = 0; k < n; ++k)
            if (a.points[k] != b.points[k])
                return false;
    }
    return true;
}

} // namespace cocoa
