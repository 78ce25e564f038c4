/*
 * Turns a picture and resamples it into separate colour and alpha bytes. rotateImage builds a
 * transform and hands it to transformImage, while planesOfSize works on its own from whatever
 * image it is given. The functions share no state, and a null image gives a null result.
 */
#include "GXPDFAnnotStampPicture.h"

#include <QPainter>

#include <cmath>

QImage GXPDFAnnotStampPicture::transformImage(const QImage &image, const QTransform *transform)
{
    if (!transform)
        return image;
    if (image.isNull())
        return QImage();
    return image.transformed(*transform, Qt::SmoothTransformation);
}

QImage GXPDFAnnotStampPicture::rotateImage(const QImage &image, double degrees)
{
    // y-down image space turns the other way round.
    const QTransform turn = QTransform().rotate(-degrees);
    // A 100 by 50 image turned by 90 degrees comes back as 50 by 100.
    return transformImage(image, &turn);
}

GXPDFAnnotStampPicture::Planes GXPDFAnnotStampPicture::planesOfSize(const QImage &image, const QSizeF &size)
{
    Planes planes;
    // Rounding decides what is empty: a width of 0.4 becomes 0 and gives null planes.
    const int pw = int(std::lround(size.width()));
    const int ph = int(std::lround(size.height()));
    if (image.isNull() || pw <= 0 || ph <= 0)
        return planes;
    // Not premultiplied: the colour plane keeps the colours as they are.
    QImage fitted(pw, ph, QImage::Format_RGBA8888);
    if (fitted.isNull())
        return planes;
    // A new QImage holds uninitialised pixels, which source-over would blend with.
    fitted.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the pixels are read.
        QPainter painter(&fitted);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.drawImage(QRectF(0, 0, pw, ph), image, QRectF(image.rect()));
    }
    planes.size = QSize(pw, ph);
    // Widened before multiplying, so large sizes don't overflow int.
    planes.color.resize(qsizetype(pw) * ph * 3);
    planes.alpha.resize(qsizetype(pw) * ph);
    char *color = planes.color.data();
    char *alpha = planes.alpha.data();
    for (int y = 0; y < ph; ++y) {
        const uchar *px = fitted.constScanLine(y);
        for (int x = 0; x < pw; ++x, px += 4) {
            *color++ = char(px[0]);
            *color++ = char(px[1]);
            *color++ = char(px[2]);
            *alpha++ = char(px[3]);
        }
    }
    return planes;
}
