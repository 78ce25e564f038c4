/*
 * Describes a device colour space by its kind alone; both conversions refuse and set
 * NotImplemented as the last error.
 */
#include "GXPDFColorSpaceImp.h"

namespace nsVellum {

// A kind such as 0 or 7 is stored as 2 and so counts three components.
GXPDFColorSpaceImp::GXPDFColorSpaceImp(int kind)
    : m_kind(kind == 1 || kind == 3 ? kind : 2)
{
}

int GXPDFColorSpaceImp::GetComponentCount()
{
    switch (m_kind) {
    case 1: return 1;
    case 3: return 4;
    default: return 3;
    }
}

bool GXPDFColorSpaceImp::ConvertFrom(IPDFColorSpace *, const float *, float *)
{
    SetPdfLastError(Result::NotImplemented);
    return false;
}

bool GXPDFColorSpaceImp::Convert(const float *, IPDFColorSpace *, float *)
{
    SetPdfLastError(Result::NotImplemented);
    return false;
}

} // namespace nsVellum
