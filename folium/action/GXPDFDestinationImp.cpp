#include "GXPDFDestinationImp.h"

#include "values/strings/GXPDFString.h"

namespace nsVellum {

GXPDFDestinationImp::GXPDFDestinationImp(const QString &name)
    : m_name(name.isNull() ? QStringLiteral("") : name)
{
    m_record.zoom = 1.0f;
}

GXPDFDestinationImp::GXPDFDestinationImp(const PDFDestination &record)
    : m_record(record)
{
}

IPDFByteString *GXPDFDestinationImp::GetName()
{
    if (m_name.isNull())
        return nullptr;
    auto text = GXPDFString::string(m_name);
    IPDFByteString *bytes = text ? text->pdfByteString() : nullptr;
    // The string object goes away here; the caller gets a reference of its own.
    if (bytes)
        bytes->AddRef();
    return bytes;
}

} // namespace nsVellum
