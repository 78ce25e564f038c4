/*
 * Builds wrappers around engine font programs from a file, from bytes in memory or from a
 * description, then answers metric, name and style queries by forwarding to the engine. The three
 * factories end in one helper that settles ownership and turns a null engine font into a null
 * result. With no engine font held, queries answer zero, false, a null string or an empty
 * rectangle.
 */
#include "GXPDFExternalFont.h"

#include "values/strings/GXPDFStream.h"
#include "values/strings/GXPDFString.h"

#include <vellum/Ref.h>

using nsVellum::Ref;

namespace {
std::shared_ptr<GXPDFExternalFont> wrap(nsVellum::IFTFont *font)
{
    // Takes over the reference the create call returned and drops it on return, so the wrapper
    // must hold one of its own.
    auto held = Ref<nsVellum::IFTFont>::adopt(font);
    return held ? std::make_shared<GXPDFExternalFont>(held.get()) : nullptr;
}
} // namespace

std::shared_ptr<GXPDFExternalFont> GXPDFExternalFont::pdfObject(const QString &path)
{
    auto stream = GXPDFStream::pdfObjectMode(path, 0);
    return stream ? wrap(CreateFTFontFromStream(stream->pdfObject())) : nullptr;
}

std::shared_ptr<GXPDFExternalFont> GXPDFExternalFont::pdfObjectSize(const QByteArray &data, qint64)
{
    // Only a null array stops here; an empty but non-null one still reaches the engine, with size
    // 0.
    if (data.isNull())
        return nullptr;
    return wrap(CreateFTFontFromMemory(data.constData(), size_t(data.size())));
}

std::shared_ptr<GXPDFExternalFont> GXPDFExternalFont::pdfObjectTrueTypeFlagsWeightItalicAngleCharsetVertical(
    const QString &name, bool trueType, qint64 flags, qint64 weight, qint64 italicAngle, qint64 charset, bool vertical)
{
    // The named local keeps the bytes alive while the engine reads the pointer. The numeric
    // arguments must fit in 32 bits.
    const QByteArray utf8 = name.toUtf8();
    return wrap(CreateFTFontFromDescription(utf8.constData(), trueType ? 1 : 0, int32_t(flags), int32_t(weight),
                                            int32_t(italicAngle), int32_t(charset), vertical ? 1 : 0));
}

qint64 GXPDFExternalFont::ascent() const { return font() ? font()->GetAscent() : 0; }
qint64 GXPDFExternalFont::descent() const { return font() ? font()->GetDescent() : 0; }

QString GXPDFExternalFont::faceName() const
{
    return font() ? GXPDFString::adoptedText(font()->GetFaceName()) : QString();
}

QString GXPDFExternalFont::familyName() const
{
    return font() ? GXPDFString::adoptedText(font()->GetFamilyName()) : QString();
}

QString GXPDFExternalFont::postScriptName() const
{
    return font() ? GXPDFString::adoptedText(font()->GetPostScriptName()) : QString();
}

QRectF GXPDFExternalFont::glyphBBox(quint32 glyph) const
{
    // A box with left 10, bottom -200, right 510, top 700 becomes x 10, y -200, width 500, height
    // 900, so QRectF::top() gives the glyph's bottom edge.
    nsVellum::PDFRectF box;
    if (!font() || !font()->GetGlyphBBox(glyph, &box))
        return QRectF();
    // The program's own space, y up: the rectangle keeps it.
    return QRectF(box.left, box.bottom, box.right - box.left, box.top - box.bottom);
}

qint64 GXPDFExternalFont::glyphWidth(quint32 glyph) const { return font() ? font()->GetGlyphWidth(glyph) : 0; }
bool GXPDFExternalFont::isEmbedded() const { return font() && font()->IsEmbedded(); }
bool GXPDFExternalFont::isItalic() const { return font() && font()->IsItalic(); }
bool GXPDFExternalFont::isBold() const { return font() && font()->IsBold(); }
bool GXPDFExternalFont::isFixedWidth() const { return font() && font()->IsFixedWidth(); }
bool GXPDFExternalFont::isTTFont() const { return font() && font()->IsTTFont(); }
