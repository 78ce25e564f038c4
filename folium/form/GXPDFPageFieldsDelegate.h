#pragma once
// What a page's field list tells its delegates.

#include "core/GXPDFObject.h"

#include <QList>

#include <memory>

class GXPDFPageField;
class GXPDFPageFields;

using GXPDFPageFieldList = QList<std::shared_ptr<GXPDFPageField>>;

class GXPDFPageFieldsDelegate : public virtual GXPDFDelegate {
public:
    virtual void pdfPageFieldsAddFields(GXPDFPageFields *list, GXPDFPageFieldList fields) { (void)list, (void)fields; }
    // pos: the field the new one was put before; null when none.
    virtual void pdfPageFieldsInsertFieldsPos(GXPDFPageFields *list, GXPDFPageFieldList fields,
                                              std::shared_ptr<GXPDFPageField> pos)
    {
        (void)list, (void)fields, (void)pos;
    }
    virtual void pdfPageFieldsRemoveFields(GXPDFPageFields *list, GXPDFPageFieldList fields)
    {
        (void)list, (void)fields;
    }
    virtual void pdfPageFieldsModifyFields(GXPDFPageFields *list, GXPDFPageFieldList fields)
    {
        (void)list, (void)fields;
    }
};
