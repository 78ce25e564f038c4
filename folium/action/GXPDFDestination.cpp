/*
 * Wraps an engine destination, or builds one from a record, and reads its name and view. Without
 * an engine object the readers answer with a null string and a value-initialised record.
 */
#include "GXPDFDestination.h"

#include "GXPDFDestinationImp.h"
#include "values/strings/GXPDFString.h"

#include <vellum/Ref.h>

using nsVellum::Ref;

GXPDFDestination::GXPDFDestination(nsVellum::IPDFDestination *pdfObject)
    : GXPDFObject(pdfObject)
{
}

std::shared_ptr<GXPDFDestination> GXPDFDestination::pdfObject(const nsVellum::IPDFDestination::PDFDestination &record)
{
    // adopt takes over the reference that new creates, and the wrapper adds its own, so the object
    // outlives imp.
    auto imp = Ref<nsVellum::IPDFDestination>::adopt(new nsVellum::GXPDFDestinationImp(record));
    return std::make_shared<GXPDFDestination>(imp.get());
}

QString GXPDFDestination::name() const
{
    nsVellum::IPDFDestination *dest = pdfDestination();
    if (!dest)
        return QString();
    auto bytes = Ref<nsVellum::IPDFByteString>::adopt(dest->GetName());
    if (!bytes)
        return QString();
    auto text = GXPDFString::byteString(bytes.get());
    return text ? text->string() : QString();
}

nsVellum::IPDFDestination::PDFDestination GXPDFDestination::destinationInfo() const
{
    nsVellum::IPDFDestination *dest = pdfDestination();
    return dest ? dest->GetPdfDestination() : nsVellum::IPDFDestination::PDFDestination{};
}
