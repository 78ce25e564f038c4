/*
 * Asks the engine to pair a string with a font and reads back the font, the source text and the
 * encoded bytes. The static factory builds the pair and wraps it; the getters go through pair()
 * and give a null or empty result when there is none. Strings handed out by the pair are adopted
 * and released when the getter ends, while the font is only lent.
 */
#include "GXPDFFontForString.h"

#include "values/strings/GXPDFString.h"

#include <vellum/Ref.h>
#include <vellum/Strings.h>

using nsVellum::Ref;

std::shared_ptr<GXPDFFontForString> GXPDFFontForString::pdfObject(const std::shared_ptr<GXPDFFont> &font,
                                                                  const QString &string)
{
    auto text = GXPDFString::string(string);
    nsVellum::IPDFWideString *wide = text ? text->pdfWideString() : nullptr;
    auto *engineFont = font ? font->pdfObjectAs<nsVellum::IPDFFont>() : nullptr;
    if (!engineFont || !wide)
        return nullptr;
    // The new pair comes with a reference that adopt takes over. The wrapper made below takes its
    // own, so this one can end on return.
    auto pair = Ref<nsVellum::IFontForString>::adopt(
        CreateFontForString(engineFont, wide->GetBuffer(), wide->GetLength()));
    if (!pair) {
        logEngineFailure("CreateFontForString");
        return nullptr;
    }
    return std::make_shared<GXPDFFontForString>(pair.get());
}

std::shared_ptr<GXPDFFont> GXPDFFontForString::pdfFont() const
{
    // Lent by the engine: the wrapper takes its own reference, nothing is released.
    nsVellum::IPDFFont *font = pair() ? pair()->GetPDFFont() : nullptr;
    return font ? std::make_shared<GXPDFFont>(font) : nullptr;
}

QString GXPDFFontForString::srcString() const
{
    auto held = Ref<nsVellum::IPDFWideString>::adopt(pair() ? pair()->GetSrcString() : nullptr);
    auto s = GXPDFString::wideString(held.get());
    return s ? s->string() : QString();
}

QByteArray GXPDFFontForString::encString() const
{
    auto held = Ref<nsVellum::IPDFByteString>::adopt(pair() ? pair()->GetEncString() : nullptr);
    if (!held)
        return QByteArray();
    // Bytes with their length: codes of two-byte fonts hold NULs.
    const char *buffer = held->GetBuffer();
    // A string without a buffer gives an empty array that is not null, which keeps it apart from
    // the null array for no string at all.
    return buffer ? QByteArray(buffer, qsizetype(held->GetLength())) : QByteArray("");
}
