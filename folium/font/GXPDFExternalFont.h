#pragma once
// The font program behind a font: names, style flags and glyph metrics.

#include "core/GXPDFObject.h"

#include <vellum/Font.h>

#include <QByteArray>
#include <QRectF>
#include <QString>

#include <memory>

class GXPDFExternalFont : public GXPDFObject {
public:
    explicit GXPDFExternalFont(nsVellum::IFTFont *pdfObject) : GXPDFObject(pdfObject) {}

    using GXPDFObject::pdfObject;
    // The font program in a file; null on failure.
    static std::shared_ptr<GXPDFExternalFont> pdfObject(const QString &path);
    // From the bytes of a font file; the size is not used.
    static std::shared_ptr<GXPDFExternalFont> pdfObjectSize(const QByteArray &data, qint64 size);
    static std::shared_ptr<GXPDFExternalFont> pdfObjectTrueTypeFlagsWeightItalicAngleCharsetVertical(
        const QString &name, bool trueType, qint64 flags, qint64 weight, qint64 italicAngle, qint64 charset,
        bool vertical);

    qint64 ascent() const;
    qint64 descent() const;
    QString faceName() const;
    QString familyName() const;
    QString postScriptName() const;
    // The zero rectangle when the font lacks the glyph.
    QRectF glyphBBox(quint32 glyph) const;
    qint64 glyphWidth(quint32 glyph) const;
    bool isEmbedded() const;
    bool isItalic() const;
    bool isBold() const;
    bool isFixedWidth() const;
    bool isTTFont() const;

private:
    nsVellum::IFTFont *font() const { return pdfObjectAs<nsVellum::IFTFont>(); }
};
