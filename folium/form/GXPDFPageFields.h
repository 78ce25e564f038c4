#pragma once
// The form-field widgets of one page, in the engine's order.

#include "GXPDFPageObject.h"

#include <vellum/AcroForm.h>

#include <QList>

#include <memory>

class GXPDFPageField;

class GXPDFPageFields : public GXPDFPageObject {
public:
    GXPDFPageFields(nsVellum::IPDFPageFields *pdfObject, std::shared_ptr<GXPDFPage> page);
    ~GXPDFPageFields() override;

    const QList<std::shared_ptr<GXPDFPageField>> &fields() const { return m_fields; }

private:
    QList<std::shared_ptr<GXPDFPageField>> m_fields;
};
