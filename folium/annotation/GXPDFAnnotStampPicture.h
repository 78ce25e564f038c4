#pragma once
// The picture of a stamp made ready for the document: turned with its page,
// fitted to the size it is drawn at, and split into a colour plane and an
// alpha plane, so that transparent areas stay transparent through a soft mask.

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QTransform>

class GXPDFAnnotStampPicture {
public:
    struct Planes {
        QSize size;       // pixels
        QByteArray color; // red, green, blue of each pixel, in pixel order
        QByteArray alpha; // one sample a pixel
        bool isNull() const { return size.isEmpty(); }
    };

    // The image placed in the bounding box of its transformed self; with no
    // transform the image itself.
    static QImage transformImage(const QImage &image, const QTransform *transform);
    // Positive angles turn counter-clockwise as seen on screen, as in y-up
    // space.
    static QImage rotateImage(const QImage &image, double degrees);
    // The whole image drawn into a new image of the size (whole pixels,
    // source-over, opacity 1), then split; null for a null image or an empty
    // size.
    static Planes planesOfSize(const QImage &image, const QSizeF &size);
};
