#pragma once

#include <QPointF>
#include <QRectF>

// (x + width / 2, y + height / 2), whichever way y grows.
QPointF MVCenterPointInRect(const QRectF &rect);
