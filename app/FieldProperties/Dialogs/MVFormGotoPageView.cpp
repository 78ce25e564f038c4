#include "MVFormGotoPageView.h"

#include "MVFormGotoPageViewDelegate.h"

#include <QPainter>
#include <QWheelEvent>

MVFormGotoPageView::MVFormGotoPageView(QWidget *parent)
    : QWidget(parent)
{
}

void MVFormGotoPageView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), palette().color(QPalette::Button));
}

void MVFormGotoPageView::wheelEvent(QWheelEvent *event)
{
    // Taken here, so the scroll area does not scroll by itself.
    event->accept();
    if (m_delegate)
        m_delegate->scrollWheelEnvet(event);
}

#include "moc_MVFormGotoPageView.cpp"
