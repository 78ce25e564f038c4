#pragma once

#include "Unknown.h"

#include <cstddef>
#include <cstdint>

namespace nsVellum {

class IPDFDocument;
class IPDFDocMerge;
class IPDFRender;
class IFDFDocument;
class IPDFTaggedFactory;
class IPDFColorSpace;
class IPDFColor;

// Property of the factory: answers the address of a 32-bit switch that makes
// the engine allocate from the C runtime heap.
// {5F056BB9-01ED-4728-B178-0C0F1483DC51}
inline constexpr IID use_crt_heap_guid = {0x5F056BB9, 0x01ED, 0x4728, {0xB1, 0x78, 0x0C, 0x0F, 0x14, 0x83, 0xDC, 0x51}};

// Each create operation answers a new object (one reference for the caller),
// or null when the engine cannot make one.
class IPDFFactory : public IPDFUnknown {
public:
    virtual IPDFDocument *CreateDocument() = 0;
    virtual IPDFDocMerge *CreateDocMerge() = 0;
    virtual IPDFRender *CreateRender() = 0;
    virtual IFDFDocument *CreateFdfDocument() = 0;
    virtual IPDFTaggedFactory *CreateTaggedFactory() = 0;
    // A colour space of a kind of ColorSpaces.h: DeviceGray, DeviceRGB,
    // DeviceCMYK or Lab; null with InvalidArgument for any other kind.
    virtual IPDFColorSpace *CreateColorSpace(int kind) = 0;
    // An ICC-based space (kind ICCBased) from the bytes of a gray, RGB, CMYK or
    // Lab profile; the bytes are copied. Null with Format for a malformed
    // profile, NotSupported for a profile of another colour space.
    virtual IPDFColorSpace *CreateICCColorSpace(const uint8_t *profile, size_t size) = 0;
    // A colour of `count` components in `space` (lent; the colour keeps its own
    // reference). Null with InvalidArgument when count does not match the space.
    virtual IPDFColor *CreateColor(IPDFColorSpace *space, const float *components, int count) = 0;
};

} // namespace nsVellum
