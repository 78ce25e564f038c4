/*
 * Nothing about the layout is cached: each paint asks imageRect for the largest centred rectangle
 * with the picture's proportions, so a new picture or a resize needs only a repaint.
 */
#include "MVImage.h"

#include "SkinnedColors.h"

#include <QPainter>

void MVImage::setImage(const QImage &image)
{
    m_image = image;
    update();
}

QRectF MVImage::imageRect() const
{
    const QSizeF s = m_image.isNull() ? QSizeF() : m_image.deviceIndependentSize();
    const qreal bw = width(), bh = height();
    if (s.isEmpty() || bw <= 0 || bh <= 0)
        return {};
    // The larger ratio marks the tighter side. A 200 x 100 picture in a 100 x 100 view has rw 2
    // and rh 1, so it is drawn 100 x 50 at y 25.
    const qreal rh = s.height() / bh, rw = s.width() / bw;
    // The view is y-up; the picture is centred, so Qt's y-down gives the same
    // rectangle.
    if (rh >= rw)
        return QRectF((bw - s.width() / rh) / 2, 0, s.width() / rh, bh);
    return QRectF(0, (bh - s.height() / rw) / 2, bw, s.height() / rw);
}

void MVImage::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), skinned::systemGray());
    const QRectF r = imageRect();
    if (r.isEmpty())
        return;
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(r, m_image);
}

#include "moc_MVImage.cpp"
