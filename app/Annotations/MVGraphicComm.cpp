/*
 * Answers hit tests by asking a temporary MVGraphicObject, and builds enclosing rectangles by
 * widening running minimum and maximum corners over the input.
 */
#include "MVGraphicComm.h"

#include "MVGraphicObject.h"
#include "utils/MVUtils.h"

#include <algorithm>

long MVGraphicComm::whereIsPointRect(const QPointF &point, const QRectF &rect)
{
    // Borrowing the graphic object's own test keeps the handle numbers the same as those of a real
    // graphic with these bounds.
    MVGraphicObject probe;
    probe.setBounds(rect);
    return probe.handleUnderPoint(point);
}

QRectF MVGraphicComm::maxRectWithRect(const QList<QRectF> &rects)
{
    if (rects.isEmpty())
        return QRectF();
    if (rects.size() == 1)
        return rects.first();
    double x0 = rects.first().x(), y0 = rects.first().y();
    double x1 = x0 + rects.first().width(), y1 = y0 + rects.first().height();
    for (const QRectF &r : rects) {
        x0 = std::min(x0, r.x());
        y0 = std::min(y0, r.y());
        x1 = std::max(x1, r.x() + r.width());
        y1 = std::max(y1, r.y() + r.height());
    }
    return MVUtils::rectWithPointsPointB(QPointF(x0, y0), QPointF(x1, y1));
}

QRectF MVGraphicComm::maxRectWithArrayPoints(const QList<QList<QPointF>> &lists)
{
    // The first point found seeds all four limits. Starting from the zeros instead would stretch
    // the result to the origin: points (5, 5) and (8, 9) must give a rectangle at (5, 5), 3 by 4.
    bool any = false;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (const QList<QPointF> &list : lists) {
        for (const QPointF &p : list) {
            if (!any) {
                x0 = x1 = p.x();
                y0 = y1 = p.y();
                any = true;
                continue;
            }
            x0 = std::min(x0, p.x());
            y0 = std::min(y0, p.y());
            x1 = std::max(x1, p.x());
            y1 = std::max(y1, p.y());
        }
    }
    return any ? QRectF(x0, y0, x1 - x0, y1 - y0) : QRectF();
}

QRectF MVGraphicComm::maxRectWithArrayPoints(const QVariantList &lists)
{
    QList<QList<QPointF>> out;
    // Unpacks each element, then leaves the measuring to the typed overload.
    for (const QVariant &v : lists)
        out.append(MVGraphicObject::pointListOf(v));
    return maxRectWithArrayPoints(out);
}
