#pragma once
// A platform colour handed to the engine, without alpha. Device gray (see
// GXPDFColor::deviceGray), RGB and CMYK colours are kept in their own space;
// every other colour (HSV, HSL, extended RGB) is converted to device RGB. An
// invalid colour gives a colour without components or space.

#include "GXPDFColorSpaceImp.h"

#include <vellum/Ref.h>

#include <QColor>

namespace nsVellum {

class GXPDFColorImp final : public CPdfUnknown<IPDFColor> {
public:
    explicit GXPDFColorImp(const QColor &color);

    // With a reference for the caller; null without colour.
    IPDFColorSpace *GetColorSpace() override;
    // A new colour over the same platform colour; null without colour.
    IPDFColor *Clone() override;
    // Components without alpha; -1 without colour.
    int GetComponentCount() override;
    bool GetComponents(float *components) override;

    // The colour as kept (invalid without colour).
    QColor color() const { return m_color; }

private:
    ~GXPDFColorImp() override = default;

    QColor m_color;
    Ref<GXPDFColorSpaceImp> m_space;
};

} // namespace nsVellum
