/*
 * Encodes an image to PNG in memory first, so a failed encoding returns before anything reaches
 * the target path.
 */
#include "Addtions.h"

#include "files/AtomicFile.h"

#include <QBuffer>

bool Addtions::saveToFile(const QImage &image, const QString &path)
{
    if (image.isNull() || path.isEmpty())
        return false;
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        return false;
    return cocoa::writeFileAtomically(path, png);
}
