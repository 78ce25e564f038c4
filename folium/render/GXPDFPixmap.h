#pragma once
// An engine pixel buffer and the images made of it.

#include "core/GXPDFObject.h"

#include <vellum/Render.h>

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QSizeF>

#include <memory>

class GXPDFPixmap : public GXPDFObject {
public:
    explicit GXPDFPixmap(nsVellum::IPDFPixmap *pdfObject) : GXPDFObject(pdfObject) {}
    using GXPDFObject::pdfObject;
    nsVellum::IPDFPixmap *pixmapObject() const { return pdfObjectAs<nsVellum::IPDFPixmap>(); }

    // A pixmap over a new pixmap of our own of that size.
    static std::shared_ptr<GXPDFPixmap> pdfObject(const QSizeF &size);

    // Clears to the colour value -1 (every bit set).
    bool clear();
    QSize size() const;
    long format() const;
    long bytesPerRow() const;
    // A copy of the pixel memory (height * bytes per row bytes).
    QByteArray samples() const;
    // The pixels as an image; null when they cannot be had in 32 bits.
    QImage image();
    // The 32-bit pixels (blue, green, red, ignored) as an image.
    QImage formatRgb32Image() const;
    // For 24-bit pixels: swaps blue and red in place and answers the image
    // read back from their JPEG encoding.
    QImage formatRgbImage();
    // The image redrawn into a premultiplied RGBA bitmap of its size.
    static QImage imageFromCGImageRef(const QImage &image);
    // The 32-bit pixels as an image without copying them: the image keeps the
    // engine pixmap alive and shows whatever is drawn into it later. For
    // pixmaps that nothing else draws into.
    QImage sharedRgb32Image() const;

    // The pixel memory when the pixmap was made over memory of ours.
    const QByteArray &buffer() const { return m_buffer; }
    void setBuffer(const QByteArray &buffer) { m_buffer = buffer; }

private:
    QByteArray m_buffer;
};
