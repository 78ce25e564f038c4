/*
 * Holds one picture and paints it into the rectangle that imageRect works out from the current
 * view size at each paint, so a resize leaves nothing to update.
 */
#include "ImageView.h"

#include <QPainter>

namespace cocoa {

ImageView::ImageView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void ImageView::setImage(const QImage &image)
{
    m_image = image;
    update();
}

QRectF ImageView::imageRect() const
{
    if (m_image.isNull())
        return {};
    QSizeF size = m_image.deviceIndependentSize();
    const QSizeF room = QSizeF(rect().size());
    // A 200 by 100 picture in a 100 by 100 view shrinks to 100 by 50 and lands at (0, 25).
    if (size.width() > room.width() || size.height() > room.height())
        size.scale(room, Qt::KeepAspectRatio);
    return QRectF(QPointF((room.width() - size.width()) / 2, (room.height() - size.height()) / 2), size);
}

void ImageView::paintEvent(QPaintEvent *)
{
    const QRectF target = imageRect();
    if (target.isEmpty())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!isEnabled())
        p.setOpacity(0.5);
    p.drawImage(target, m_image);
}

} // namespace cocoa
