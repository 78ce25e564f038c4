/*
 * Reads and replaces the picture of an image element, with requireKind throwing for another kind
 * before the image interface is used.
 */
#include "GXPDFTaggedElement.h"

#include "resources/GXPDFImage.h"

#include <vellum/Ref.h>
#include <vellum/Resources.h>

using nsVellum::Ref;

std::shared_ptr<GXPDFImage> GXPDFTaggedElement::image() const
{
    requireKind(2, "image", "GXPDFTaggedElement+Image");
    auto image = Ref<nsVellum::IPDFImage>::adopt(pdfTaggedElementImage()->GetImage());
    return image ? std::make_shared<GXPDFImage>(image.get()) : nullptr;
}

// A null image is handed to the engine as null rather than ignored.
void GXPDFTaggedElement::setImage(const std::shared_ptr<GXPDFImage> &image)
{
    requireKind(2, "setImage:", "GXPDFTaggedElement+Image");
    pdfTaggedElementImage()->SetImage(image ? image->pdfObjectAs<nsVellum::IPDFImage>() : nullptr);
}
