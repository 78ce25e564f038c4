/*
 * Finds a rectangle's middle: (10, 20, 4, 6) gives (12, 23).
 */
#include "MVCenterPointInRect.h"

QPointF MVCenterPointInRect(const QRectF &rect)
{
    return QPointF(rect.x() + rect.width() / 2, rect.y() + rect.height() / 2);
}
