/*
 * Wraps an engine colour space and answers its kind and component count, both 0 when there is no
 * engine space.
 */
#include "GXPDFColorSpace.h"

#include "GXPDFColorSpaceImp.h"

#include <vellum/Ref.h>

using namespace nsVellum;

GXPDFColorSpace::GXPDFColorSpace(IPDFColorSpace *pdfObject)
    : GXPDFObject(pdfObject)
{
}

std::shared_ptr<GXPDFColorSpace> GXPDFColorSpace::pdfObject(int kind)
{
    auto imp = Ref<IPDFColorSpace>::adopt(new GXPDFColorSpaceImp(kind));
    return std::make_shared<GXPDFColorSpace>(imp.get());
}

int GXPDFColorSpace::kind() const
{
    return pdfColorSpace() ? pdfColorSpace()->GetKind() : 0;
}

int GXPDFColorSpace::componentCount() const
{
    return pdfColorSpace() ? pdfColorSpace()->GetComponentCount() : 0;
}

std::optional<GXPDFColorSpace::DeviceColorSpace> GXPDFColorSpace::colorSpace() const
{
    switch (kind()) {
    case DeviceGray: return DeviceGray;
    case DeviceRGB: return DeviceRGB;
    case DeviceCMYK: return DeviceCMYK;
    // Kind 0, the answer without an engine space, ends here too, so the result is empty rather
    // than a device space.
    default: return std::nullopt;
    }
}
