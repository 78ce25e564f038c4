#include "GXPDFFileSpecification.h"

#include "GXPDFDocument.h"
#include "GXPDFEmbeddedFile.h"
#include "GXPDFString.h"

#include <vellum/Ref.h>

#include <cstring>

using nsVellum::Ref;

GXPDFFileSpecification::GXPDFFileSpecification(nsVellum::IPDFFileSpecification *pdfObject)
    : GXPDFIdentity(pdfObject)
{
}

std::shared_ptr<GXPDFFileSpecification> GXPDFFileSpecification::pdfObject(GXPDFDocument *document)
{
    if (!document)
        return nullptr;
    auto spec = Ref<nsVellum::IPDFFileSpecification>::adopt(
        nsVellum::CreatePdfFileSpecification(document->pdfDocumentObject()));
    if (!spec) {
        logEngineFailure("CreatePdfFileSpecification");
        return nullptr;
    }
    return std::make_shared<GXPDFFileSpecification>(spec.get());
}

#define SPEC_OR(fallback)                                                                                    \
    nsVellum::IPDFFileSpecification *spec = pdfFileSpecification();                                          \
    if (!spec)                                                                                               \
        return fallback;

QString GXPDFFileSpecification::localFileName() const
{
    SPEC_OR(QString());
    return GXPDFString::adoptedText(spec->GetLocalFileName());
}

void GXPDFFileSpecification::setLocalFileName(const QString &name)
{
    SPEC_OR();
    auto text = GXPDFString::string(name);
    spec->SetLocalFileName(text ? text->pdfWideString() : nullptr);
}

QString GXPDFFileSpecification::unicodeFileName() const
{
    SPEC_OR(QString());
    return GXPDFString::adoptedText(spec->GetUnicodeFileName());
}

void GXPDFFileSpecification::setUnicodeFileName(const QString &name)
{
    SPEC_OR();
    auto text = GXPDFString::string(name);
    spec->SetUnicodeFileName(text ? text->pdfWideString() : nullptr);
}

QString GXPDFFileSpecification::dosFileName() const
{
    SPEC_OR(QString());
    return GXPDFString::adoptedText(spec->GetDosFileName());
}

void GXPDFFileSpecification::setDosFileName(const QString &name)
{
    SPEC_OR();
    auto text = GXPDFString::string(name);
    spec->SetDosFileName(text ? text->pdfByteString() : nullptr);
}

QString GXPDFFileSpecification::macFileName() const
{
    SPEC_OR(QString());
    return GXPDFString::adoptedText(spec->GetMacFileName());
}

void GXPDFFileSpecification::setMacFileName(const QString &name)
{
    SPEC_OR();
    auto text = GXPDFString::string(name);
    spec->SetMacFileName(text ? text->pdfByteString() : nullptr);
}

QString GXPDFFileSpecification::unixFileName() const
{
    SPEC_OR(QString());
    return GXPDFString::adoptedText(spec->GetUnixFileName());
}

void GXPDFFileSpecification::setUnixFileName(const QString &name)
{
    SPEC_OR();
    auto text = GXPDFString::string(name);
    spec->SetUnixFileName(text ? text->pdfByteString() : nullptr);
}

QString GXPDFFileSpecification::descText() const
{
    SPEC_OR(QString());
    return GXPDFString::adoptedText(spec->GetDescription());
}

void GXPDFFileSpecification::setDescText(const QString &text)
{
    SPEC_OR();
    auto s = GXPDFString::string(text);
    spec->SetDescription(s ? s->pdfWideString() : nullptr);
}

bool GXPDFFileSpecification::fileVolatile() const
{
    SPEC_OR(false);
    return spec->GetVolatile();
}

void GXPDFFileSpecification::setFileVolatile(bool isVolatile)
{
    SPEC_OR();
    spec->SetVolatile(isVolatile);
}

std::optional<QList<QByteArray>> GXPDFFileSpecification::fileID() const
{
    SPEC_OR(std::nullopt);
    uint8_t first[16] = {};
    uint8_t second[16] = {};
    if (!spec->GetFileID(first, second))
        return std::nullopt;
    return QList<QByteArray>{QByteArray(reinterpret_cast<const char *>(first), 16),
                             QByteArray(reinterpret_cast<const char *>(second), 16)};
}

bool GXPDFFileSpecification::setFileID(const QList<QByteArray> &fileID)
{
    SPEC_OR(false);
    // Copying 16 bytes out of a shorter value would read past its end.
    if (fileID.size() < 2 || fileID[0].size() < 16 || fileID[1].size() < 16)
        return false;
    uint8_t first[16];
    uint8_t second[16];
    std::memcpy(first, fileID[0].constData(), 16);
    std::memcpy(second, fileID[1].constData(), 16);
    return spec->SetFileID(first, second);
}

bool GXPDFFileSpecification::clearFileID()
{
    SPEC_OR(false);
    return spec->ClearFileID();
}

std::shared_ptr<GXPDFEmbeddedFile> GXPDFFileSpecification::embeddedFile() const
{
    SPEC_OR(nullptr);
    nsVellum::IPDFEmbeddedFile *file = spec->GetEmbeddedFile();
    return file ? std::make_shared<GXPDFEmbeddedFile>(file) : nullptr;
}

std::shared_ptr<GXPDFEmbeddedFile> GXPDFFileSpecification::newEmbeddedFile()
{
    SPEC_OR(nullptr);
    nsVellum::IPDFEmbeddedFile *file = spec->NewEmbeddedFile();
    return file ? std::make_shared<GXPDFEmbeddedFile>(file) : nullptr;
}
