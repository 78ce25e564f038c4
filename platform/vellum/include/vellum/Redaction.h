#pragma once
// Interfaces of the redaction plug-in.

#include "Unknown.h"

#include <cstdint>

namespace nsVellum {

class IPDFRedaction : public IPDFUnknown {
};

class IPDFRedactionFactory : public IPDFUnknown {
public:
    // A new redaction object (one reference for the caller); sets *code to 0
    // when code is given.
    virtual IPDFRedaction *CreateRedactionObj(int32_t *code) = 0;
};

} // namespace nsVellum
