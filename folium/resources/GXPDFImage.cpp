#include "GXPDFImage.h"

#include "GXPDFImageManager.h"

#include <vellum/Ref.h>

using nsVellum::Ref;

std::shared_ptr<GXPDFImage> GXPDFImage::pdfObjectBy(const QImage &image, GXPDFDocument *document)
{
    auto manager = GXPDFImageManager::pdfObject(document);
    return manager ? manager->add(image) : nullptr;
}

quint32 GXPDFImage::imageStreamKind() const { return pdfImage() ? pdfImage()->GetImageStreamKind() : 0; }

QSize GXPDFImage::imageSize() const
{
    if (!pdfImage())
        return {};
    const auto size = pdfImage()->GetImageSize();
    return QSize(int(size.width), int(size.height));
}

quint32 GXPDFImage::bitPerComponent() const { return pdfImage() ? pdfImage()->GetBitPerComponent() : 0; }

std::shared_ptr<GXPDFImage> GXPDFImage::mask() const
{
    auto held = Ref<nsVellum::IPDFImage>::adopt(pdfImage() ? pdfImage()->GetMask() : nullptr);
    return held ? std::make_shared<GXPDFImage>(held.get()) : nullptr;
}

void GXPDFImage::setMask(const std::shared_ptr<GXPDFImage> &mask)
{
    if (pdfImage())
        pdfImage()->SetMask(mask ? mask->pdfImage() : nullptr);
}

std::shared_ptr<GXPDFImage> GXPDFImage::softMask() const
{
    auto held = Ref<nsVellum::IPDFImage>::adopt(pdfImage() ? pdfImage()->GetSoftMask() : nullptr);
    return held ? std::make_shared<GXPDFImage>(held.get()) : nullptr;
}

void GXPDFImage::setSoftMask(const std::shared_ptr<GXPDFImage> &softMask)
{
    if (pdfImage())
        pdfImage()->SetSoftMask(softMask ? softMask->pdfImage() : nullptr);
}
