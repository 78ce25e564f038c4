/*
 * Reads and writes an annotation's border through the engine's descriptor. Colours cross over by
 * way of the annotsupport helpers, while style and effect are descriptors of their own, adopted on
 * reading and wrapped, or null when the engine has none.
 */
#include "GXPDFBorderDesc.h"

#include "GXPDFAnnotSupport.h"

using nsVellum::Ref;

QColor GXPDFBorderDesc::strokeColor() const { return annotsupport::adoptedColor(pdfBorderDesc()->GetStrokeColor()); }

void GXPDFBorderDesc::setStrokeColor(const QColor &color)
{
    annotsupport::withColor(color, [&](nsVellum::IPDFColor *c) { return pdfBorderDesc()->SetStrokeColor(c); });
}

std::shared_ptr<GXPDFBorderStyleDesc> GXPDFBorderDesc::borderStyleDesc() const
{
    auto desc = Ref<nsVellum::IPDFBorderStyleDesc>::adopt(pdfBorderDesc()->GetBorderStyleDesc());
    return desc ? std::make_shared<GXPDFBorderStyleDesc>(desc.get()) : nullptr;
}

void GXPDFBorderDesc::setBorderStyleDesc(const std::shared_ptr<GXPDFBorderStyleDesc> &desc)
{
    // A null descriptor is ignored and the present style stays, so this setter cannot remove one;
    // setBorderEffectDesc works likewise.
    if (desc)
        pdfBorderDesc()->SetBorderStyleDesc(desc->pdfBorderStyleDesc());
}

std::shared_ptr<GXPDFBorderEffectDesc> GXPDFBorderDesc::borderEffectDesc() const
{
    auto desc = Ref<nsVellum::IPDFBorderEffectDesc>::adopt(pdfBorderDesc()->GetBorderEffectDesc());
    return desc ? std::make_shared<GXPDFBorderEffectDesc>(desc.get()) : nullptr;
}

void GXPDFBorderDesc::setBorderEffectDesc(const std::shared_ptr<GXPDFBorderEffectDesc> &desc)
{
    if (desc)
        pdfBorderDesc()->SetBorderEffectDesc(desc->pdfBorderEffectDesc());
}
