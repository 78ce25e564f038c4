// The outline of a redaction mark: each overlay quadrilateral closed.

#include "MVGraphicObject.h"

cocoa::BezierPath MVGraphicObject::bezierPathForDrawingRedact()
{
    cocoa::BezierPath path;
    path.setLineJoinStyle(cocoa::BezierPath::BevelJoin);
    for (const QVariant &list : *m_points) {
        const QList<QPointF> quad = pointListOf(list);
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
