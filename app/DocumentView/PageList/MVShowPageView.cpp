#include "MVShowPageView.h"

#include <QPaintEvent>
#include <QPainter>

void MVShowPageView::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    p.fillRect(event->rect(), Qt::gray);
    const double w = width(), h = height();
    p.save();
    // Dark top and left edges, light right and bottom ones.
    p.setPen(QPen(Qt::black, 2));
    p.drawPolyline(QPolygonF({QPointF(w, 0), QPointF(0, 0), QPointF(0, h)}));
    p.setPen(QPen(Qt::white, 1));
    p.drawPolyline(QPolygonF({QPointF(w, 0), QPointF(w, h), QPointF(0, h)}));
    p.restore();
}
