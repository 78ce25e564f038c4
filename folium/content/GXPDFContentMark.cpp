/*
 * Tags a mark with an artifact property made on the spot from its kind; without an engine mark the
 * answer is false.
 */
#include "GXPDFContentMark.h"

#include "GXPDFContentMarkPropertyImp.h"

#include <vellum/Ref.h>

bool GXPDFContentMark::addPropertyKind(const QByteArray &tag, quint32 kind)
{
    if (!mark())
        return false;
    auto property = nsVellum::Ref<nsVellum::GXPDFContentMarkPropertyImp>::adopt(
        new nsVellum::GXPDFContentMarkPropertyImp(kind));
    return mark()->AddProperty(tag.constData(), property.get());
}
