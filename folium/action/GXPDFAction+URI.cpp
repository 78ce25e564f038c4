/*
 * Reads and writes the address and the map flag of a URI action, after a check of the kind.
 */
#include "GXPDFAction.h"

#include "values/strings/GXPDFString.h"

using nsVellum::Ref;

#define CHECK_URI() checkKind(nsVellum::IPDFAction::KindURI, __func__, "URI", __LINE__)

nsVellum::IPDFActionURI *GXPDFAction::pdfActionURI() const
{
    // An action of another kind is stopped before the cast, which would not notice it.
    CHECK_URI();
    return static_cast<nsVellum::IPDFActionURI *>(pdfAction());
}

QString GXPDFAction::uri() const
{
    CHECK_URI();
    auto bytes = Ref<nsVellum::IPDFByteString>::adopt(pdfActionURI()->GetURI());
    auto text = GXPDFString::byteString(bytes.get());
    return text ? text->string() : QString();
}

void GXPDFAction::setUri(const QString &uri)
{
    CHECK_URI();
    auto text = GXPDFString::string(uri);
    // Goes in as a byte string, the form in which GetURI returns it.
    pdfActionURI()->SetURI(text ? text->pdfByteString() : nullptr);
}

bool GXPDFAction::map() const
{
    CHECK_URI();
    return pdfActionURI()->GetIsMap();
}

void GXPDFAction::setMap(bool isMap)
{
    CHECK_URI();
    pdfActionURI()->SetIsMap(isMap);
}
