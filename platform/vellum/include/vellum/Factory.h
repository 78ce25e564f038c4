#pragma once

#include "Unknown.h"

namespace nsVellum {

class IPDFDocument;
class IPDFDocMerge;
class IPDFRender;
class IFDFDocument;
class IPDFTaggedFactory;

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
};

} // namespace nsVellum
