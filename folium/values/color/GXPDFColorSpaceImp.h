#pragma once
// A device colour space handed to the engine by the model: gray (kind 1),
// RGB (kind 2) or CMYK (kind 3). It converts nothing itself.

#include <vellum/Color.h>

namespace nsVellum {

class GXPDFColorSpaceImp final : public CPdfUnknown<IPDFColorSpace> {
public:
    // 1 gives device gray, 3 device CMYK, any other kind device RGB.
    explicit GXPDFColorSpaceImp(int kind);

    int GetKind() override { return m_kind; }
    int GetComponentCount() override;
    // Not offered: answer false.
    bool ConvertFrom(IPDFColorSpace *source, const float *sourceComponents, float *result) override;
    bool Convert(const float *components, IPDFColorSpace *target, float *result) override;

private:
    ~GXPDFColorSpaceImp() override = default;

    int m_kind;
};

} // namespace nsVellum
