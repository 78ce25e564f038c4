#pragma once
// A page's text analysed into paragraphs: glyphs of the page's own text
// objects grouped into lines along their writing direction, lines into
// paragraphs. Points and quadrangles are in PDF page space (y up).
//
// Analysis kinds: 1 every line a paragraph; 2 (and any other) lines joined
// by direction, size, an aligned edge and a spacing of at most about 1.5
// lines. Text of form XObjects and annotation appearances belongs to no
// paragraph.
//
// Move codes of cursor positions: 0 start of line, 1 end of line, 2 first
// position, 3 last position, 4 line above, 5 line below (4 and 5 keep the
// caret's place along the line).

#include "Collection.h"
#include "ReversibleOperation.h"
#include "Strings.h"
#include "Types.h"
#include "Unknown.h"

#include <cstdint>

namespace nsVellum {

class IPDFDocPage;
class IPDFProgress;
class IPDFCursorPosition;
class IPDFColor;
class IPDFFont;

// Ranges of an edit: positions taken in pairs, start and end.
using IPDFCursorPositionList = IPDFReadOnlyCollection<IPDFCursorPosition *>;

class IPDFChar : public IPDFUnknown {
public:
    virtual float GetFontSize() = 0;
    virtual TPDFQuadrangle<float> GetBound() = 0;
    virtual TPDFPoint<float> GetOrigin() = 0;
    virtual IPDFWideString *GetUnicode() = 0;
    // Base point and ascent point of the caret before / after the character.
    virtual bool GetCaretBefore(TPDFPoint<float> *caret, TPDFPoint<float> *ascent, float factor) = 0;
    virtual bool GetCaretAfter(TPDFPoint<float> *caret, TPDFPoint<float> *ascent, float factor) = 0;
    virtual int32_t GetRenderMode() = 0;
    virtual int32_t GetScriptKind() = 0;
    // New references; null when the colour is a pattern.
    virtual IPDFColor *GetFillColor() = 0;
    virtual IPDFColor *GetStrokeColor() = 0;
    // The name of the character's font program (its base font); null when none.
    virtual IPDFByteString *GetFontName() = 0;
};

class IPDFCursorPosition : public IPDFUnknown {
public:
    virtual bool Next() = 0;
    virtual bool Previous() = 0;
    virtual bool Move(int32_t code) = 0;
    virtual bool ToPosition(const TPDFPoint<float> &point) = 0;
    virtual uint32_t AddChars(uint32_t count) = 0;
    virtual uint32_t NextChars(uint32_t count) = 0;
    virtual uint32_t PreviousChars(uint32_t count) = 0;
    virtual uint32_t DiffChars(IPDFCursorPosition *other) = 0;
    virtual bool Equals(IPDFCursorPosition *other) = 0;
    virtual bool LessThan(IPDFCursorPosition *other) = 0;
    virtual bool Assign(IPDFCursorPosition *other) = 0;
    virtual IPDFCursorPosition *Clone() = 0;
    // False once the page's text was analysed again after the position was made.
    virtual bool IsValid() = 0;
    virtual IPDFChar *GetCharBefore() = 0;
    virtual IPDFChar *GetCharAfter() = 0;
    virtual float GetLineHeightAndOrigin(TPDFPoint<float> *origin) = 0;
    virtual bool GetLineCaret(TPDFPoint<float> *caret, TPDFPoint<float> *ascent, float factor) = 0;
};

class IPDFQuadrangleList : public IPDFUnknown {
public:
    virtual uint32_t GetCount() = 0;
    virtual TPDFQuadrangle<float> Get(uint32_t index) = 0;
};

class IPDFParagraph : public IPDFUnknown {
public:
    // The position nearest the point; null when the paragraph has no text.
    virtual IPDFCursorPosition *GetCursorPosition(const TPDFPoint<float> &point) = 0;
    virtual IPDFWideString *GetString(IPDFCursorPosition *from, IPDFCursorPosition *to) = 0;
    // One quadrangle per line between the positions.
    virtual IPDFQuadrangleList *GetTextBounds(IPDFCursorPosition *from, IPDFCursorPosition *to) = 0;
    virtual TPDFQuadrangle<float> GetBound() = 0;
    virtual TPDFQuadrangle<float> GetContentBound() = 0;
    virtual bool IsVerticalWriting() = 0;
    virtual uint32_t GetLineCount() = 0;
    virtual bool Equals(IPDFParagraph *other) = 0;
    virtual bool GetAutoReflow() = 0;
    virtual bool SetAutoReflow(bool on) = 0;
    virtual bool GetAutoAlign() = 0;
    virtual bool SetAutoAlign(bool on) = 0;
    // Sets the bound kept with the paragraph, with no record and no change of text.
    virtual bool SetFrame(const TPDFQuadrangle<float> &bound) = 0;
    // Content-stream operators drawing exactly the paragraph's glyphs (one
    // BT ... ET per run of one style, with the page's font resource names);
    // new reference. Null when the page is gone or changed under the
    // paragraph, or the paragraph is stale.
    virtual IPDFBuffer *Serialize() = 0;

    // Edits. Each lays the text out again from the edit with the fonts'
    // advances (lines it does not reach keep their glyphs' places), writes
    // the paragraph's own text objects again in their place in paint order
    // and answers its undo record (new reference); null when refused, as for
    // an empty range list. Characters a font cannot show are written in a
    // substitute system font. With autoReflow lines wrap to the bound's width.
    // With autoAlign, lines laid out again keep a right-aligned or centred
    // paragraph's edge. Script kinds: 0 normal, 1 superscript, 2 subscript.
    virtual IPDFReversibleOperation *SetBound(const TPDFQuadrangle<float> &bound) = 0;
    virtual IPDFReversibleOperation *Insert(IPDFWideString *text, IPDFCursorPosition *position) = 0;
    virtual IPDFReversibleOperation *Remove(IPDFCursorPositionList *ranges) = 0;
    virtual IPDFReversibleOperation *SetCharSpace(IPDFCursorPositionList *ranges, float space) = 0;
    virtual IPDFReversibleOperation *SetWordSpace(IPDFCursorPositionList *ranges, float space) = 0;
    virtual IPDFReversibleOperation *SetColor(IPDFColor *fill, IPDFColor *stroke, IPDFCursorPositionList *ranges) = 0;
    virtual IPDFReversibleOperation *SetFont(IPDFFont *font, IPDFCursorPositionList *ranges) = 0;
    virtual IPDFReversibleOperation *SetFontSize(IPDFCursorPositionList *ranges, float size) = 0;
    virtual IPDFReversibleOperation *SetFontAndSize(IPDFFont *font, IPDFCursorPositionList *ranges, float size) = 0;
    virtual IPDFReversibleOperation *SetRenderMode(int32_t mode, IPDFCursorPositionList *ranges) = 0;
    virtual IPDFReversibleOperation *SetScriptKind(int32_t kind, IPDFCursorPositionList *ranges) = 0;
    // Scales around the point (page space).
    virtual IPDFReversibleOperation *Scale(const TPDFMatrix<float> &matrix, const TPDFPoint<float> &point, float scaleX,
                                           float scaleY) = 0;
    // Moves by the offset (page space units).
    virtual IPDFReversibleOperation *Translate(const TPDFMatrix<float> &matrix, float x, float y) = 0;
    // Turns by the angle in degrees, counter-clockwise, around the point.
    virtual IPDFReversibleOperation *Rotate(const TPDFMatrix<float> &matrix, const TPDFPoint<float> &point,
                                            float angle) = 0;
    virtual IPDFReversibleOperation *BreakLine(IPDFCursorPosition *position) = 0;
    // Wraps the lines from the position's line on to the bound's width.
    virtual IPDFReversibleOperation *ReflowFrom(IPDFCursorPosition *position) = 0;
};

class IPDFParagraphList : public IPDFUnknown {
public:
    virtual uint32_t GetCount() = 0;
    // New reference; null outside the list.
    virtual IPDFParagraph *Get(uint32_t index) = 0;
};

class IPDFPageLayout : public IPDFUnknown {
public:
    // Analyses the page's text (progress may be null); false when the page
    // cannot be read.
    virtual bool Initialize(int32_t kind, int32_t reserved, IPDFProgress *progress) = 0;
    // The paragraphs of the last analysis, analysing with kind 2 first when
    // none ran; null when the page cannot be read.
    virtual IPDFParagraphList *GetParagraphs() = 0;
    // A new paragraph written with the matrix (its turn) in the rectangle
    // spanned by the two corners, in the font and size; *paragraph receives
    // it (new reference). Answers the undo record; null when refused.
    virtual IPDFReversibleOperation *CreateParagraph(IPDFParagraph **paragraph, const TPDFMatrix<float> &matrix,
                                                     const TPDFPoint<float> &first, const TPDFPoint<float> &second,
                                                     IPDFFont *font, float size, IPDFWideString *text) = 0;
    virtual IPDFReversibleOperation *RemoveParagraph(IPDFParagraph *paragraph) = 0;
};

// The page's text layout (new reference); null (last error set) for a page
// that is not the engine's own.
VELLUM_EXPORT IPDFPageLayout *GetPdfPageLayout(IPDFDocPage *page);

// Whether the page's text may be written vertically: a font of its resources
// (forms, tiling patterns and Type 3 glyphs included) writes vertically, or
// cannot be told apart without loading it. False answers hold without
// analysing the page; true for a page that cannot be read.
VELLUM_EXPORT bool PdfPageMayWriteVertically(IPDFDocPage *page);

} // namespace nsVellum
