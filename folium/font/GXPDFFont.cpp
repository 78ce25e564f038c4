/*
 * Forwards font queries to the engine font and converts text and encoded bytes between Qt types
 * and engine strings. Strings the engine returns are adopted, so their references are released
 * once the content has been copied out. Without an engine font, queries give zero, false or null
 * values.
 */
#include "GXPDFFont.h"

#include "values/strings/GXPDFByteStringImp.h"
#include "values/strings/GXPDFString.h"

#include <vellum/Ref.h>
#include <vellum/Strings.h>

using nsVellum::Ref;

namespace {
// The bytes of an engine byte string, read with their length; null for none.
QByteArray bytesOf(nsVellum::IPDFByteString *s)
{
    if (!s)
        return QByteArray();
    // The explicit length keeps embedded zero bytes: 00 41 stays two bytes. A string without a
    // buffer gives an empty array, distinct from the null one above.
    const char *buffer = s->GetBuffer();
    return buffer ? QByteArray(buffer, qsizetype(s->GetLength())) : QByteArray("");
}
} // namespace

QString GXPDFFont::fontName() const
{
    return font() ? GXPDFString::adoptedText(font()->GetFontName(nullptr, nullptr)) : QString();
}

bool GXPDFFont::isBold() const
{
    // The flag comes back through GetFontName's out parameter; the name returned with it is
    // adopted only to be released at once.
    bool bold = false;
    if (font())
        Ref<nsVellum::IPDFWideString>::adopt(font()->GetFontName(&bold, nullptr));
    return bold;
}

bool GXPDFFont::isItalic() const
{
    bool italic = false;
    if (font())
        Ref<nsVellum::IPDFWideString>::adopt(font()->GetFontName(nullptr, &italic));
    return italic;
}

QString GXPDFFont::baseFont() const { return font() ? GXPDFString::adoptedText(font()->GetBaseFont()) : QString(); }
qint64 GXPDFFont::fontType() const { return font() ? font()->GetFontType() : 0; }
QString GXPDFFont::fontTypeName() const { return font() ? GXPDFString::adoptedText(font()->GetFontTypeName()) : QString(); }

std::shared_ptr<GXPDFExternalFont> GXPDFFont::externalFont() const
{
    // Each call makes a new wrapper, so compare results by their engine object, not by shared
    // pointer.
    auto program = Ref<nsVellum::IFTFont>::adopt(font() ? font()->GetExternalFont() : nullptr);
    return program ? std::make_shared<GXPDFExternalFont>(program.get()) : nullptr;
}

quint32 GXPDFFont::charCodeFromUnicode(quint32 unicode) const
{
    return font() ? font()->CharCodeFromUnicode(unicode) : 0;
}

QString GXPDFFont::unicodeFromCharCode(quint32 code) const
{
    return font() ? GXPDFString::adoptedText(font()->UnicodeFromCharCode(code)) : QString();
}

qint64 GXPDFFont::charSize(quint32 code) const { return font() ? font()->CharSize(code) : 0; }

// No length is passed, so the caller must supply a buffer with room for the whole code. Without a
// font it stays untouched.
void GXPDFFont::charToBufCharCode(char *buffer, quint32 code) const
{
    if (font())
        font()->CharToBuf(buffer, code);
}

QByteArray GXPDFFont::appendCharCharCode(const QByteArray &encoded, quint32 code) const
{
    // The result is null here, not the unchanged input.
    if (!font())
        return QByteArray();
    auto bytes = Ref<nsVellum::IPDFByteString>::adopt(new nsVellum::GXPDFByteStringImp(encoded));
    return bytesOf(Ref<nsVellum::IPDFByteString>::adopt(font()->AppendChar(bytes.get(), code)).get());
}

qint64 GXPDFFont::countChar(const QByteArray &encoded) const
{
    return font() ? qint64(font()->CountChar(encoded.constData(), size_t(encoded.size()))) : 0;
}

QString GXPDFFont::decodeString(const QByteArray &encoded) const
{
    return font() ? GXPDFString::adoptedText(font()->DecodeString(encoded.constData(), size_t(encoded.size())))
                  : QString();
}

QByteArray GXPDFFont::encodeString(const QString &string, char32_t *unencodable) const
{
    if (!font() || string.isNull())
        return QByteArray();
    // Whole code points are passed, so the failure index counts these, not QString units. For "A"
    // followed by U+1F600, the string has three units but the list has two entries, and index 1
    // reports U+1F600.
    const QList<uint> chars = string.toUcs4();
    size_t at = 0;
    auto bytes = Ref<nsVellum::IPDFByteString>::adopt(
        font()->EncodeString(reinterpret_cast<const uint32_t *>(chars.constData()), size_t(chars.size()), &at));
    // Written only when encoding failed at a valid index; callers should preset it to recognise
    // the other cases.
    if (!bytes && unencodable && at < size_t(chars.size()))
        *unencodable = char32_t(chars[qsizetype(at)]);
    return bytesOf(bytes.get());
}

quint32 GXPDFFont::nextCharOffset(const QByteArray &encoded, qint64 offset) const
{
    // A negative offset starts at 0. The engine gets the address of this local, so any new
    // position is dropped and the caller must advance its own offset.
    size_t copy = offset < 0 ? 0 : size_t(offset);
    return font() ? font()->NextChar(encoded.constData(), size_t(encoded.size()), &copy) : 0;
}
