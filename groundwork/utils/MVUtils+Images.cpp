/*
 * Transforms, crops and inverts images, and makes thumbnails of local files. Rotating and flipping
 * build a matrix and pass it to transformImageTransform, while both scaling functions end in
 * scaleImageXByYBy. Source images are left as they are, and a null image stands for "no result". A
 * thumbnail comes from the desktop cache if its entry matches the file's modification time,
 * otherwise from decoding the file, and is then centred on a canvas of the requested size.
 */
#include "MVUtils.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QStandardPaths>

QImage MVUtils::transformImageTransform(const QImage &image, const QTransform *transform)
{
    if (!transform)
        return image;
    if (image.isNull())
        return QImage();
    // transformed() places the result in the bounding box of the transformed
    // image, as an affine filter's output extent is.
    return image.transformed(*transform, Qt::SmoothTransformation);
}

QImage MVUtils::rotateImageRotate(const QImage &image, double degrees)
{
    // The angle was meant for y-up space, where positive turns counter-clockwise;
    // in Qt's y-down space that is the negative angle.
    const QTransform t = QTransform().rotate(-degrees);
    return transformImageTransform(image, &t);
}

QImage MVUtils::flipImage(const QImage &image)
{
    // Maps y to height - y: with a height of 100 the top edge 0 goes to 100 and the bottom edge
    // 100 to 0.
    const QTransform t(1, 0, 0, -1, 0, image.height());
    return transformImageTransform(image, &t);
}

QImage MVUtils::scaleImageScale(const QImage &image, double factor)
{
    return scaleImageXByYBy(image, factor, factor);
}

QImage MVUtils::scaleImageXByYBy(const QImage &image, double xFactor, double yFactor)
{
    if (image.isNull())
        return QImage();
    return image.transformed(QTransform::fromScale(xFactor, yFactor), Qt::SmoothTransformation);
}

QImage MVUtils::cropImageCropRect(const QImage &image, const QRectF &cropRect)
{
    // toAlignedRect() rounds outward, so partly covered pixels are kept: x from 1.2 to 3.2 becomes
    // columns 1 to 3, three pixels wide.
    const QRect area = cropRect.toAlignedRect().intersected(image.rect());
    // copy() of an empty rectangle would answer the whole image.
    if (area.isEmpty())
        return QImage();
    return image.copy(area);
}

QImage MVUtils::invertFormImageUseCIImage(const QImage &image)
{
    if (image.isNull())
        return QImage();
    // The inversion needs colours that are not premultiplied. With premultiplied ones the alpha is
    // already mixed into the channels, and inverting them could push a channel above its alpha.
    QImage out = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    out.invertPixels(QImage::InvertRgb);
    return out;
}

// Works in logical size: 200 x 100 pixels at a device pixel ratio of 2 give a 100 x 50 result with
// a ratio of 1. The image is scaled to fit when drawn.
QImage MVUtils::invertFormImage(const QImage &image)
{
    const double ratio = image.devicePixelRatio() > 0 ? image.devicePixelRatio() : 1.0;
    const int w = int(image.width() / ratio);
    const int h = int(image.height() / ratio);
    if (w <= 0 || h <= 0)
        return QImage();
    QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::white);
    QPainter painter(&out);
    // Difference against white gives 255 minus the channel, so an opaque 200 becomes 55. Where the
    // source is transparent the white stays.
    painter.setCompositionMode(QPainter::CompositionMode_Difference);
    painter.drawImage(QRectF(0, 0, w, h), image);
    painter.end();
    return out;
}

namespace {

// The desktop thumbnail cache entry of a file, when it is current.
QImage cachedThumbnail(const QFileInfo &info)
{
    // Cache entries are named by the MD5 of the file's encoded URI, so the URI must be built the
    // same way as the desktop does or no entry is found.
    const QByteArray uri = QUrl::fromLocalFile(info.absoluteFilePath()).toEncoded();
    const QString name = QString::fromLatin1(QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex())
                         + QLatin1String(".png");
    const QString root = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
                         + QLatin1String("/thumbnails/");
    const QString mtime = QString::number(info.lastModified().toSecsSinceEpoch());
    // Largest first, so that the result is scaled down from as many pixels as possible.
    for (const char *size : {"xx-large", "x-large", "large", "normal"}) {
        QImage thumb(root + QLatin1String(size) + QLatin1Char('/') + name);
        // A thumbnail of an older version of the file does not count.
        if (!thumb.isNull() && thumb.text(QStringLiteral("Thumb::MTime")) == mtime)
            return thumb;
    }
    return QImage();
}

} // namespace

QImage MVUtils::allocThumbnailByURLWithSize(const QUrl &url, const QSizeF &size)
{
    // Rounded to whole pixels; a side that comes to 0 or less is refused below.
    const QSize target = size.toSize();
    if (!url.isLocalFile() || target.isEmpty())
        return QImage();
    const QFileInfo info(url.toLocalFile());
    if (!info.isFile())
        return QImage();

    QImage source = cachedThumbnail(info);
    if (source.isNull()) {
        QImageReader reader(info.absoluteFilePath());
        reader.setAutoTransform(true);
        const QSize natural = reader.size();
        // Lets the reader decode straight to about the final size. Integer scaling can lose a
        // side: 1000 x 1 into 100 x 100 gives 100 x 0, which expandedTo() raises to 100 x 1.
        if (natural.isValid() && !natural.isEmpty())
            reader.setScaledSize(natural.scaled(target, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
        source = reader.read();
    }
    if (source.isNull())
        return QImage();

    QImage out(target, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, and the margins around the picture are not drawn over.
    out.fill(Qt::transparent);
    // Computed from the decoded image, since the automatic orientation may have swapped width and
    // height. A 400 x 200 source in 100 x 100 becomes 100 x 50, placed 25 pixels from the top.
    const QSize fitted = source.size().scaled(target, Qt::KeepAspectRatio);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(QPoint((target.width() - fitted.width()) / 2, (target.height() - fitted.height()) / 2),
                            fitted),
                      source);
    painter.end();
    return out;
}
