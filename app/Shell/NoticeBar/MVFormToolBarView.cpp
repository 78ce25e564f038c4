/*
 * Fills just the area due for repainting; an invalid colour paints nothing.
 */
#include "MVFormToolBarView.h"

#include <QPaintEvent>
#include <QPainter>

void MVFormToolBarView::paintEvent(QPaintEvent *e)
{
    if (!m_backgroundColor.isValid())
        return;
    QPainter p(this);
    p.fillRect(e->rect(), m_backgroundColor);
}

#include "moc_MVFormToolBarView.cpp"
