/*
 * Declares the objects through which an editor reads and changes the text of an analysed page.
 * Layout, paragraph wrappers and cursors share the same paragraph data by shared pointer, while a
 * character carries a copy of its glyph. Places in the text are plain integers that go out of date
 * when the text changes, so a cursor remembers the paragraph's version and IsValid compares it.
 * Edits such as Insert and Remove return an IPDFReversibleOperation and take their places as
 * cursors or cursor lists.
 */
#pragma once
// The engine's page layout, paragraphs, cursor positions and characters
// over the analysis of LayoutAnalysis. Used on one thread at a time (the
// model's editor runs on the main thread).

#include "LayoutAnalysis.h"
#include "ParagraphEdit.h"

#include "vellum/Layout.h"

#include <cmath>
#include <vector>

namespace nsVellum::engine::text {

// A snapshot of one glyph: the getters read the copy, so their answers stay the same when the
// paragraph is edited or analysed again.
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
    int32_t GetScriptKind() override { return m_glyph.scriptKind(); }
    IPDFColor *GetFillColor() override;
    IPDFColor *GetStrokeColor() override;
    IPDFByteString *GetFontName() override;

private:
    ParagraphPtr m_paragraph;
    Glyph m_glyph;
};

// A caret place between 0 and the paragraph's total(). The moves change the object itself, so
// Clone it first to keep the old place.
class EngineCursorPosition final : public CPdfUnknown<IPDFCursorPosition> {
public:
    // The paragraph must not be null. The version is read through the member because the parameter
    // has been moved from by then, which relies on m_paragraph being declared before m_version.
    EngineCursorPosition(ParagraphPtr paragraph, int position)
        : m_paragraph(std::move(paragraph)), m_position(position), m_version(m_paragraph->version)
    {
    }
    bool Next() override;
    bool Previous() override;
    bool Move(int32_t code) override;
    bool ToPosition(const TPDFPoint<float> &point) override;
    // Clamps at the end like NextChars and returns how many places were really passed.
    uint32_t AddChars(uint32_t count) override { return NextChars(count); }
    uint32_t NextChars(uint32_t count) override;
    uint32_t PreviousChars(uint32_t count) override;
    uint32_t DiffChars(IPDFCursorPosition *other) override;
    bool Equals(IPDFCursorPosition *other) override;
    bool LessThan(IPDFCursorPosition *other) override;
    bool Assign(IPDFCursorPosition *other) override;
    IPDFCursorPosition *Clone() override;
    bool IsValid() override
    {
        // A cursor ends in three ways: the layout dropped the paragraph, the version moved on, or
        // the place lies beyond the text. One made at version 3 is invalid once the paragraph is
        // at version 4, even if its place still exists.
        return !m_paragraph->stale && m_version == m_paragraph->version && m_position <= m_paragraph->total();
    }
    IPDFChar *GetCharBefore() override;
    IPDFChar *GetCharAfter() override;
    float GetLineHeightAndOrigin(TPDFPoint<float> *origin) override;
    bool GetLineCaret(TPDFPoint<float> *caret, TPDFPoint<float> *ascent, float factor) override;

    const ParagraphPtr &paragraph() const { return m_paragraph; }
    int position() const { return m_position; }
    // Null for a null pointer and for another implementation of the interface, so one test covers
    // both.
    static EngineCursorPosition *from(IPDFCursorPosition *p) { return dynamic_cast<EngineCursorPosition *>(p); }

private:
    ParagraphPtr m_paragraph;
    int m_position;
    // Taken at construction; stepping or jumping within the paragraph does not renew it.
    uint64_t m_version;
    // NAN stands for "not measured"; it has to be tested with isnan, as NAN equals nothing, not
    // even itself.
    float m_keptAlong = NAN; // the caret's place along the line, kept by moves 4 and 5
};

// A thin handle on shared data. Several handles can stand for one paragraph, a flag set through
// one is seen through the others, and Equals compares the data behind them.
class EngineParagraph final : public CPdfUnknown<IPDFParagraph> {
public:
    explicit EngineParagraph(ParagraphPtr data) : m_data(std::move(data)) {}
    IPDFCursorPosition *GetCursorPosition(const TPDFPoint<float> &point) override;
    IPDFWideString *GetString(IPDFCursorPosition *from, IPDFCursorPosition *to) override;
    IPDFQuadrangleList *GetTextBounds(IPDFCursorPosition *from, IPDFCursorPosition *to) override;
    TPDFQuadrangle<float> GetBound() override;
    TPDFQuadrangle<float> GetContentBound() override;
    bool IsVerticalWriting() override { return m_data->vertical; }
    uint32_t GetLineCount() override { return uint32_t(m_data->lines.size()); }
    bool Equals(IPDFParagraph *other) override;
    bool GetAutoReflow() override { return m_data->autoReflow; }
    bool SetAutoReflow(bool on) override
    {
        // Written straight into the shared data: no reversible operation is made and the version
        // stays, so cursors remain valid.
        m_data->autoReflow = on;
        return true;
    }
    bool GetAutoAlign() override { return m_data->autoAlign; }
    bool SetAutoAlign(bool on) override
    {
        m_data->autoAlign = on;
        return true;
    }

    // Answers with a bool, unlike SetBound, so the caller gets no operation to reverse.
    bool SetFrame(const TPDFQuadrangle<float> &bound) override;
    IPDFBuffer *Serialize() override;
    IPDFReversibleOperation *SetBound(const TPDFQuadrangle<float> &bound) override;
    IPDFReversibleOperation *Insert(IPDFWideString *text, IPDFCursorPosition *position) override;
    IPDFReversibleOperation *Remove(IPDFCursorPositionList *ranges) override;
    IPDFReversibleOperation *SetCharSpace(IPDFCursorPositionList *ranges, float space) override;
    IPDFReversibleOperation *SetWordSpace(IPDFCursorPositionList *ranges, float space) override;
    IPDFReversibleOperation *SetColor(IPDFColor *fill, IPDFColor *stroke, IPDFCursorPositionList *ranges) override;
    IPDFReversibleOperation *SetFont(IPDFFont *font, IPDFCursorPositionList *ranges) override;
    IPDFReversibleOperation *SetFontSize(IPDFCursorPositionList *ranges, float size) override;
    IPDFReversibleOperation *SetFontAndSize(IPDFFont *font, IPDFCursorPositionList *ranges, float size) override;
    IPDFReversibleOperation *SetRenderMode(int32_t mode, IPDFCursorPositionList *ranges) override;
    IPDFReversibleOperation *SetScriptKind(int32_t kind, IPDFCursorPositionList *ranges) override;
    IPDFReversibleOperation *Scale(const TPDFMatrix<float> &matrix, const TPDFPoint<float> &point, float scaleX,
                                   float scaleY) override;
    IPDFReversibleOperation *Translate(const TPDFMatrix<float> &matrix, float x, float y) override;
    IPDFReversibleOperation *Rotate(const TPDFMatrix<float> &matrix, const TPDFPoint<float> &point,
                                    float angle) override;
    IPDFReversibleOperation *BreakLine(IPDFCursorPosition *position) override;
    IPDFReversibleOperation *ReflowFrom(IPDFCursorPosition *position) override;

    const ParagraphPtr &data() const { return m_data; }

private:
    // Both positions of this paragraph; false otherwise.
    bool range(IPDFCursorPosition *from, IPDFCursorPosition *to, int *a, int *b) const;
    // The position's place in this paragraph; -1 for another's or a stale one.
    int placeOf(IPDFCursorPosition *position) const;
    // The list's pairs as ordered ranges of this paragraph; empty when none.
    std::vector<std::pair<int, int>> rangesOf(IPDFCursorPositionList *ranges) const;
    // A change of the style of every glyph in the ranges.
    IPDFReversibleOperation *newRestyled(IPDFCursorPositionList *ranges, bool moves,
                                     const std::function<bool(fz_context *, EditLines &, Glyph &)> &change);
    IPDFReversibleOperation *newTransformed(const fz_matrix &map);
    ParagraphPtr m_data;
};

// Owns the analysis of one page. Initialize may run again, which makes paragraphs handed out
// before stale; GetParagraphs runs it when no analysis has succeeded yet.
class EnginePageLayout final : public CPdfUnknown<IPDFPageLayout> {
public:
    static EnginePageLayout *create(IPDFDocPage *page);
    ~EnginePageLayout() override;
    // Only kind has an effect; reserved and progress are accepted and ignored.
    bool Initialize(int32_t kind, int32_t reserved, IPDFProgress *progress) override;
    IPDFParagraphList *GetParagraphs() override;
    IPDFReversibleOperation *CreateParagraph(IPDFParagraph **paragraph, const TPDFMatrix<float> &matrix,
                                             const TPDFPoint<float> &first, const TPDFPoint<float> &second,
                                             IPDFFont *font, float size, IPDFWideString *text) override;
    IPDFReversibleOperation *RemoveParagraph(IPDFParagraph *paragraph) override;

private:
    // Private, so that layouts come from create, which refuses a null page and one of another
    // engine.
    explicit EnginePageLayout(IPDFDocPage *page);
    IPDFDocPage *m_page;
    // Set by the first successful Initialize and not cleared by a later one that fails, as the
    // former paragraphs then stay in use.
    bool m_analysed = false;
    // Paragraphs point back to this weakly, and Serialize holds it during its call, so it can
    // briefly outlive the layout; that is why it has its own page reference.
    std::shared_ptr<LayoutShared> m_shared;
};

} // namespace nsVellum::engine::text
