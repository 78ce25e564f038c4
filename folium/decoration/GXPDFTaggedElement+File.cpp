/*
 * Reads and changes the parts of an element that shows a page of another PDF: its stream,
 * password, page number and file type. Each method first runs requireKind(1, ...), which throws on
 * an element of another kind, and then goes to the engine's file interface. Nothing is cached
 * here, so two reads of the stream give two separate wrappers.
 */
#include "GXPDFTaggedElement.h"

#include "core/GXPDFFactory.h"
#include "values/strings/GXPDFStream.h"
#include "values/strings/GXPDFString.h"

#include <vellum/Ref.h>
#include <vellum/Stream.h>

using nsVellum::Ref;

namespace {
constexpr const char *kFileUnit = "GXPDFTaggedElement+File";
}

long GXPDFTaggedElement::fileType() const
{
    requireKind(1, "fileType", kFileUnit);
    return pdfTaggedElementFile()->GetFileType();
}

std::shared_ptr<GXPDFStream> GXPDFTaggedElement::fileStream() const
{
    requireKind(1, "fileStream", kFileUnit);
    // The reference from the getter is released on return, so the new GXPDFStream has to hold its
    // own.
    auto stream = Ref<nsVellum::IPDFStream>::adopt(pdfTaggedElementFile()->GetFileStream());
    return stream ? std::make_shared<GXPDFStream>(stream.get()) : nullptr;
}
void GXPDFTaggedElement::setFileStream(const std::shared_ptr<GXPDFStream> &stream)
{
    requireKind(1, "setFileStream:", kFileUnit);
    pdfTaggedElementFile()->SetFileStream(stream ? stream->pdfObject() : nullptr);
}

QString GXPDFTaggedElement::password() const
{
    requireKind(1, "password", kFileUnit);
    auto bytes = Ref<nsVellum::IPDFByteString>::adopt(pdfTaggedElementFile()->GetPassword());
    auto s = bytes ? GXPDFString::byteString(bytes.get()) : nullptr;
    return s ? s->string() : QString();
}
void GXPDFTaggedElement::setPassword(const QString &password)
{
    requireKind(1, "setPassword:", kFileUnit);
    // The local keeps the byte string alive until SetPassword has returned.
    auto s = GXPDFString::string(password);
    pdfTaggedElementFile()->SetPassword(s ? s->pdfByteString() : nullptr);
}

long GXPDFTaggedElement::pageNumber() const
{
    requireKind(1, "pageNumber", kFileUnit);
    return pdfTaggedElementFile()->GetPageNumber();
}
void GXPDFTaggedElement::setPageNumber(long number)
{
    requireKind(1, "setPageNumber:", kFileUnit);
    pdfTaggedElementFile()->SetPageNumber(int32_t(number));
}

// A null factory is passed on as null. A failure is both logged and returned, so callers need not
// log it again.
bool GXPDFTaggedElement::loadContent(const std::shared_ptr<GXPDFFactory> &factory)
{
    requireKind(1, "loadContent:", kFileUnit);
    const bool ok = pdfTaggedElementFile()->LoadContent(factory ? factory->pdfFactory() : nullptr);
    if (!ok)
        logEngineFailure("loadContent:");
    return ok;
}
