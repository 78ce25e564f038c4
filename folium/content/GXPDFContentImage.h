/*
 * Adds typed access to the picture of a placement on top of the common content object, whose
 * constructor it inherits.
 */
#pragma once
// An image placement.

#include "GXPDFContentObject.h"

class GXPDFImage;

class GXPDFContentImage : public GXPDFContentObject {
public:
    using GXPDFContentObject::GXPDFContentObject;
    nsVellum::IPDFContentImage *contentImage() const { return pdfObjectAs<nsVellum::IPDFContentImage>(); }
    std::shared_ptr<GXPDFImage> image() const;
    void setImage(const std::shared_ptr<GXPDFImage> &image);
};
