/*
 * Turns a name into a resource path, renders the SVG found there and stamps the image with the
 * bare name, which imageName reads back. Nothing is cached, so each successful call renders anew.
 */
#include "ImageNamed.h"

#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QSvgRenderer>

#include <cmath>

namespace cocoa {

QImage imageNamed(const QString &name)
{
    if (name.isEmpty())
        return {};
    QString base = name;
    for (const char *ext : {".png", ".tif"}) {
        if (base.endsWith(QLatin1String(ext), Qt::CaseInsensitive)) {
            // Both extensions have four characters, and only one is removed: "a.png.tif" becomes
            // "a.png".
            base.chop(4);
            break;
        }
    }
    // Names come from our own code, but a name is never a path.
    if (base.contains(QLatin1Char('/')) || base.isEmpty())
        return {};
    const QString path = QStringLiteral(":/images/%1.svg").arg(base);
    if (!QFile::exists(path))
        return {};
    QSvgRenderer renderer(path);
    if (!renderer.isValid())
        return {};
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    const QSize size = renderer.defaultSize();
    if (size.isEmpty())
        return {};
    // Rounds up to whole pixels: 15 points at ratio 1.5 give 22.5, so 23.
    QImage image(QSize(int(std::ceil(size.width() * ratio)), int(std::ceil(size.height() * ratio))),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        renderer.render(&p, QRectF(QPointF(0, 0), QSizeF(image.size())));
    }
    // Set after painting, because the painter above would otherwise scale its pixel coordinates by
    // the ratio.
    image.setDevicePixelRatio(ratio);
    image.setText(QStringLiteral("name"), base);
    return image;
}

QString imageName(const QImage &image)
{
    return image.isNull() ? QString() : image.text(QStringLiteral("name"));
}

} // namespace cocoa
