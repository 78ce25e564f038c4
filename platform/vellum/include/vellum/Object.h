#pragma once

#include "Unknown.h"

#include <cstdint>

namespace nsVellum {

// An identified engine object: GetID is the same for every handle of one object.
class IPDFObject : public IPDFUnknown {
public:
    virtual uint64_t GetID() = 0;
};

} // namespace nsVellum
