#pragma once
// The document's interactive form, over the engine's form object.

#include "GXPDFDocObject.h"

#include <vellum/AcroForm.h>

#include <memory>

class GXPDFAcroForm : public GXPDFDocObject {
public:
    // Adds a reference to the engine form; made by the document (docAcroForm).
    explicit GXPDFAcroForm(nsVellum::IPDFAcroForm *pdfObject);
    ~GXPDFAcroForm() override;

    using GXPDFObject::pdfObject;
    nsVellum::IPDFAcroForm *pdfAcroFormObject() const { return pdfObjectAs<nsVellum::IPDFAcroForm>(); }

    // The document's form object (its docAcroForm).
    static std::shared_ptr<GXPDFAcroForm> pdfObject(GXPDFDocument *document);
};
