/*
 * Draws the page preview, shrunk to the item where it is larger, and a one-pixel frame on top; a
 * null image leaves just the frame.
 */
#include "MVFormGotoPageViewItem.h"

#include <QPainter>

MVFormGotoPageViewItem::MVFormGotoPageViewItem(QWidget *parent)
    : QWidget(parent)
{
}

void MVFormGotoPageViewItem::setShowImage(const QImage &image)
{
    m_showImage = image;
    update();
}

// Width and height are limited separately: in a 100 by 200 item an 80 by 300 image gets an 80 by
// 200 rectangle at x = 10.
QRectF MVFormGotoPageViewItem::getDrawImageRect(const QImage &image) const
{
    QRectF bounds(QPointF(0, 0), QSizeF(size()));
    const QSizeF imageSize = image.deviceIndependentSize();
    QRectF r = bounds;
    if (imageSize.width() < bounds.width())
        r.setWidth(imageSize.width());
    if (imageSize.height() < bounds.height())
        r.setHeight(imageSize.height());
    r.moveCenter(bounds.center());
    return r;
}

void MVFormGotoPageViewItem::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!m_showImage.isNull())
        painter.drawImage(getDrawImageRect(m_showImage), m_showImage);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(0.5, 0.5, width() - 1, height() - 1));
}

#include "moc_MVFormGotoPageViewItem.cpp"
