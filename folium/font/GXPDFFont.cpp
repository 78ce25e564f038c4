#include "GXPDFFont.h"

#include "GXPDFString.h"

#include <vellum/Ref.h>
#include <vellum/Strings.h>

using nsVellum::Ref;

QString GXPDFFont::fontName() const
{
    return font() ? GXPDFString::adoptedText(font()->GetFontName(nullptr, nullptr)) : QString();
}

bool GXPDFFont::isBold() const
{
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

void GXPDFFont::charToBufCharCode(char *buffer, quint32 code) const
{
    if (font())
        font()->CharToBuf(buffer, code);
}

QString GXPDFFont::appendCharCharCode(const QString &string, quint32 code) const
{
    auto s = GXPDFString::string(string);
    if (!font())
        return QString();
    return GXPDFString::adoptedText(font()->AppendChar(s ? s->pdfByteString() : nullptr, code));
}

qint64 GXPDFFont::countChar(const QString &string) const
{
    const QByteArray utf8 = string.toUtf8();
    return font() ? qint64(font()->CountChar(utf8.constData(), size_t(utf8.size()))) : 0;
}

QString GXPDFFont::decodeString(const QString &string) const
{
    const QByteArray utf8 = string.toUtf8();
    return font() ? GXPDFString::adoptedText(font()->DecodeString(utf8.constData(), size_t(utf8.size()))) : QString();
}

QString GXPDFFont::encodeString(const QString &string) const
{
    auto s = GXPDFString::string(string);
    nsVellum::IPDFWideString *w = s ? s->pdfWideString() : nullptr;
    if (!font() || !w)
        return QString();
    return GXPDFString::adoptedText(font()->EncodeString(w->GetBuffer(), w->GetLength()));
}

quint32 GXPDFFont::nextCharOffset(const QString &string, qint64 offset) const
{
    const QByteArray utf8 = string.toUtf8();
    size_t copy = offset < 0 ? 0 : size_t(offset);
    return font() ? font()->NextChar(utf8.constData(), size_t(utf8.size()), &copy) : 0;
}
