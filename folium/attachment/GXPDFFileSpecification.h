#pragma once
// A file specification: a file under several platform names, with a
// description, identifiers and possibly the file's content embedded.

#include "GXPDFIdentity.h"

#include <vellum/FileSpec.h>

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class GXPDFDocument;
class GXPDFEmbeddedFile;

class GXPDFFileSpecification : public GXPDFIdentity {
public:
    explicit GXPDFFileSpecification(nsVellum::IPDFFileSpecification *pdfObject);

    using GXPDFIdentity::pdfObject;
    // A new file specification of the document; null when the engine refuses.
    static std::shared_ptr<GXPDFFileSpecification> pdfObject(GXPDFDocument *document);

    nsVellum::IPDFFileSpecification *pdfFileSpecification() const
    {
        return pdfObjectAs<nsVellum::IPDFFileSpecification>();
    }

    QString localFileName() const;
    void setLocalFileName(const QString &name);
    QString unicodeFileName() const;
    void setUnicodeFileName(const QString &name);
    QString dosFileName() const;
    void setDosFileName(const QString &name);
    QString macFileName() const;
    void setMacFileName(const QString &name);
    QString unixFileName() const;
    void setUnixFileName(const QString &name);
    QString descText() const;
    void setDescText(const QString &text);
    bool fileVolatile() const;
    void setFileVolatile(bool isVolatile);

    // The identifier pair, first first; nullopt without one.
    std::optional<QList<QByteArray>> fileID() const;
    // Hands the first 16 bytes of each of two values to the engine. Fewer
    // than two values, or a value shorter than 16 bytes, is refused (false)
    // and changes nothing.
    bool setFileID(const QList<QByteArray> &fileID);
    bool clearFileID();

    std::shared_ptr<GXPDFEmbeddedFile> embeddedFile() const;
    std::shared_ptr<GXPDFEmbeddedFile> newEmbeddedFile();
};
