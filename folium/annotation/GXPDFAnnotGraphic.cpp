#include "GXPDFAnnotGraphic.h"

void GXPDFAnnotGraphic::drawAnnotGraphicStream(const std::shared_ptr<GXPDFPageAnnot> &annot)
{
    (void)annot;
}
