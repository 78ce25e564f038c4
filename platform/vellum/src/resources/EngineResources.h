#pragma once
// The document's resources: fonts, images, forms; creation of actions and
// file specifications.

#include "core/DocHandle.h"
#include "document/EngineDocument.h"

#include "vellum/Font.h"
#include "vellum/Resources.h"

namespace nsVellum::engine {

class EngineFontResources final : public CPdfUnknown<IPDFFontResources> {
public:
    explicit EngineFontResources(DocHandlePtr doc) : m_doc(std::move(doc)) {}

    IPDFFont *AddStandardFont(int32_t index, int32_t encoding) override;
    IPDFFont *AddLocalFont(const char *familyName, int32_t weight, int32_t italic, int32_t vertical) override;
    IPDFFont *AddFont(IFTFont *font, int32_t charset, int32_t vertical) override;
    int32_t GetCount() override;
    IPDFFont *GetFont(int32_t index) override;
    bool RemoveAt(int32_t index) override;
    bool SubsetFonts() override;
    bool RestoreFonts() override;

    // The standard font names by engine index.
    static const char *standardFontName(int32_t index);

private:
    // Embeds the program as a Type0 font; locked.
    IPDFFont *newProgramFont(fz_context *ctx, fz_font *font, bool vertical);
    // The ToUnicode of a font MuPDF just added, with its mappings beyond the
    // basic plane made readable (font/SupplementaryToUnicode.h).
    static void repairToUnicode(fz_context *ctx, pdf_document *pdf, pdf_obj *fontDict);
    std::vector<int> fontObjects(fz_context *ctx);
    // An unembedded simple font of that name in WinAnsi that the document
    // has already; 0 when none. Locked.
    int existingStandardFont(fz_context *ctx, const char *name);

    DocHandlePtr m_doc;
};

class EngineImageResources final : public CPdfUnknown<IPDFImageResources> {
public:
    explicit EngineImageResources(DocHandlePtr doc) : m_doc(std::move(doc)) {}

    IPDFImage *AddImage(uint32_t kind, int32_t colorSpace, IPDFStream *data, uint32_t width, uint32_t height) override;
    int32_t GetCount() override;
    IPDFImage *GetImage(int32_t index) override;
    bool RemoveAt(int32_t index) override;

private:
    std::vector<int> imageObjects(fz_context *ctx);

    DocHandlePtr m_doc;
};

class EngineDocResources final : public CPdfUnknown<IPDFDocResources> {
public:
    explicit EngineDocResources(DocHandlePtr doc) : m_doc(std::move(doc)) {}

    IPDFForm *AddForm(const PDFRectF &box) override;
    IPDFFileSpecification *CreateFileAttachment() override;
    IPDFAction *CreateAction(uint32_t kind) override;
    IPDFFontResources *GetFontResources() override;
    IPDFImageResources *GetImageResources() override;
    IPDFAPDefaultStyleUtility *GetAPDefaultStyleUtility() override;
    IPDFReviewFactory *GetReviewFactory() override;
    bool HoldFormRelease(bool hold) override;

    // The document these resources belong to.
    const DocHandlePtr &resourceDoc() const { return m_doc; }

private:
    DocHandlePtr m_doc;
};

// Subsetting of embedded programs (FontSubset.cpp); locked, may not throw.
bool subsetEmbeddedPrograms(fz_context *ctx, DocHandle &doc);
bool restoreEmbeddedPrograms(fz_context *ctx, DocHandle &doc);

} // namespace nsVellum::engine
