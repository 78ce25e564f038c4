// The crop view's handle test: the rectangle is measured from its path
// first, so a mark drawn from any corner numbers its handles the same way.

#include "MVGraphicObject.h"

int MVGraphicObject::pointInMVGraphicRectanglePosWithImage(const QPointF &point)
{
    if (auto path = drawRectangleContents())
        m_bounds = path->bounds();
    return pointInMVGraphicRectanglePos(point);
}
