/*
 * Fills the whole widget with one colour, picked from the brand flag at construction, then lets
 * QFrame draw over it.
 */
#include "MVTitleBoxView.h"

#include "Shell/MVProduct.h"

#include <QPainter>

MVTitleBoxView::MVTitleBoxView(QWidget *parent) : QFrame(parent), m_fillColor(brandFillColor(MVProduct::isNorvale())) {}

QColor MVTitleBoxView::brandFillColor(bool norvale)
{
    return norvale ? QColor::fromRgbF(0.2f, 0.6470590233802795f, 1.0f)
                   : QColor::fromRgbF(0.29019609093666077f, 0.7803921699523926f, 0.21568627655506134f);
}

void MVTitleBoxView::paintEvent(QPaintEvent *e)
{
    {
        // This painter must end before QFrame opens its own on the same widget, hence the inner
        // scope.
        QPainter p(this);
        p.fillRect(rect(), m_fillColor);
    }
    QFrame::paintEvent(e);
}

#include "moc_MVTitleBoxView.cpp"
