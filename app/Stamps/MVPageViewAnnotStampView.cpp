/*
 * Paints the stamp preview through a creator object shared with the caller, on a widget without a
 * background of its own.
 */
#include "MVPageViewAnnotStampView.h"

#include "MVStampGraphicCreator.h"

#include <QPainter>

MVPageViewAnnotStampView::MVPageViewAnnotStampView(const QRect &frame, QWidget *parent) : QWidget(parent)
{
    setGeometry(frame);
    // Otherwise the preview under the pointer would take the page view's mouse events.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
}

void MVPageViewAnnotStampView::setStampGraphicCreator(const std::shared_ptr<MVStampGraphicCreator> &creator)
{
    m_creator = creator;
    update();
}

void MVPageViewAnnotStampView::paintEvent(QPaintEvent *)
{
    if (!m_creator)
        return;
    QPainter painter(this);
    m_creator->drawStampGraphicAtPoint(painter, QPointF());
}

#include "moc_MVPageViewAnnotStampView.cpp"
