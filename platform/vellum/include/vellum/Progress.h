#pragma once

#include "Unknown.h"

namespace nsVellum {

// Reported to by long operations on the thread that runs them, and polled for
// a pause request.
class IPDFProgress : public IPDFUnknown {
public:
    virtual bool NeedToPauseNow() = 0;
    virtual void SetRange(float minimum, float maximum) = 0;
    virtual void SetPos(float position) = 0;
    // Polled by operations that can stop and leave everything as it was
    // (a save): true ends them with Result::Cancelled.
    virtual bool NeedToCancelNow() { return false; }
};

} // namespace nsVellum
