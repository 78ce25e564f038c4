// Which handle of a crop rectangle lies under a point.

#include "MVGraphicObject.h"

#include <algorithm>

// Codes 1 to 8 run from the bottom-left corner along the bottom, up the right side, back along the
// top and down to the left middle. 0 means inside but on no handle, -1 a miss.
int MVGraphicObject::pointInMVGraphicRectanglePos(const QPointF &point)
{
    // The first point becomes the top-left corner, the second the bottom-right.
    if (m_points && m_points->size() >= 2) {
        // For example, (50,10) and (20,40) are rewritten as (20,10) and (50,40).
        const QPointF a = (*m_points)[0].toPointF(), b = (*m_points)[1].toPointF();
        (*m_points)[0] = QPointF(std::min(a.x(), b.x()), std::min(a.y(), b.y()));
        (*m_points)[1] = QPointF(std::max(a.x(), b.x()), std::max(a.y(), b.y()));
        m_bounds = QRectF((*m_points)[0].toPointF(), (*m_points)[1].toPointF());
    }
    const QRectF r = m_bounds.normalized();
    const double x = r.x(), y = r.y(), w = r.width(), h = r.height();
    const struct {
        int code;
        QPointF at;
    } handles[] = {{7, {x, y}},         {6, {x + w / 2, y}},     {5, {x + w, y}},         {8, {x, y + h / 2}},
                   {4, {x + w, y + h / 2}}, {1, {x, y + h}}, {2, {x + w / 2, y + h}}, {3, {x + w, y + h}}};
    int code = -1;
    // The first match wins where handles overlap on a small rectangle, with the top-left tried
    // first.
    for (const auto &handle : handles)
        if (isHandleAtPointUnderPoint(handle.at, point)) {
            code = handle.code;
            break;
        }
    if (code < 0 && r.contains(point))
        code = 0;
    m_handlePointPosition = code;
    return code;
}
