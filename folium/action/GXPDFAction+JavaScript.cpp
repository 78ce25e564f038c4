/*
 * Reads and writes the script of a JavaScript action, converting between the engine's wide strings
 * and QString after a check of the kind.
 */
#include "GXPDFAction.h"

#include "values/strings/GXPDFString.h"

using nsVellum::Ref;

#define CHECK_SCRIPT() checkKind(nsVellum::IPDFAction::KindJavaScript, __func__, "JavaScript", __LINE__)

nsVellum::IPDFActionJavaScript *GXPDFAction::pdfActionJavaScript() const
{
    CHECK_SCRIPT();
    return static_cast<nsVellum::IPDFActionJavaScript *>(pdfAction());
}

QString GXPDFAction::javaScript() const
{
    CHECK_SCRIPT();
    auto script = Ref<nsVellum::IPDFWideString>::adopt(pdfActionJavaScript()->GetJavaScript());
    // The adopted script must outlive this conversion, which works on its raw pointer.
    auto text = GXPDFString::wideString(script.get());
    return text ? text->string() : QString();
}

void GXPDFAction::setJavaScript(const QString &script)
{
    CHECK_SCRIPT();
    auto text = GXPDFString::string(script);
    pdfActionJavaScript()->SetJavaScript(text ? text->pdfWideString() : nullptr);
}
