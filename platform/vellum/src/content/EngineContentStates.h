/*
 * Gives callers typed access to the graphics, stroke, text, clip and mark data of a content item.
 * The views hold no copy of the plain values: inline getters read through m_item at the time of
 * the call, so an edit made through one handle shows up in the others over the same item. Those
 * getters take no lock themselves. The clip view differs in also keeping lists of paths and texts,
 * and the mark view reads the item's marks instead of its graphics state.
 */
#pragma once
// Views on the state of one content item; setters edit the item.

#include "EngineContentObject.h"

#include "vellum/Strings.h"

namespace nsVellum::engine::content {

// Fill and stroke accessors come in pairs that share one helper each, with a flag choosing the
// side: false is fill, true is stroke.
class EngineGraphicsState final : public CPdfUnknown<IPDFGraphicsState>, public ContentHandle {
public:
    using ContentHandle::ContentHandle;
    IPDFStrokeState *GetStrokeState() override;
    bool SetStrokeState(IPDFStrokeState *state) override;
    IPDFContentClip *GetContentClip() override;
    bool SetContentClip(IPDFContentClip *clip) override;
    IPDFColor *GetFillColor() override { return newStateColor(false); }
    bool SetFillColor(IPDFColor *color) override { return setColor(color, false); }
    IPDFColor *GetStrokeColor() override { return newStateColor(true); }
    bool SetStrokeColor(IPDFColor *color) override { return setColor(color, true); }
    float GetFillAlpha() override { return m_item->gs->fillAlpha; }
    bool SetFillAlpha(float alpha) override { return setAlpha(alpha, false); }
    float GetStrokeAlpha() override { return m_item->gs->strokeAlpha; }
    bool SetStrokeAlpha(float alpha) override { return setAlpha(alpha, true); }
    TPDFMatrix<float> GetMatrix() override;
    bool SetMatrix(const TPDFMatrix<float> &matrix) override;

private:
    // Private, so code outside cannot delete a view directly or put one on the stack.
    ~EngineGraphicsState() override = default;
    IPDFColor *newStateColor(bool stroke);
    bool setColor(IPDFColor *color, bool stroke);
    bool setAlpha(float alpha, bool stroke);
};

class EngineStrokeState final : public CPdfUnknown<IPDFStrokeState>, public ContentHandle {
public:
    using ContentHandle::ContentHandle;
    float GetLineWidth() override { return m_item->gs->line.width; }
    bool SetLineWidth(float width) override;
    float GetMiterLimit() override { return m_item->gs->line.miter; }
    uint32_t GetLineCap() override { return uint32_t(m_item->gs->line.cap); }
    uint32_t GetLineJoin() override { return uint32_t(m_item->gs->line.join); }
    float GetDashPhase() override { return m_item->gs->line.phase; }
    // The valid indexes for GetDashValue run from 0 to one less than this; 0 means a solid line
    // with no dash array.
    uint32_t GetDashLength() override { return uint32_t(m_item->gs->line.dash.size()); }
    float GetDashValue(uint32_t index) override;
    bool SetDash(const float *values, uint32_t count, float phase) override;

private:
    ~EngineStrokeState() override = default;
};

class EngineTextState final : public CPdfUnknown<IPDFTextState>, public ContentHandle {
public:
    using ContentHandle::ContentHandle;
    float GetCharSpace() override { return m_item->gs->text.charSpace; }
    float GetWordSpace() override { return m_item->gs->text.wordSpace; }
    float GetFontSize() override { return m_item->gs->text.size; }
    float GetRise() override { return m_item->gs->text.rise; }
    float GetHorizontalScale() override { return m_item->gs->text.scale; }
    uint32_t GetRenderingMode() override { return uint32_t(m_item->gs->text.render); }
    IPDFByteString *GetFontName() override;
    TPDFMatrix<float> GetTextMatrix() override;

private:
    ~EngineTextState() override = default;
};

class EngineContentClip final : public CPdfUnknown<IPDFContentClip>, public ContentHandle {
public:
    EngineContentClip(OwnerPtr owner, ItemPtr item);
    uint32_t GetPathCount() override { return uint32_t(m_paths.size()); }
    IPDFPath *GetPath(uint32_t index) override;
    bool IsPathEvenOdd(uint32_t index) override;
    uint32_t GetTextCount() override { return uint32_t(m_texts.size()); }
    IPDFContentText *GetText(uint32_t index) override;
    // The reference points into the item's current state, so copy the shared pointer before
    // anything replaces that state.
    const std::shared_ptr<const ClipNode> &clip() const { return m_item->gs->clip; }

private:
    ~EngineContentClip() override = default;
    // Plain pointers that own nothing: the clip nodes must be kept alive elsewhere for as long as
    // this view uses them.
    std::vector<const ClipNode *> m_paths;
    // Shared ownership, unlike m_paths, so the text items stay alive with the view.
    std::vector<std::shared_ptr<const ContentItem>> m_texts;
};

class EngineContentMark final : public CPdfUnknown<IPDFContentMark>, public ContentHandle {
public:
    using ContentHandle::ContentHandle;
    // An item outside marked content may have no mark list at all, which counts as 0.
    uint32_t GetCount() override { return m_item->marks ? uint32_t(m_item->marks->size()) : 0; }
    IPDFByteString *GetTag(uint32_t index) override;
    int32_t GetMCID() override;
    uint32_t FindProperty(const char *tag) override;
    bool AddProperty(const char *tag, IPDFContentMarkPropertyForArtifact *property) override;
    bool RemoveLast() override;
    // The type and subtype pairs here are the same ones EngineGraphics passes to decoration() when
    // it begins such content. Change both sides together, or content drawn there is no longer
    // recognised here.
    bool IsWatermark() override { return isDecoration("Pagination", "Watermark"); }
    // Background has no subtype, hence the null.
    bool IsBackground() override { return isDecoration("Background", nullptr); }
    bool IsBatesNumber() override { return isDecoration("Pagination", "Bates"); }
    bool IsHeader() override { return isDecoration("Pagination", "Header"); }
    bool IsFooter() override { return isDecoration("Pagination", "Footer"); }
    bool IsWaister() override { return isDecoration("Pagination", "Waister"); }

private:
    ~EngineContentMark() override = default;
    bool isDecoration(const char *type, const char *subtype);
};

// The properties written for a decoration's marked content.
pdf_obj *decorationProperties(fz_context *ctx, pdf_document *doc, const char *type, const char *subtype);

} // namespace nsVellum::engine::content
