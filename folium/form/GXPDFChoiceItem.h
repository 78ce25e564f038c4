#pragma once
// One item of a combo or list box: the value it exports and the text shown.

#include "core/GXPDFObject.h"

#include <vellum/AcroForm.h>

#include <QString>

#include <memory>

class GXPDFChoiceItem : public GXPDFObject {
public:
    explicit GXPDFChoiceItem(nsVellum::IPDFChoiceItem *pdfObject) : GXPDFObject(pdfObject) {}
    nsVellum::IPDFChoiceItem *pdfChoiceItem() const { return pdfObjectAs<nsVellum::IPDFChoiceItem>(); }

    // A new item of the model's own (GXPDFChoiceItemImp); the wrapper holds
    // its only reference.
    using GXPDFObject::pdfObject;
    static std::shared_ptr<GXPDFChoiceItem> pdfObjectID(const QString &exportValue, const QString &text);

    QString exportValue() const;
    void setExportValue(const QString &value);
    QString projectID() const;
    void setProjectID(const QString &text);
};
