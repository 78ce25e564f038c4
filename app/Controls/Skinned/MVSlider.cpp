/*
 * Leaves range, value and mouse handling to QSlider and passes the painting to the cell, which
 * gets the style's own handle rectangle so that picture and draggable area stay together.
 */
#include "MVSlider.h"

#include <QPainter>
#include <QStyleOptionSlider>

MVSlider::MVSlider(QWidget *parent) : QSlider(Qt::Horizontal, parent), m_cell(this) {}

QRectF MVSlider::knobRect() const
{
    QStyleOptionSlider opt;
    // Copies the slider's current range, value and size; the style computes the handle's place
    // from these.
    initStyleOption(&opt);
    return QRectF(style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, this));
}

void MVSlider::resizeEvent(QResizeEvent *e)
{
    QSlider::resizeEvent(e);
    // The whole bar is made for the bounds.
    m_cell.awakeFromNib();
}

void MVSlider::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    m_cell.drawKnob(p, knobRect());
}

#include "moc_MVSlider.cpp"
