#pragma once
// A font resource of a document.

#include "GXPDFExternalFont.h"
#include "GXPDFObject.h"

#include <vellum/Font.h>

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
    QString appendCharCharCode(const QString &string, quint32 code) const;
    qint64 countChar(const QString &string) const;
    QString decodeString(const QString &string) const;
    QString encodeString(const QString &string) const;
    // The caller's offset is not changed.
    quint32 nextCharOffset(const QString &string, qint64 offset) const;

private:
    nsVellum::IPDFFont *font() const { return pdfObjectAs<nsVellum::IPDFFont>(); }
};
