#pragma once
// Reading a page's text: search and selection by character index.
//
// Both count the same units: UTF-16 code units of the page's text in reading
// order, with one line-feed unit between two lines. Rectangles are in PDF
// page space (points, y up, unrotated); a run of text gives one rectangle
// per line it covers.

#include "Strings.h"
#include "Types.h"
#include "Unknown.h"

#include <cstdint>

namespace nsVellum {

class IPDFDocPage;

class IPDFTextFinder : public IPDFUnknown {
public:
    // Reads the page's text and sets up a search from the unit `startIndex`.
    // True whenever the text could be read, also when the page has none;
    // false for an empty string or a page that cannot be read.
    virtual bool Start(IPDFWideString *text, int32_t matchCase, int32_t wholeWord, int32_t startIndex) = 0;
    // Moves to the next hit after the current one; false when there is none.
    virtual bool FindNext() = 0;
    // Moves to the hit before the current one; false when there is none.
    virtual bool FindPrevious() = 0;
    // Rectangles of the current hit (0 before the first FindNext).
    virtual int32_t CountRects() = 0;
    virtual PDFRectF GetRect(int32_t index) = 0;
    // Unit index and length of the current hit; -1 and 0 when none.
    virtual int32_t GetCurrentIndex() = 0;
    virtual int32_t GetCurrentLength() = 0;
};

class IPDFTextSelector : public IPDFUnknown {
public:
    virtual int32_t CountChars() = 0;
    // The unit at the index; 0 outside the text.
    virtual uint16_t GetChar(int32_t index) = 0;
    virtual float GetFontSize(int32_t index) = 0;
    // Empty (all zero) for a line feed or an index outside the text.
    virtual PDFRectF GetCharBox(int32_t index) = 0;
    // The character whose box, widened by the tolerances, holds the point;
    // -1 when none.
    virtual int32_t GetCharIndexAtPos(float x, float y, float toleranceX, float toleranceY) = 0;
    // Computes the rectangles of `count` units from `index`; GetRect reads them.
    virtual int32_t CountRects(int32_t index, int32_t count) = 0;
    virtual PDFRectF GetRect(int32_t index) = 0;
    // Null for a range outside the text.
    virtual IPDFWideString *GetText(int32_t index, int32_t count) = 0;
    // Computes the rectangles of the characters whose centre lies inside the
    // rectangle; GetBoundedRect reads them.
    virtual int32_t CountBoundedRects(float left, float bottom, float right, float top) = 0;
    virtual PDFRectF GetBoundedRect(int32_t index) = 0;
    // The text of those characters, lines joined by a line feed; null when
    // the page cannot be read.
    virtual IPDFWideString *GetBoundedText(float left, float bottom, float right, float top) = 0;
};

// The page's finder and selector (new references); each reads the page's
// text again once its content has changed. Null (last error set) for a page
// that is not the engine's own.
VELLUM_EXPORT IPDFTextFinder *GetPdfPageTextFinder(IPDFDocPage *page);
VELLUM_EXPORT IPDFTextSelector *GetPdfPageTextSelector(IPDFDocPage *page);

} // namespace nsVellum
