#pragma once
// The content of an attached file with its parameters; uncached.

#include "GXPDFIdentity.h"

#include <vellum/FileSpec.h>

#include <QByteArray>
#include <QString>

#include <memory>

class GXPDFStream;

class GXPDFEmbeddedFile : public GXPDFIdentity {
public:
    explicit GXPDFEmbeddedFile(nsVellum::IPDFEmbeddedFile *pdfObject);

    nsVellum::IPDFEmbeddedFile *pdfEmbeddedFile() const { return pdfObjectAs<nsVellum::IPDFEmbeddedFile>(); }

    std::shared_ptr<GXPDFStream> pdfStream() const;
    void setPdfStream(const std::shared_ptr<GXPDFStream> &stream);
    int64_t decodedLength() const;
    void setDecodedLength(int64_t length);
    QString subtype() const;
    void setSubtype(const QString &subtype);
    int64_t fileSize() const;
    void setFileSize(int64_t size);
    QString creationDate() const;
    void setCreationDate(const QString &date);
    QString modifiedDate() const;
    void setModifiedDate(const QString &date);
    // The stored bytes (an MD5 digest is binary), null when there are none.
    QByteArray checkSum() const;
    void setCheckSum(const QByteArray &checkSum);
    uint32_t macSubtype() const;
    void setMacSubtype(uint32_t type);
    uint32_t macCreatorSignature() const;
    void setMacCreatorSignature(uint32_t creator);
    std::shared_ptr<GXPDFStream> macResFork() const;
    // Stored as the file's resource fork (null removes it).
    void setMacResFork(const std::shared_ptr<GXPDFStream> &fork);
};
