/*
 * Paints a widget's background between two hooks that a subclass can override; both get the same
 * painter, so a pen set in the first reaches the second.
 */
#include "MVView.h"

#include <QPaintEvent>
#include <QPainter>

MVView::MVView(QWidget *parent) : QWidget(parent) {}

void MVView::setBackgroundColor(const QColor &color)
{
    m_backgroundColor = color;
    update();
}

void MVView::paintEvent(QPaintEvent *e)
{
    QPainter p(this);
    const QRectF rect(e->rect());
    willDrawRect(p, rect);
    m_lastPaintFilled = m_backgroundColor.isValid() && m_backgroundColor.alpha() != 0;
    if (m_lastPaintFilled)
        p.fillRect(rect, m_backgroundColor);
    didDrawRect(p, rect);
}

#include "moc_MVView.cpp"
