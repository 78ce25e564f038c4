/*
 * Wraps an engine colour and converts between it and QColor. pdfObject builds an engine colour
 * from a valid QColor, and color() goes the other way, reading gray, RGB and CMYK components
 * directly and asking any other colour space to convert to RGB. Grays travel as HSV colours
 * without a hue, the mark isDeviceGray looks for.
 */
#include "GXPDFColor.h"

#include "GXPDFColorImp.h"
#include "GXPDFColorSpaceImp.h"

#include <vellum/Ref.h>

#include <algorithm>
#include <vector>

using namespace nsVellum;

namespace {

// QColor answers an invalid colour for HSV or CMYK parts outside 0 to 1, so components are clamped
// first.
float unit(float v)
{
    return std::clamp(v, 0.0f, 1.0f);
}

} // namespace

GXPDFColor::GXPDFColor(IPDFColor *pdfObject)
    : GXPDFObject(pdfObject)
{
}

std::shared_ptr<GXPDFColor> GXPDFColor::pdfObject(const QColor &color)
{
    if (!color.isValid())
        return nullptr;
    auto imp = Ref<IPDFColor>::adopt(new GXPDFColorImp(color));
    // The local Ref gives up its reference on return, so the wrapper has to hold its own.
    return std::make_shared<GXPDFColor>(imp.get());
}

std::shared_ptr<GXPDFColorSpace> GXPDFColor::colorSpace() const
{
    if (!pdfColor())
        return nullptr;
    auto space = Ref<IPDFColorSpace>::adopt(pdfColor()->GetColorSpace());
    if (!space) {
        logEngineFailure("GetColorSpace");
        return nullptr;
    }
    return std::make_shared<GXPDFColorSpace>(space.get());
}

std::shared_ptr<GXPDFColor> GXPDFColor::clone() const
{
    if (!pdfColor())
        return nullptr;
    auto copy = Ref<IPDFColor>::adopt(pdfColor()->Clone());
    if (!copy) {
        logEngineFailure("Clone");
        return nullptr;
    }
    return std::make_shared<GXPDFColor>(copy.get());
}

QColor GXPDFColor::color() const
{
    IPDFColor *engine = pdfColor();
    if (!engine)
        return QColor();
    const int n = engine->GetComponentCount();
    // The count sizes the buffer that GetComponents fills through a bare pointer, so an
    // implausible one is refused before allocating.
    if (n <= 0 || n > 32)
        return QColor();
    std::vector<float> c(size_t(n), 0.0f);
    if (!engine->GetComponents(c.data()))
        return QColor();
    auto space = Ref<IPDFColorSpace>::adopt(engine->GetColorSpace());
    if (!space)
        return QColor();

    // A kind whose component count doesn't match, such as kind 2 with 4 components, falls through
    // to Convert below.
    const int kind = space->GetKind();
    if (kind == 1 && n == 1)
        return deviceGray(unit(c[0]));
    if (kind == 2 && n == 3)
        return QColor::fromRgbF(unit(c[0]), unit(c[1]), unit(c[2]), 1.0f);
    if (kind == 3 && n == 4)
        return QColor::fromCmykF(unit(c[0]), unit(c[1]), unit(c[2]), unit(c[3]), 1.0f);

    auto rgb = Ref<IPDFColorSpace>::adopt(new GXPDFColorSpaceImp(2));
    float out[3] = {0, 0, 0};
    if (!space->Convert(c.data(), rgb.get(), out)) {
        logEngineFailure("Convert");
        return QColor();
    }
    return QColor::fromRgbF(unit(out[0]), unit(out[1]), unit(out[2]), 1.0f);
}

QColor GXPDFColor::deviceGray(float white, float alpha)
{
    return QColor::fromHsvF(-1.0f, 0.0f, unit(white), unit(alpha));
}

// Tests how the colour is stored, not how it looks: an RGB colour of 128, 128, 128 answers false.
bool GXPDFColor::isDeviceGray(const QColor &color)
{
    return color.spec() == QColor::Hsv && color.hsvHue() == -1;
}
