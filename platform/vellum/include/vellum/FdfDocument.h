#pragma once
// A form data file (FDF): PDF object syntax with an "%FDF-" header.

#include "Stream.h"
#include "Unknown.h"

namespace nsVellum {

class IFDFDocument : public IPDFUnknown {
public:
    // Reads the form data from the stream; false when it holds no FDF.
    virtual bool Open(IPDFStream *stream) = 0;
    // Writes the form data onto the stream; false when nothing is open.
    virtual bool SaveAs(IPDFStream *stream) = 0;
    // Drops the form data; false when nothing was open.
    virtual bool Close() = 0;
};

} // namespace nsVellum
