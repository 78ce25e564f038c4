#pragma once
// The engine's page layout, paragraphs, cursor positions and characters
// over the analysis of LayoutAnalysis. Used on one thread at a time (the
// model's editor runs on the main thread).

#include "LayoutAnalysis.h"

#include "vellum/Layout.h"

#include <cmath>
#include <vector>

namespace nsVellum::engine::text {

class EngineChar final : public CPdfUnknown<IPDFChar> {
public:
    EngineChar(ParagraphPtr paragraph, const Glyph &glyph) : m_paragraph(std::move(paragraph)), m_glyph(glyph) {}
    float GetFontSize() override { return m_glyph.size; }
    TPDFQuadrangle<float> GetBound() override;
    TPDFPoint<float> GetOrigin() override { return {m_glyph.origin.x, m_glyph.origin.y}; }
    IPDFWideString *GetUnicode() override;
    bool GetCaretBefore(TPDFPoint<float> *caret, TPDFPoint<float> *ascent, float factor) override;
    bool GetCaretAfter(TPDFPoint<float> *caret, TPDFPoint<float> *ascent, float factor) override;
    int32_t GetRenderMode() override { return m_glyph.render; }
    int32_t GetScriptKind() override { return 0; }
    IPDFByteString *GetFontName() override;

private:
    ParagraphPtr m_paragraph;
    Glyph m_glyph;
};

class EngineCursorPosition final : public CPdfUnknown<IPDFCursorPosition> {
public:
    EngineCursorPosition(ParagraphPtr paragraph, int position)
        : m_paragraph(std::move(paragraph)), m_position(position)
    {
    }
    bool Next() override;
    bool Previous() override;
    bool Move(int32_t code) override;
    bool ToPosition(const TPDFPoint<float> &point) override;
    uint32_t AddChars(uint32_t count) override { return NextChars(count); }
    uint32_t NextChars(uint32_t count) override;
    uint32_t PreviousChars(uint32_t count) override;
    uint32_t DiffChars(IPDFCursorPosition *other) override;
    bool Equals(IPDFCursorPosition *other) override;
    bool LessThan(IPDFCursorPosition *other) override;
    bool Assign(IPDFCursorPosition *other) override;
    IPDFCursorPosition *Clone() override;
    bool IsValid() override { return !m_paragraph->stale && m_position <= m_paragraph->total(); }
    IPDFChar *GetCharBefore() override;
    IPDFChar *GetCharAfter() override;
    float GetLineHeightAndOrigin(TPDFPoint<float> *origin) override;
    bool GetLineCaret(TPDFPoint<float> *caret, TPDFPoint<float> *ascent, float factor) override;

    const ParagraphPtr &paragraph() const { return m_paragraph; }
    int position() const { return m_position; }
    static EngineCursorPosition *from(IPDFCursorPosition *p) { return dynamic_cast<EngineCursorPosition *>(p); }

private:
    ParagraphPtr m_paragraph;
    int m_position;
    float m_keptAlong = NAN; // the caret's place along the line, kept by moves 4 and 5
};

class EngineParagraph final : public CPdfUnknown<IPDFParagraph> {
public:
    explicit EngineParagraph(ParagraphPtr data) : m_data(std::move(data)) {}
    IPDFCursorPosition *GetCursorPosition(const TPDFPoint<float> &point) override;
    IPDFWideString *GetString(IPDFCursorPosition *from, IPDFCursorPosition *to) override;
    IPDFQuadrangleList *GetTextBounds(IPDFCursorPosition *from, IPDFCursorPosition *to) override;
    TPDFQuadrangle<float> GetBound() override;
    TPDFQuadrangle<float> GetContentBound() override { return GetBound(); }
    bool IsVerticalWriting() override { return m_data->vertical; }
    uint32_t GetLineCount() override { return uint32_t(m_data->lines.size()); }
    bool Equals(IPDFParagraph *other) override;
    bool GetAutoReflow() override { return m_data->autoReflow; }
    bool SetAutoReflow(bool on) override
    {
        m_data->autoReflow = on;
        return true;
    }
    bool GetAutoAlign() override { return m_data->autoAlign; }
    bool SetAutoAlign(bool on) override
    {
        m_data->autoAlign = on;
        return true;
    }

private:
    // Both positions of this paragraph; false otherwise.
    bool range(IPDFCursorPosition *from, IPDFCursorPosition *to, int *a, int *b) const;
    ParagraphPtr m_data;
};

class EnginePageLayout final : public CPdfUnknown<IPDFPageLayout> {
public:
    static EnginePageLayout *create(IPDFDocPage *page);
    ~EnginePageLayout() override;
    bool Initialize(int32_t kind, int32_t reserved, IPDFProgress *progress) override;
    IPDFParagraphList *GetParagraphs() override;

private:
    explicit EnginePageLayout(IPDFDocPage *page);
    IPDFDocPage *m_page;
    bool m_analysed = false;
    std::vector<ParagraphPtr> m_paragraphs;
};

} // namespace nsVellum::engine::text
