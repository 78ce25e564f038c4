#pragma once
// An image XObject of a document.

#include "GXPDFIdentity.h"

#include <vellum/Resources.h>

#include <QImage>
#include <QSize>

#include <memory>

class GXPDFDocument;

class GXPDFImage : public GXPDFIdentity {
public:
    explicit GXPDFImage(nsVellum::IPDFImage *pdfObject) : GXPDFIdentity(pdfObject) {}
    GXPDFImage(nsVellum::IPDFImage *pdfObject, std::shared_ptr<GXPDFPage> page)
        : GXPDFIdentity(pdfObject, std::move(page))
    {
    }

    using GXPDFIdentity::pdfObject;
    // The image added to the document by its image manager; null on failure.
    static std::shared_ptr<GXPDFImage> pdfObjectBy(const QImage &image, GXPDFDocument *document);

    nsVellum::IPDFImage *pdfImage() const { return pdfObjectAs<nsVellum::IPDFImage>(); }

    // The engine's kind of the image stream (nsVellum::PDFImageKind).
    quint32 imageStreamKind() const;
    // In pixels.
    QSize imageSize() const;
    quint32 bitPerComponent() const;
    // Null when the image has none.
    std::shared_ptr<GXPDFImage> mask() const;
    void setMask(const std::shared_ptr<GXPDFImage> &mask);
    std::shared_ptr<GXPDFImage> softMask() const;
    void setSoftMask(const std::shared_ptr<GXPDFImage> &softMask);
};
