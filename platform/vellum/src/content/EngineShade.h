/*
 * Presents a shading object of a document through IPDFShade. ResourceObject supplies the document,
 * the object and its number, which serves as the ID, so the class has no fields of its own.
 */
#pragma once
// IPDFShade over a shading object of a document.

#include "resources/ResourceObject.h"

#include "vellum/Content.h"

namespace nsVellum::engine::content {

class EngineShade final : public CPdfUnknown<IPDFShade>, public ResourceObject {
public:
    EngineShade(DocHandlePtr doc, pdf_obj *shade) : ResourceObject(std::move(doc), shade) {}
    uint64_t GetID() override { return objectNumber(); }
    uint32_t GetKind() override;
    IPDFColorSpace *GetBackgroundColorSpace() override;
    uint32_t GetBackground(float *components, uint32_t capacity) override;
    bool IsAntiAlias() override;
    PDFRectF GetBound() override;

private:
    ~EngineShade() override = default;
};

} // namespace nsVellum::engine::content
