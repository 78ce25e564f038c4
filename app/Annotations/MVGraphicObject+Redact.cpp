// The outline of a redaction mark: each overlay quadrilateral closed.

#include "MVGraphicObject.h"

#include <algorithm>
#include <cmath>

namespace {

// Marks keep their corners in the order quadrilateral readers expect (top
// edge, then bottom edge), which joined in turn would cross. A four-corner
// list is drawn around its centre instead, whatever order it came in.
QList<QPointF> aroundOutline(QList<QPointF> quad)
{
    if (quad.size() != 4)
        return quad;
    QPointF centre;
    for (const QPointF &p : quad)
        centre += p;
    centre /= 4.0;
    const QPointF first = quad.first();
    const double start = std::atan2(first.y() - centre.y(), first.x() - centre.x());
    auto angle = [&](const QPointF &p) {
        double a = std::atan2(p.y() - centre.y(), p.x() - centre.x()) - start;
        while (a < 0)
            a += 2 * M_PI;
        return a;
    };
    std::stable_sort(quad.begin() + 1, quad.end(),
                     [&](const QPointF &a, const QPointF &b) { return angle(a) < angle(b); });
    return quad;
}

} // namespace

cocoa::BezierPath MVGraphicObject::bezierPathForDrawingRedact()
{
    cocoa::BezierPath path;
    path.setLineJoinStyle(cocoa::BezierPath::BevelJoin);
    for (const QVariant &list : *m_points) {
        const QList<QPointF> quad = aroundOutline(pointListOf(list));
        if (!quad.isEmpty()) {
            path.moveTo(quad.first());
            for (qsizetype i = 1; i < quad.size(); ++i)
                path.lineTo(quad.at(i));
        }
        path.closePath();
    }
    if (!m_points->isEmpty() && !path.isEmpty())
        m_bounds = path.bounds();
    return path;
}

cocoa::BezierPath MVGraphicObject::drawRedactContents() { return bezierPathForDrawingRedact(); }
