#pragma once
// The form-field widgets of one page (one page field per widget of /Annots,
// in that order), and the refresh that finishes every field edit.

#include "GXPDFPageFieldsDelegate.h"
#include "GXPDFPageObject.h"

#include <vellum/AcroForm.h>

class GXPDFPageFields : public GXPDFPageObject {
public:
    GXPDFPageFields(nsVellum::IPDFPageFields *pdfObject, std::shared_ptr<GXPDFPage> page);
    ~GXPDFPageFields() override;

    using GXPDFPageObject::pdfObject;
    nsVellum::IPDFPageFields *pdfPageFieldsObject() const { return pdfObjectAs<nsVellum::IPDFPageFields>(); }
    // The page's list (its pdfPageFields).
    static std::shared_ptr<GXPDFPageFields> pdfObject(const std::shared_ptr<GXPDFPage> &page);

    // The list itself, in the engine's order.
    GXPDFPageFieldList &pageFields() { return m_pageFields; }
    const GXPDFPageFieldList &pageFields() const { return m_pageFields; }

    // Regenerates the fields' appearances and tells the delegates; YES.
    bool modifyPageFields(const GXPDFPageFieldList &fields);
    void updateFieldsAppearance(const GXPDFPageFieldList &fields);

    void afterExecuteUndoRedo() override { modifyPageFields({}); }

private:
    GXPDFPageFieldList m_pageFields;
};
