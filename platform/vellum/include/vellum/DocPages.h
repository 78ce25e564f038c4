#pragma once
// The ordered pages of a document.

#include "Export.h"
#include "Types.h"
#include "Unknown.h"

#include <cstddef>
#include <cstdint>

namespace nsVellum {

class IPDFDocPage;

// What a page's size and turn are made of, as its page handle answers them.
struct PDFPageShape {
    PDFRectF mediaBox;
    PDFRectF cropBox;
    int32_t rotation = 0;
};

// The matrix IPDFDocPage::GetDisplayMatrix answers for a page of that shape:
// callers that keep a page's shape need not hold its document to map it.
VELLUM_EXPORT TPDFMatrix<float> GetPdfDisplayMatrixOfShape(const PDFPageShape &shape, int32_t x, int32_t y,
                                                           int32_t width, int32_t height, int32_t rotate);

class IPDFDocPages : public IPDFUnknown {
public:
    virtual int32_t GetPageCount() = 0;
    // The shapes of `count` pages from `first` in one call, without a page
    // handle each (an unreadable page has empty boxes, as its handle
    // answers); answers how many were filled, fewer past the last page or
    // when the page tree cannot be read.
    virtual int32_t GetPageShapes(int32_t first, int32_t count, PDFPageShape *shapes) = 0;
    // The page at a 0-based index (new reference); null when out of range.
    virtual IPDFDocPage *GetPage(int32_t index) = 0;
    // The 0-based index of the page in this document; -1 when not in it.
    virtual int32_t IndexOfPage(IPDFDocPage *page) = 0;
    // A new empty page (US Letter media box until set; call Initialize and
    // set its boxes) inserted at index (-1 or the page count: appended); new
    // reference, null on failure.
    virtual IPDFDocPage *CreatePage(int32_t index) = 0;
    // Inserts a copy of source (a page of any document) at index (-1:
    // appended); answers the new page (new reference), null on failure.
    // The copy has the page's content, resources and boxes, not its annotations.
    virtual IPDFDocPage *InsertPage(int32_t index, IPDFDocPage *source) = 0;
    // Inserts copies of count pages of source (0-based indexes, in that order)
    // at index (-1: appended), sharing copied resources; true on success.
    virtual bool InsertPages(int32_t index, IPDFDocPages *source, const int32_t *sourceIndexes, size_t count) = 0;
    // Removes the page from the document; true on success.
    virtual bool RemovePage(IPDFDocPage *page) = 0;
    // Moves the page so that it ends at newIndex; true on success.
    virtual bool MovePage(IPDFDocPage *page, int32_t newIndex) = 0;
    // Exchanges the positions of two pages; true on success.
    virtual bool SwapPages(IPDFDocPage *page1, IPDFDocPage *page2) = 0;
};

} // namespace nsVellum
