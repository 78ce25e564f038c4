#include "GXPDFContentShade.h"

#include <vellum/Ref.h>

quint32 GXPDFContentShade::shadeKind() const
{
    auto shade = nsVellum::Ref<nsVellum::IPDFShade>::adopt(contentShade() ? contentShade()->GetShade() : nullptr);
    return shade ? shade->GetKind() : 0;
}
