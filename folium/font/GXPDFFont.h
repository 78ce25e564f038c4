#pragma once
// A font resource of a document.

#include "GXPDFExternalFont.h"
#include "core/GXPDFObject.h"

#include <vellum/Font.h>

#include <QByteArray>
#include <QString>

#include <memory>

class GXPDFFont : public GXPDFObject {
public:
    explicit GXPDFFont(nsVellum::IPDFFont *pdfObject) : GXPDFObject(pdfObject) {}

    QString fontName() const;
    bool isBold() const;
    bool isItalic() const;
    QString baseFont() const;
    qint64 fontType() const;
    QString fontTypeName() const;
    std::shared_ptr<GXPDFExternalFont> externalFont() const;
    quint32 charCodeFromUnicode(quint32 unicode) const;
    QString unicodeFromCharCode(quint32 code) const;
    qint64 charSize(quint32 code) const;
    void charToBufCharCode(char *buffer, quint32 code) const;
    // Encoded text is bytes with a length: codes of two-byte fonts hold NULs.
    QByteArray appendCharCharCode(const QByteArray &encoded, quint32 code) const;
    qint64 countChar(const QByteArray &encoded) const;
    QString decodeString(const QByteArray &encoded) const;
    // Null when the font cannot show a character of the string; unencodable
    // (when given) then names the first one.
    QByteArray encodeString(const QString &string, char32_t *unencodable = nullptr) const;
    // The caller's offset is not changed.
    quint32 nextCharOffset(const QByteArray &encoded, qint64 offset) const;

private:
    nsVellum::IPDFFont *font() const { return pdfObjectAs<nsVellum::IPDFFont>(); }
};
