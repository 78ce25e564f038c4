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
#include "Strings.h"
#include "Types.h"
#include "Unknown.h"

#include <cstdint>

namespace nsVellum {

class IPDFDocPage;
class IPDFProgress;
class IPDFCursorPosition;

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
};

// The page's text layout (new reference); null (last error set) for a page
// that is not the engine's own.
VELLUM_EXPORT IPDFPageLayout *GetPdfPageLayout(IPDFDocPage *page);

} // namespace nsVellum
