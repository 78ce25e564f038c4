/*
 * Reads and writes the name of a named action, exchanged with the engine as a byte string, after a
 * check of the kind.
 */
#include "GXPDFAction.h"

#include "values/strings/GXPDFString.h"

using nsVellum::Ref;

#define CHECK_NAMED() checkKind(nsVellum::IPDFAction::KindNamed, __func__, "Named", __LINE__)

nsVellum::IPDFActionNamed *GXPDFAction::pdfActionNamed() const
{
    CHECK_NAMED();
    return static_cast<nsVellum::IPDFActionNamed *>(pdfAction());
}

QString GXPDFAction::name() const
{
    CHECK_NAMED();
    auto bytes = Ref<nsVellum::IPDFByteString>::adopt(pdfActionNamed()->GetName());
    auto text = GXPDFString::byteString(bytes.get());
    // When no text comes back the answer is a null QString.
    return text ? text->string() : QString();
}

void GXPDFAction::setName(const QString &name)
{
    CHECK_NAMED();
    auto text = GXPDFString::string(name);
    pdfActionNamed()->SetName(text ? text->pdfByteString() : nullptr);
}
