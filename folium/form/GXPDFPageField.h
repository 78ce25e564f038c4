#pragma once
// One form-field widget of a page, over the engine field.

#include "GXPDFPageObject.h"

#include <vellum/AcroForm.h>

#include <QString>

class GXPDFPageField : public GXPDFPageObject {
public:
    GXPDFPageField(nsVellum::IPDFField *pdfObject, std::shared_ptr<GXPDFPage> page);
    ~GXPDFPageField() override;

    using GXPDFObject::pdfObject;
    nsVellum::IPDFField *pdfFieldObject() const { return pdfObjectAs<nsVellum::IPDFField>(); }

    // The fully qualified field name; null when the engine gives none.
    QString fullName() const;
};
