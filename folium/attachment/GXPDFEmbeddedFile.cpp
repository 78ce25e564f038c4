/*
 * Gives Qt-typed access to an engine embedded file: its data stream, sizes, dates, checksum and
 * Mac fields. Each accessor first fetches the engine object and, without one, returns a neutral
 * value or does nothing, so an empty wrapper can be used like any other. Values are not cached.
 */
#include "GXPDFEmbeddedFile.h"

#include "values/strings/GXPDFByteStringImp.h"
#include "values/strings/GXPDFStream.h"
#include "values/strings/GXPDFString.h"

#include <vellum/Ref.h>

using nsVellum::Ref;

// Declares the local variable file and leaves the function when it is null. Being several
// statements, it must stand directly in the function body and not as the branch of an if. Void
// functions pass an empty argument, which leaves a plain return.
#define FILE_OR(fallback)                                                                                    \
    nsVellum::IPDFEmbeddedFile *file = pdfEmbeddedFile();                                                    \
    if (!file)                                                                                               \
        return fallback;

namespace {

// Consumes the reference returned by the engine and wraps it; null stays null.
std::shared_ptr<GXPDFStream> wrapStream(nsVellum::IPDFStream *s)
{
    auto ref = Ref<nsVellum::IPDFStream>::adopt(s);
    return ref ? std::make_shared<GXPDFStream>(ref.get()) : nullptr;
}

} // namespace

GXPDFEmbeddedFile::GXPDFEmbeddedFile(nsVellum::IPDFEmbeddedFile *pdfObject)
    : GXPDFIdentity(pdfObject)
{
}

std::shared_ptr<GXPDFStream> GXPDFEmbeddedFile::pdfStream() const
{
    FILE_OR(nullptr);
    return wrapStream(file->GetStream());
}

void GXPDFEmbeddedFile::setPdfStream(const std::shared_ptr<GXPDFStream> &stream)
{
    FILE_OR();
    // A null stream is passed on as null. The engine's refusal is logged, as the method itself
    // returns nothing.
    if (!file->SetStream(stream ? stream->pdfObject() : nullptr))
        logEngineFailure("SetStream");
}

int64_t GXPDFEmbeddedFile::decodedLength() const
{
    // Zero also stands for a missing engine object, so it does not prove that the data is empty.
    FILE_OR(0);
    return file->GetDecodedLength();
}

void GXPDFEmbeddedFile::setDecodedLength(int64_t length)
{
    FILE_OR();
    file->SetDecodedLength(length);
}

QString GXPDFEmbeddedFile::subtype() const
{
    FILE_OR(QString());
    return GXPDFString::adoptedText(file->GetSubtype());
}

void GXPDFEmbeddedFile::setSubtype(const QString &subtype)
{
    FILE_OR();
    auto text = GXPDFString::string(subtype);
    // The subtype is handed over as a byte string, unlike the dates below, which use the wide
    // form. A null text object becomes a null argument.
    file->SetSubtype(text ? text->pdfByteString() : nullptr);
}

int64_t GXPDFEmbeddedFile::fileSize() const
{
    FILE_OR(0);
    return file->GetFileSize();
}

void GXPDFEmbeddedFile::setFileSize(int64_t size)
{
    FILE_OR();
    file->SetFileSize(size);
}

QString GXPDFEmbeddedFile::creationDate() const
{
    FILE_OR(QString());
    return GXPDFString::adoptedText(file->GetCreationDate());
}

void GXPDFEmbeddedFile::setCreationDate(const QString &date)
{
    FILE_OR();
    auto text = GXPDFString::string(date);
    file->SetCreationDate(text ? text->pdfWideString() : nullptr);
}

QString GXPDFEmbeddedFile::modifiedDate() const
{
    FILE_OR(QString());
    return GXPDFString::adoptedText(file->GetModDate());
}

void GXPDFEmbeddedFile::setModifiedDate(const QString &date)
{
    FILE_OR();
    auto text = GXPDFString::string(date);
    file->SetModDate(text ? text->pdfWideString() : nullptr);
}

QByteArray GXPDFEmbeddedFile::checkSum() const
{
    FILE_OR(QByteArray());
    auto bytes = Ref<nsVellum::IPDFByteString>::adopt(file->GetCheckSum());
    // A missing checksum gives a null array, while one without a buffer gives an empty array that
    // is not null. setCheckSum makes the same distinction.
    if (!bytes)
        return QByteArray();
    const char *buffer = bytes->GetBuffer();
    // The length is given explicitly because checksum bytes are binary and may contain zeros.
    return buffer ? QByteArray(buffer, qsizetype(bytes->GetLength())) : QByteArray("");
}

void GXPDFEmbeddedFile::setCheckSum(const QByteArray &checkSum)
{
    FILE_OR();
    // Tests isNull and not isEmpty: a null array passes null to the engine, an empty one is stored
    // as an empty string.
    if (checkSum.isNull()) {
        file->SetCheckSum(nullptr);
        return;
    }
    // The new object's initial reference belongs to the Ref, which releases it after the call.
    auto bytes = Ref<nsVellum::IPDFByteString>::adopt(new nsVellum::GXPDFByteStringImp(checkSum));
    file->SetCheckSum(bytes.get());
}

uint32_t GXPDFEmbeddedFile::macSubtype() const
{
    FILE_OR(0);
    return file->GetMacSubtype();
}

void GXPDFEmbeddedFile::setMacSubtype(uint32_t type)
{
    FILE_OR();
    file->SetMacSubtype(type);
}

uint32_t GXPDFEmbeddedFile::macCreatorSignature() const
{
    FILE_OR(0);
    return file->GetMacCreator();
}

void GXPDFEmbeddedFile::setMacCreatorSignature(uint32_t creator)
{
    FILE_OR();
    file->SetMacCreator(creator);
}

std::shared_ptr<GXPDFStream> GXPDFEmbeddedFile::macResFork() const
{
    FILE_OR(nullptr);
    return wrapStream(file->GetMacResFork());
}

void GXPDFEmbeddedFile::setMacResFork(const std::shared_ptr<GXPDFStream> &fork)
{
    FILE_OR();
    // Null is forwarded as a null fork.
    file->SetMacResFork(fork ? fork->pdfObject() : nullptr);
}
