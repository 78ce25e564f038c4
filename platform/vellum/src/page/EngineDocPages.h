#pragma once
// The page list of an engine document.

#include "document/EngineDocPart.h"

#include "vellum/DocPages.h"

namespace nsVellum::engine {

class EngineDocPages final : public EngineDocPart<IPDFDocPages> {
public:
    // A new handle (one reference for the caller); the document is retained.
    static EngineDocPages *create(EngineDocument *document);

    int32_t GetPageCount() override;
    int32_t GetPageShapes(int32_t first, int32_t count, PDFPageShape *shapes) override;
    IPDFDocPage *GetPage(int32_t index) override;
    int32_t IndexOfPage(IPDFDocPage *page) override;
    IPDFDocPage *CreatePage(int32_t index) override;
    IPDFDocPage *InsertPage(int32_t index, IPDFDocPage *source) override;
    bool InsertPages(int32_t index, IPDFDocPages *source, const int32_t *sourceIndexes, size_t count) override;
    bool RemovePage(IPDFDocPage *page) override;
    bool MovePage(IPDFDocPage *page, int32_t newIndex) override;
    bool SwapPages(IPDFDocPage *page1, IPDFDocPage *page2) override;

    EngineDocument *document() const { return m_document; }

private:
    explicit EngineDocPages(EngineDocument *document);
    ~EngineDocPages() override;
    // Index of a page handle of this document, -1 otherwise (lock held).
    int indexOf(fz_context *ctx, IPDFDocPage *page);
};

} // namespace nsVellum::engine
