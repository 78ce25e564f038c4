#pragma once
// A form XObject of a document: the canvas of generated appearances.

#include "GXPDFIdentity.h"

#include <vellum/Resources.h>

#include <QRectF>
#include <QTransform>

class GXPDFForm : public GXPDFIdentity {
public:
    explicit GXPDFForm(nsVellum::IPDFForm *pdfObject) : GXPDFIdentity(pdfObject) {}
    GXPDFForm(nsVellum::IPDFForm *pdfObject, std::shared_ptr<GXPDFPage> page)
        : GXPDFIdentity(pdfObject, std::move(page))
    {
    }

    nsVellum::IPDFForm *pdfForm() const { return pdfObjectAs<nsVellum::IPDFForm>(); }

    // The bounding box in the form's own space (no page transform).
    QRectF box() const;
    void setBox(const QRectF &box);
    QTransform matrix() const;
    void setMatrix(const QTransform &matrix);
};
