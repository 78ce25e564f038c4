/*
 * Reads the font and the resource tag of a form font from the engine; a missing engine object
 * gives a null font or a null string.
 */
#include "GXPDFFormFont.h"

#include "font/GXPDFFont.h"
#include "values/strings/GXPDFString.h"

#include <vellum/Ref.h>

std::shared_ptr<GXPDFFont> GXPDFFormFont::font() const
{
    auto engine = nsVellum::Ref<nsVellum::IPDFFont>::adopt(pdfFormFont() ? pdfFormFont()->GetFont() : nullptr);
    return engine ? std::make_shared<GXPDFFont>(engine.get()) : nullptr;
}

QString GXPDFFormFont::nameTag() const
{
    auto tag = nsVellum::Ref<nsVellum::IPDFByteString>::adopt(pdfFormFont() ? pdfFormFont()->GetNameTag() : nullptr);
    // Latin-1 maps each byte to one character, so no tag byte is lost.
    return tag ? QString::fromLatin1(tag->GetBuffer(), qsizetype(tag->GetLength())) : QString();
}
