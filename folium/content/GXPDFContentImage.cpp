/*
 * Exchanges image wrappers with the engine's placement; a null image leaves the present one there,
 * while markModified is called either way.
 */
#include "GXPDFContentImage.h"

#include "resources/GXPDFImage.h"

#include <vellum/Ref.h>

std::shared_ptr<GXPDFImage> GXPDFContentImage::image() const
{
    auto i = nsVellum::Ref<nsVellum::IPDFImage>::adopt(contentImage() ? contentImage()->GetImage() : nullptr);
    return i ? std::make_shared<GXPDFImage>(i.get()) : nullptr;
}

void GXPDFContentImage::setImage(const std::shared_ptr<GXPDFImage> &image)
{
    if (contentImage() && image)
        contentImage()->SetImage(image->pdfImage());
    markModified();
}
