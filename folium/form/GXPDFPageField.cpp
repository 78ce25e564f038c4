#include "GXPDFPageField.h"

#include "GXPDFString.h"

#include <vellum/Ref.h>

GXPDFPageField::GXPDFPageField(nsVellum::IPDFField *pdfObject, std::shared_ptr<GXPDFPage> page)
    : GXPDFPageObject(pdfObject, std::move(page))
{
}

GXPDFPageField::~GXPDFPageField() = default;

QString GXPDFPageField::fullName() const
{
    if (!pdfFieldObject())
        return QString();
    auto name = nsVellum::Ref<nsVellum::IPDFWideString>::adopt(pdfFieldObject()->GetFullName());
    auto text = GXPDFString::wideString(name.get());
    return text ? text->string() : QString();
}
