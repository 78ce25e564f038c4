#pragma once
// An image XObject of a document.

#include "values/color/GXPDFColorSpace.h"
#include "GXPDFSerializable.h"

#include <vellum/Resources.h>

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <memory>
#include <optional>

class GXPDFDocument;
class GXPDFPixmap;

class GXPDFImage : public GXPDFSerializable {
public:
    explicit GXPDFImage(nsVellum::IPDFImage *pdfObject) : GXPDFSerializable(pdfObject) {}
    GXPDFImage(nsVellum::IPDFImage *pdfObject, std::shared_ptr<GXPDFPage> page)
        : GXPDFSerializable(pdfObject, std::move(page))
    {
    }

    using GXPDFIdentity::pdfObject;
    // The image added to the document by its image manager; null on failure.
    static std::shared_ptr<GXPDFImage> pdfObjectBy(const QImage &image, GXPDFDocument *document);

    nsVellum::IPDFImage *pdfImage() const { return pdfObjectAs<nsVellum::IPDFImage>(); }

    // The engine's kind of the image stream (nsVellum::PDFImageKind).
    quint32 imageStreamKind() const;
    // The stream's bytes as stored; null when there is none. Kept once read.
    QByteArray imageStream();
    // In pixels.
    QSize imageSize() const;
    quint32 bitPerComponent() const;
    // The device space of the image's colour space; none on failure. Kept once found.
    std::optional<GXPDFColorSpace::DeviceColorSpace> colorSpace();
    // The picture with its mask or soft mask applied (the soft mask wins);
    // null on failure. Kept once made: a mask set later does not change it.
    QImage image();
    // Null when the image has none.
    std::shared_ptr<GXPDFImage> mask() const;
    void setMask(const std::shared_ptr<GXPDFImage> &mask);
    std::shared_ptr<GXPDFImage> softMask() const;
    void setSoftMask(const std::shared_ptr<GXPDFImage> &softMask);

    // The image's own pixels with each sample of the mask as their alpha (a
    // mask of another size stretched), premultiplied RGBA; null when either
    // cannot be had.
    QImage createImageWithMask(const std::shared_ptr<GXPDFPixmap> &mask);
    // The mask's samples as a grey image: bits per pixel and per component
    // from its pixel format number (1 or 8 bits a sample); null otherwise.
    static QImage createCGImageMaskWithPixmap(const std::shared_ptr<GXPDFPixmap> &mask);
    // The image redrawn into a premultiplied RGBA image of its size.
    static QImage imageFromCGImageRef(const QImage &image);
    // Bits per component of an engine pixel format number (0 when unknown).
    static int bitsPerComponentOfFormat(long format);

    // The engine's decoded pixels (a new wrapper); null on failure.
    std::shared_ptr<GXPDFPixmap> pixmap() const;

private:
    QByteArray m_imageStream;
    QImage m_image;
    std::optional<GXPDFColorSpace::DeviceColorSpace> m_colorSpace;
};
