#pragma once
// The document's interactive form, over the engine's form object.

#include "GXPDFDocObject.h"

#include <vellum/AcroForm.h>

#include <QString>

#include <memory>

class GXPDFFont;
class GXPDFFormFont;

class GXPDFAcroForm : public GXPDFDocObject {
public:
    // Adds a reference to the engine form; made by the document (docAcroForm).
    explicit GXPDFAcroForm(nsVellum::IPDFAcroForm *pdfObject);
    ~GXPDFAcroForm() override;

    using GXPDFObject::pdfObject;
    nsVellum::IPDFAcroForm *pdfAcroFormObject() const { return pdfObjectAs<nsVellum::IPDFAcroForm>(); }

    // The document's form object (its docAcroForm).
    static std::shared_ptr<GXPDFAcroForm> pdfObject(GXPDFDocument *document);

    // The form's entry for a font of the document (entered when missing).
    std::shared_ptr<GXPDFFormFont> addFormFont(const std::shared_ptr<GXPDFFont> &font);
    // The form font of a resource name; null when none.
    std::shared_ptr<GXPDFFormFont> formFontByTag(const QString &tag);
};
