#pragma once
// The annotation elements of a page and one element.

#include "EngineReplies.h"

namespace nsVellum {
class IPDFDocPage;
}

namespace nsVellum::engine {

class EnginePageAnnot final : public CPdfUnknown<IPDFPageAnnot> {
public:
    EnginePageAnnot(AnnotObjectPtr owner, AnnotObjectPtr page) : m_owner(std::move(owner)), m_page(std::move(page)) {}
    uint64_t GetID() override { return m_owner->id(); }
    uint32_t GetKind() override;
    bool GetProperties(PDFPageAnnotProperties *out) override;
    IPDFAnnot *GetAnnot() override { return new (std::nothrow) EngineAnnot(m_owner); }
    IPDFAnnot *GetGroupAnnot() override;
    IPDFAnnot *GetPopup() override;
    IPDFAnnot *CreatePopup() override;
    IPDFReplyCollection *GetReplies() override;
    bool SetReplies(IPDFReplyCollection *replies) override;
    IPDFReviewCollection *GetReviews() override;
    bool SetReviews(IPDFReviewCollection *reviews) override;
    IPDFPageAnnot *Clone() override { return cloneTo(nullptr); }
    // The copy made in the document of target (null: this element's own).
    IPDFPageAnnot *cloneTo(IPDFDocPage *target);

    const AnnotObjectPtr &owner() const { return m_owner; }
    // What RemoveAnnot took out with the element, in /Annots order.
    std::vector<AnnotObjectPtr> &detached() { return m_detached; }

private:
    AnnotObjectPtr m_owner;
    AnnotObjectPtr m_page;
    std::vector<AnnotObjectPtr> m_detached;
};

class EnginePageAnnots final : public CPdfUnknown<IPDFPageAnnots> {
public:
    explicit EnginePageAnnots(AnnotObjectPtr page) : m_page(std::move(page)) {}
    int32_t GetCount() override;
    IPDFPageAnnot *GetAnnot(int32_t index) override;
    IPDFPageAnnot *CreateAnnot(uint32_t kind) override;
    IPDFPageAnnotCollection *GetAnnots() override;
    int32_t IndexOf(IPDFPageAnnot *annot) override;
    IPDFPageAnnot *AddAnnot(IPDFPageAnnot *annot) override;
    IPDFPageAnnot *InsertAnnot(int32_t index, IPDFPageAnnot *annot) override;
    bool RemoveAnnot(IPDFPageAnnot *annot) override;
    bool RemoveAll() override;

    // The entries of /Annots that are elements (borrowed; locked).
    static std::vector<pdf_obj *> elements(fz_context *ctx, pdf_obj *annots);

private:
    IPDFPageAnnot *newPlacement(int32_t index, IPDFPageAnnot *annot);
    AnnotObjectPtr m_page;
};

// The page dictionary of a current engine page; null (last error set) otherwise.
AnnotObjectPtr pageObjectOf(IPDFDocPage *page);

} // namespace nsVellum::engine
