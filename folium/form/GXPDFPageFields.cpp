#include "GXPDFPageFields.h"

#include "GXPDFPageField.h"

#include <vellum/Ref.h>

using nsVellum::Ref;

GXPDFPageFields::GXPDFPageFields(nsVellum::IPDFPageFields *pdfObject, std::shared_ptr<GXPDFPage> page)
    : GXPDFPageObject(pdfObject, page)
{
    if (!pdfObject)
        return;
    auto it = Ref<nsVellum::IPDFIterator<nsVellum::IPDFField *>>::adopt(pdfObject->GetBegin());
    while (it && it->Next()) {
        auto field = Ref<nsVellum::IPDFField>::adopt(it->Get());
        if (field)
            m_fields.append(std::make_shared<GXPDFPageField>(field.get(), page));
    }
}

GXPDFPageFields::~GXPDFPageFields() = default;
