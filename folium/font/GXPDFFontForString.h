#pragma once
// A string paired with a font and the string's encoding in that font.

#include "GXPDFFont.h"
#include "core/GXPDFObject.h"

#include <vellum/Font.h>

#include <QByteArray>
#include <QString>

#include <memory>

class GXPDFFontForString : public GXPDFObject {
public:
    explicit GXPDFFontForString(nsVellum::IFontForString *pdfObject) : GXPDFObject(pdfObject) {}

    using GXPDFObject::pdfObject;
    // The engine's pairing of the string with the font; null for a null font
    // or when the font can encode none of the string.
    static std::shared_ptr<GXPDFFontForString> pdfObject(const std::shared_ptr<GXPDFFont> &font,
                                                         const QString &string);

    // Null when there is none.
    std::shared_ptr<GXPDFFont> pdfFont() const;
    QString srcString() const;
    // The encoded bytes; null when there are none.
    QByteArray encString() const;

private:
    nsVellum::IFontForString *pair() const { return pdfObjectAs<nsVellum::IFontForString>(); }
};
