#pragma once
// A place in a document: an explicit view of a page, or a name that the
// document resolves to one.

#include "Strings.h"
#include "Unknown.h"

#include <cstdint>

namespace nsVellum {

class IPDFDestination : public IPDFUnknown {
public:
    // Codes of the view.
    enum DestinationType : int32_t {
        DestUnknown = 0, // no explicit view (an unresolved name)
        DestXYZ = 1,     // left, top, zoom
        DestFit = 2,
        DestFitH = 3,    // top
        DestFitV = 4,    // left
        DestFitR = 5,    // left, bottom, right, top
        DestFitB = 6,
        DestFitBH = 7,   // top
        DestFitBV = 8,   // left
    };

    // The explicit record, passed by value. pageNumber counts from 1; 0 means
    // no page. Coordinates in PDF points; zoom 1.0 is 100 %, 0 keeps the zoom.
    struct PDFDestination {
        int32_t type = 0;
        uint64_t pageNumber = 0;
        float left = 0;
        float top = 0;
        float right = 0;
        float bottom = 0;
        float zoom = 0;
    };

    // The record; for a named destination read from a document, the view the
    // name resolves to (page 0 when it resolves to nothing).
    virtual PDFDestination GetPdfDestination() = 0;
    // The name (UTF-8, one reference for the caller); null for an explicit destination.
    virtual IPDFByteString *GetName() = 0;
};

} // namespace nsVellum
