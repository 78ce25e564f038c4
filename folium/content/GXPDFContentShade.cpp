/*
 * Reads and replaces the shading behind a placement, fetching it from the engine anew at each
 * read.
 */
#include "GXPDFContentShade.h"

#include "resources/GXPDFShade.h"

#include <vellum/Ref.h>

quint32 GXPDFContentShade::shadeKind() const
{
    auto shade = nsVellum::Ref<nsVellum::IPDFShade>::adopt(contentShade() ? contentShade()->GetShade() : nullptr);
    return shade ? shade->GetKind() : 0;
}

std::shared_ptr<GXPDFShade> GXPDFContentShade::shade() const
{
    auto shade = nsVellum::Ref<nsVellum::IPDFShade>::adopt(contentShade() ? contentShade()->GetShade() : nullptr);
    return shade ? std::make_shared<GXPDFShade>(shade.get()) : nullptr;
}

void GXPDFContentShade::setShade(const std::shared_ptr<GXPDFShade> &shade)
{
    // The page is flagged only once the engine has accepted the shading; a null one changes
    // nothing.
    if (contentShade() && shade && contentShade()->SetShade(shade->pdfShade()))
        markModified();
}
