#pragma once

#include "Unknown.h"

namespace nsVellum {

// Kinds: 1 device gray, 2 device RGB, 3 device CMYK; engine spaces may answer
// other kinds (calibrated, ICC, Lab, indexed, separation ...).
class IPDFColorSpace : public IPDFUnknown {
public:
    virtual int GetKind() = 0;
    virtual int GetComponentCount() = 0;
    // Converts components of `source` into this space.
    virtual bool ConvertFrom(IPDFColorSpace *source, const float *sourceComponents, float *result) = 0;
    // Converts components of this space into `target`.
    virtual bool Convert(const float *components, IPDFColorSpace *target, float *result) = 0;
};

class IPDFColor : public IPDFUnknown {
public:
    virtual IPDFColorSpace *GetColorSpace() = 0;
    virtual IPDFColor *Clone() = 0;
    virtual int GetComponentCount() = 0;
    virtual bool GetComponents(float *components) = 0;
};

} // namespace nsVellum
