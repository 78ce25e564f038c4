#pragma once

#include "Unknown.h"

#include <cstddef>
#include <cstdint>

namespace nsVellum {

// UTF-8 text (NUL-terminated buffer) or a raw byte block.
class IPDFByteString : public IPDFUnknown {
public:
    virtual const char *GetBuffer() = 0;
    virtual size_t GetLength() = 0;
};

// UTF-32 little-endian text, 4 bytes a character, no terminator; the length
// counts characters.
class IPDFWideString : public IPDFUnknown {
public:
    virtual const uint32_t *GetBuffer() = 0;
    virtual size_t GetLength() = 0;
};

class IPDFBuffer : public IPDFUnknown {
public:
    virtual const uint8_t *GetBytePtr() = 0;
    virtual size_t Size() = 0;
};

} // namespace nsVellum
