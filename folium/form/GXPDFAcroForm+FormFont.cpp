// Fonts of the form that default appearances name by resource tag.

#include "GXPDFAcroForm.h"

#include "GXPDFFont.h"
#include "GXPDFFormFont.h"
#include "GXPDFString.h"

#include <vellum/Ref.h>

std::shared_ptr<GXPDFFormFont> GXPDFAcroForm::addFormFont(const std::shared_ptr<GXPDFFont> &font)
{
    if (!font || !pdfAcroFormObject())
        return nullptr;
    auto engine = nsVellum::Ref<nsVellum::IPDFFormFont>::adopt(pdfAcroFormObject()->AddFormFont(font->pdfObjectAs<nsVellum::IPDFFont>()));
    return engine ? std::make_shared<GXPDFFormFont>(engine.get()) : nullptr;
}

std::shared_ptr<GXPDFFormFont> GXPDFAcroForm::formFontByTag(const QString &tag)
{
    auto bytes = GXPDFString::string(tag);
    if (!bytes || !pdfAcroFormObject())
        return nullptr;
    auto engine =
        nsVellum::Ref<nsVellum::IPDFFormFont>::adopt(pdfAcroFormObject()->FormFontByTag(bytes->pdfByteString()));
    return engine ? std::make_shared<GXPDFFormFont>(engine.get()) : nullptr;
}
