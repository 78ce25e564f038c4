#pragma once
// Copies chosen pages of several documents into one new PDF, with one
// outline item per source.

#include "Progress.h"
#include "Stream.h"
#include "Strings.h"

#include <cstddef>
#include <cstdint>

namespace nsVellum {

class IPDFDocument;

class IPDFDocMerge : public IPDFUnknown {
public:
    // Begins a new merged document that Finish writes onto target (a
    // reference is kept until then). Starting again drops an unfinished merge.
    virtual bool Start(IPDFStream *target) = 0;
    // Appends pages of source: 1-based page numbers in the order given; a
    // count of 0 appends every page. A page number outside the source adds
    // nothing and fails. One outline item titled bookmark (null: the source's
    // title, else "Document n") points at the first page added. The scratch
    // stream is accepted for callers that hand one in; the engine keeps its
    // work in memory and writes nothing there. progress may be null.
    virtual bool Add(IPDFDocument *source, const int32_t *pageNumbers, size_t count, IPDFStream *scratch,
                     IPDFWideString *bookmark, IPDFProgress *progress) = 0;
    // Writes the merged document onto the target and ends the merge.
    virtual bool Finish() = 0;

    // The information entry of the merged document.
    virtual bool SetTitle(IPDFWideString *text) = 0;
    virtual bool SetAuthor(IPDFWideString *text) = 0;
    virtual bool SetSubject(IPDFWideString *text) = 0;
    virtual bool SetKeywords(IPDFWideString *text) = 0;
    virtual bool SetCreator(IPDFWideString *text) = 0;
    virtual bool SetProducer(IPDFWideString *text) = 0;
    // A date as "YYYY-MM-DD HH:MM:SS +HHMM" (stored as a PDF date) or as a
    // PDF date "D:..."; other text is stored as given.
    virtual bool SetCreationDate(IPDFByteString *text) = 0;
    virtual bool SetModifyDate(IPDFByteString *text) = 0;
};

} // namespace nsVellum
