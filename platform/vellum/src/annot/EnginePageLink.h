#pragma once
// A Link annotation of a page seen as a link area.

#include "EngineAnnot.h"

namespace nsVellum::engine {

class EnginePageLink final : public CPdfUnknown<IPDFPageLink> {
public:
    explicit EnginePageLink(AnnotObjectPtr owner) : m_owner(std::move(owner)) {}
    uint64_t GetID() override { return m_owner->id(); }
    PDFRectF GetRect() override;
    IPDFDestination *GetDest() override;
    IPDFActionList *GetActions() override;

private:
    AnnotObjectPtr m_owner;
};

} // namespace nsVellum::engine
