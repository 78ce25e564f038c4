#pragma once
// The form-field widgets of one page (one page field per widget of /Annots,
// in that order), and the refresh that finishes every field edit.

#include "GXPDFPageFieldsDelegate.h"
#include "core/GXPDFPageObject.h"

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

    // Structural edits (GXPDFPageFields+Edit.cpp): each records undo, keeps
    // the calculation order in step and, outside a bulk edit, tells the
    // delegates. Null or NO when the engine refuses (nothing recorded).
    std::shared_ptr<GXPDFPageField> newPageFieldName(quint32 kind, const QString &name);
    // A field on no list: no undo, no notice.
    std::shared_ptr<GXPDFPageField> createPageFieldName(quint32 kind, const QString &name);
    std::shared_ptr<GXPDFPageField> addPageField(const std::shared_ptr<GXPDFPageField> &field);
    // position null: at the end.
    std::shared_ptr<GXPDFPageField> insertPageFieldBeforePosition(const std::shared_ptr<GXPDFPageField> &field,
                                                                  const std::shared_ptr<GXPDFPageField> &position);
    bool removePageField(const std::shared_ptr<GXPDFPageField> &field);
    void addPageFields(const GXPDFPageFieldList &fields);
    void removePageFields(const GXPDFPageFieldList &fields);
    bool clear();
    // The given fields take, in this order, the places they hold between
    // them in the list and in /Annots; nothing else moves (/Fields and the
    // calculation order stay). One undo step; the delegates hear of it as
    // a modification. NO when the engine refuses.
    bool reorderPageFields(const GXPDFPageFieldList &order);
    void addFieldToAcroFormCaculateOrders(const std::shared_ptr<GXPDFPageField> &field);
    void removeFieldFromAcroFormCaculateOrders(const std::shared_ptr<GXPDFPageField> &field);
    void clearAcroFormCaculateOrders();
    bool isGroup() const { return m_isGroup; }

    // Regenerates the fields' appearances and tells the delegates; YES.
    bool modifyPageFields(const GXPDFPageFieldList &fields);
    void updateFieldsAppearance(const GXPDFPageFieldList &fields);

    void afterExecuteUndoRedo() override { modifyPageFields({}); }

private:
    std::shared_ptr<GXPDFPageField> wrap(nsVellum::IPDFPageField *engine) const;

    GXPDFPageFieldList m_pageFields;
    bool m_isGroup = false;
};
