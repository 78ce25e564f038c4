#pragma once

#include "Progress.h"

namespace nsVellum {

// The engine's record of an edit, applied and undone on request.
class IPDFReversibleOperation : public IPDFUnknown {
public:
    virtual bool Commit(IPDFProgress *progress) = 0;
    virtual bool Revert(IPDFProgress *progress) = 0;
};

} // namespace nsVellum
