/*
 * Reads and writes one file specification of the engine and reaches the file content embedded in
 * it. A new specification is created for a document; the accessors start with SPEC_OR, which
 * fetches the engine object and leaves early when there is none. Texts pass through temporary
 * string wrappers in the form the engine call takes, wide or byte. No value is kept here, so a
 * getter reports the engine's present state.
 */
#include "GXPDFFileSpecification.h"

#include "document/GXPDFDocument.h"
#include "GXPDFEmbeddedFile.h"
#include "values/strings/GXPDFString.h"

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
    // The new engine object arrives with a reference that this local owns and releases on return,
    // after the wrapper has been built over the object.
    auto fileSpec = Ref<nsVellum::IPDFFileSpecification>::adopt(
        nsVellum::CreatePdfFileSpecification(document->pdfDocumentObject()));
    if (!fileSpec) {
        logEngineFailure("CreatePdfFileSpecification");
        return nullptr;
    }
    return std::make_shared<GXPDFFileSpecification>(fileSpec.get());
}

// Declares the local fileSpec for the rest of the method. It expands to several statements, so it
// must stand directly in the method body, not as the sole statement of an if. The void setters
// pass an empty argument, which leaves a plain return.
#define SPEC_OR(fallback)                                                                                    \
    nsVellum::IPDFFileSpecification *fileSpec = pdfFileSpecification();                                          \
    if (!fileSpec)                                                                                               \
        return fallback;

QString GXPDFFileSpecification::localFileName() const
{
    SPEC_OR(QString());
    return GXPDFString::adoptedText(fileSpec->GetLocalFileName());
}

void GXPDFFileSpecification::setLocalFileName(const QString &name)
{
    SPEC_OR();
    auto text = GXPDFString::string(name);
    // The wrapper in text has to live until the setter returns, since the engine receives its raw
    // pointer.
    fileSpec->SetLocalFileName(text ? text->pdfWideString() : nullptr);
}

QString GXPDFFileSpecification::unicodeFileName() const
{
    SPEC_OR(QString());
    return GXPDFString::adoptedText(fileSpec->GetUnicodeFileName());
}

void GXPDFFileSpecification::setUnicodeFileName(const QString &name)
{
    SPEC_OR();
    auto text = GXPDFString::string(name);
    fileSpec->SetUnicodeFileName(text ? text->pdfWideString() : nullptr);
}

QString GXPDFFileSpecification::dosFileName() const
{
    SPEC_OR(QString());
    return GXPDFString::adoptedText(fileSpec->GetDosFileName());
}

void GXPDFFileSpecification::setDosFileName(const QString &name)
{
    SPEC_OR();
    auto text = GXPDFString::string(name);
    // The DOS, Mac and Unix names go in as byte strings, while the local name, the Unicode name
    // and the description go in as wide strings.
    fileSpec->SetDosFileName(text ? text->pdfByteString() : nullptr);
}

QString GXPDFFileSpecification::macFileName() const
{
    SPEC_OR(QString());
    return GXPDFString::adoptedText(fileSpec->GetMacFileName());
}

void GXPDFFileSpecification::setMacFileName(const QString &name)
{
    SPEC_OR();
    auto text = GXPDFString::string(name);
    fileSpec->SetMacFileName(text ? text->pdfByteString() : nullptr);
}

QString GXPDFFileSpecification::unixFileName() const
{
    SPEC_OR(QString());
    return GXPDFString::adoptedText(fileSpec->GetUnixFileName());
}

void GXPDFFileSpecification::setUnixFileName(const QString &name)
{
    SPEC_OR();
    auto text = GXPDFString::string(name);
    fileSpec->SetUnixFileName(text ? text->pdfByteString() : nullptr);
}

QString GXPDFFileSpecification::descText() const
{
    SPEC_OR(QString());
    return GXPDFString::adoptedText(fileSpec->GetDescription());
}

void GXPDFFileSpecification::setDescText(const QString &text)
{
    SPEC_OR();
    auto s = GXPDFString::string(text);
    fileSpec->SetDescription(s ? s->pdfWideString() : nullptr);
}

bool GXPDFFileSpecification::fileVolatile() const
{
    SPEC_OR(false);
    return fileSpec->GetVolatile();
}

void GXPDFFileSpecification::setFileVolatile(bool isVolatile)
{
    SPEC_OR();
    fileSpec->SetVolatile(isVolatile);
}

std::optional<QList<QByteArray>> GXPDFFileSpecification::fileID() const
{
    SPEC_OR(std::nullopt);
    uint8_t first[16] = {};
    uint8_t second[16] = {};
    if (!fileSpec->GetFileID(first, second))
        return std::nullopt;
    // Given a length, the constructor copies exactly 16 bytes, so the result outlives the stack
    // buffers and a zero byte inside an identifier does not cut it short.
    return QList<QByteArray>{QByteArray(reinterpret_cast<const char *>(first), 16),
                             QByteArray(reinterpret_cast<const char *>(second), 16)};
}

// The list size is tested before the entries, because indexing a missing second entry would be out
// of range.
bool GXPDFFileSpecification::setFileID(const QList<QByteArray> &fileID)
{
    SPEC_OR(false);
    // Copying 16 bytes out of a shorter value would read past its end.
    if (fileID.size() < 2 || fileID[0].size() < 16 || fileID[1].size() < 16)
        return false;
    uint8_t first[16];
    uint8_t second[16];
    // A 20-byte value contributes only its first 16 bytes, and list entries after the second are
    // ignored.
    std::memcpy(first, fileID[0].constData(), 16);
    std::memcpy(second, fileID[1].constData(), 16);
    return fileSpec->SetFileID(first, second);
}

bool GXPDFFileSpecification::clearFileID()
{
    SPEC_OR(false);
    return fileSpec->ClearFileID();
}

std::shared_ptr<GXPDFEmbeddedFile> GXPDFFileSpecification::embeddedFile() const
{
    SPEC_OR(nullptr);
    // The raw pointer is not adopted, so it is treated as borrowed from the specification. Each
    // successful call builds a new wrapper.
    nsVellum::IPDFEmbeddedFile *file = fileSpec->GetEmbeddedFile();
    return file ? std::make_shared<GXPDFEmbeddedFile>(file) : nullptr;
}

std::shared_ptr<GXPDFEmbeddedFile> GXPDFFileSpecification::newEmbeddedFile()
{
    SPEC_OR(nullptr);
    nsVellum::IPDFEmbeddedFile *file = fileSpec->NewEmbeddedFile();
    return file ? std::make_shared<GXPDFEmbeddedFile>(file) : nullptr;
}
