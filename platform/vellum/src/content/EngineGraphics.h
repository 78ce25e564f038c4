#pragma once
// A content writer of a page or form XObject: each call becomes operators
// written through MuPDF's buffer processor into the content's drawn state,
// which the document's content store keeps per page or form.

#include "ContentStore.h"

#include "core/DocHandle.h"
#include "core/EngineContext.h"

#include "vellum/Content.h"

#include <string>

namespace nsVellum::engine::content {

class EngineGraphics final : public CPdfUnknown<IPDFGraphics> {
public:
    // Retains the document.
    EngineGraphics(DocHandlePtr doc, ContentKey key);

    bool Clear() override;
    bool SaveState() override;
    bool RestoreState() override;
    bool ModifyCTM(float a, float b, float c, float d, float e, float f) override;
    bool ClipRectangle(float x, float y, float width, float height) override;
    bool ClipPath(IPDFPathItems *path) override;
    bool DrawPath(uint32_t mode, IPDFPathItems *path) override;
    bool DrawLine(float x0, float y0, float x1, float y1) override;
    bool DrawRectangle(float x, float y, float width, float height) override;
    bool FillRectangle(float x, float y, float width, float height) override;
    bool DrawImage(IPDFImage *image, float x, float y, float width, float height) override;
    bool DrawForm(IPDFForm *form, const TPDFMatrix<float> &matrix) override;
    bool DrawAnyString(IPDFFont *font, IPDFWideString *text, bool embed, float size, float x, float y) override;
    bool DrawString(IPDFFont *font, IPDFByteString *codes, float size, float x, float y) override;
    bool SetFillColor(uint32_t kind, const float *components, uint32_t count) override;
    bool SetStrokeColor(uint32_t kind, const float *components, uint32_t count) override;
    bool SetAlpha(float fillAlpha, float strokeAlpha) override;
    bool SetBlendMultiply() override;
    bool SetLineWidth(float width) override;
    bool SetLineMiterLimit(float limit) override;
    bool SetLineCapStyle(uint32_t cap) override;
    bool SetLineJoinStyle(uint32_t join) override;
    bool SetLineDash(const float *values, uint32_t count, float phase) override;
    bool MarkedContentBegin(IPDFByteString *tag) override;
    bool MarkedContentEnd() override;
    bool MarkedWatermarkContentBegin() override;
    bool MarkedBackgroundContentBegin() override;
    bool MarkedBatesNumberContentBegin() override;
    bool MarkedHeaderContentBegin() override;
    bool MarkedFooterContentBegin() override;
    bool MarkedWaisterContentBegin() override;
    bool Flush() override;

private:
    ~EngineGraphics() override;

    struct TextRun {
        pdf_obj *font = nullptr; // borrowed from a font handle kept by the caller
        std::string codes;
    };

    bool alive() const { return m_doc->alive(); }
    // Runs body(ctx, proc, drawn) with the document locked and a buffer
    // processor whose output is appended to the drawn operators. body runs
    // inside fz_try: plain locals only.
    template <class Body>
    bool emitOps(Body &&body);
    bool color(bool stroke, uint32_t kind, const float *components, uint32_t count);
    bool decoration(const char *type, const char *subtype);
    bool showRuns(const std::vector<TextRun> &runs, float size, float x, float y);

    DocHandlePtr m_doc;
    EngineDocument *m_document; // the engine document of m_doc
    ContentKey m_key;
};

// Sets the last error and answers false.
inline bool refuseCall(int32_t code)
{
    setLastError(code);
    return false;
}

// The name under which the object is in the resources' dictionary of that
// kind: an existing entry for it, or a fresh one added. May throw (MuPDF).
void resourceName(fz_context *ctx, pdf_obj *resources, pdf_obj *kind, const char *prefix, pdf_obj *object,
                  char *name, size_t capacity);

// The name of an ExtGState of these fill and stroke alphas in the
// resources: one already there, or a new one. May throw (MuPDF).
void multiplyStateName(fz_context *ctx, pdf_document *doc, pdf_obj *resources, char *name, size_t capacity);
void alphaStateName(fz_context *ctx, pdf_document *doc, pdf_obj *resources, float fillAlpha, float strokeAlpha,
                    char *name, size_t capacity);

// The drawn operators with every open sequence closed.
std::string closedOps(const DrawnContent &drawn);

// Writes the page's drawn operators as a stream appended to its content and
// forgets them (lock held). True when nothing failed.
bool flushPage(fz_context *ctx, EngineDocument *document, const ContentKey &key);
// Makes the form's drawn operators its content when something was drawn
// since it last did; *written tells whether it did (lock held).
bool writeDrawnForm(fz_context *ctx, EngineDocument *document, const ContentKey &key, bool *written);

} // namespace nsVellum::engine::content
