#pragma once
// A page of an engine document, known by the object number of its page
// dictionary: that number is its identity and survives moves in the tree.

#include "core/DocHandle.h"
#include "document/EngineDocument.h"

#include "vellum/DocPage.h"
#include "vellum/DocPages.h"

namespace nsVellum::engine {

class EngineDocPage final : public CPdfUnknown<IPDFDocPage> {
public:
    // A new handle (one reference for the caller); the document is retained.
    static EngineDocPage *create(EngineDocument *document, int objectNumber);
    // The implementation behind an engine page; null for a foreign one.
    static EngineDocPage *from(IPDFDocPage *page) { return dynamic_cast<EngineDocPage *>(page); }

    uint32_t GetID() override { return uint32_t(m_objectNumber); }
    bool IsCorrupted() override;
    bool Reload() override;
    bool Initialize() override;
    PDFRectF GetMediaBox() override;
    bool SetMediaBox(const PDFRectF &box) override;
    PDFRectF GetCropBox() override;
    bool SetCropBox(const PDFRectF &box) override;
    PDFRectF GetBleedBox() override;
    bool SetBleedBox(const PDFRectF &box) override;
    PDFRectF GetTrimBox() override;
    bool SetTrimBox(const PDFRectF &box) override;
    PDFRectF GetArtBox() override;
    bool SetArtBox(const PDFRectF &box) override;
    int32_t GetRotation() override;
    bool SetRotation(int32_t degrees) override;
    float GetUserUnit() override;
    TPDFSize<float> GetSize() override;
    TPDFMatrix<float> GetDisplayMatrix(int32_t x, int32_t y, int32_t width, int32_t height, int32_t rotate) override;
    IPDFPageFields *GetPageFields() override;
    IPDFContentObjectList *GetContentList() override;
    bool GenerateContent() override;
    bool DropUnusedResources() override;
    bool RemoveThumbnail() override;
    bool OverlayRecognisedPage(IPDFDocPage *recognised) override;

    // ---- for engine code ----
    // The shape of a page dictionary as a handle on it answers it. May throw.
    static PDFPageShape shapeOf(fz_context *ctx, pdf_obj *page);
    EngineDocument *document() const { return m_document; }
    const DocHandlePtr &doc() const { return m_doc; }
    int objectNumber() const { return m_objectNumber; }
    // Whether the handle still belongs to the document's current content.
    bool isCurrent() const { return m_doc->alive(); }
    // The page dictionary (borrowed; valid while the lock is held); null for a
    // stale handle. May throw.
    pdf_obj *pageObject(fz_context *ctx) const;
    // The page's current 0-based index; -1 when it is not in the page tree.
    int index(fz_context *ctx) const;

private:
    EngineDocPage(DocHandlePtr doc, int objectNumber);
    ~EngineDocPage() override = default;
    PDFRectF getBox(int which);
    bool setBox(int which, const PDFRectF &box);

    DocHandlePtr m_doc;
    EngineDocument *m_document; // the engine document of m_doc
    int m_objectNumber;
};

} // namespace nsVellum::engine
