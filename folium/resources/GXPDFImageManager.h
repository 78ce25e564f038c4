#pragma once
// The document's images: adds images as JPEG or raw samples.

#include "core/GXPDFDocObject.h"
#include "GXPDFImage.h"

#include <vellum/Resources.h>

#include <QByteArray>
#include <QImage>
#include <QSizeF>

#include <memory>

class GXPDFImageManager : public GXPDFDocObject {
public:
    GXPDFImageManager(nsVellum::IPDFImageResources *pdfObject, GXPDFDocument *document)
        : GXPDFDocObject(pdfObject, document)
    {
    }

    using GXPDFDocObject::pdfObject;
    // The image manager of the document's resource manager.
    static std::shared_ptr<GXPDFImageManager> pdfObject(GXPDFDocument *document);

    // Adds the image as JPEG; null for a null image or on failure.
    std::shared_ptr<GXPDFImage> add(const QImage &image);
    // kind: nsVellum::PDFImageKind, colorSpace: nsVellum::PDFImageColorSpace;
    // the size is cut to whole pixels.
    std::shared_ptr<GXPDFImage> pdfImageSizeKindColorSpace(const QByteArray &data, const QSizeF &size, long kind,
                                                          long colorSpace);
    qint64 count() const;
    std::shared_ptr<GXPDFImage> imageAtIndex(qint64 index) const;
    bool removAtIndex(qint64 index);

    // The width handed to the engine with a JPEG: the pixel width rounded up
    // to a multiple of 4.
    static quint32 jpegRowWidth(int pixelWidth);

private:
    nsVellum::IPDFImageResources *resources() const { return pdfObjectAs<nsVellum::IPDFImageResources>(); }
};
