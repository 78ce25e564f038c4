#pragma once
// The border style of an annotation or widget: width, style code, dashes.

#include "core/GXPDFObject.h"

#include <vellum/Annot.h>

#include <QList>
#include <QVariant>

class GXPDFBorderStyleDesc : public GXPDFObject {
public:
    explicit GXPDFBorderStyleDesc(nsVellum::IPDFBorderStyleDesc *pdfObject) : GXPDFObject(pdfObject) {}
    nsVellum::IPDFBorderStyleDesc *pdfBorderStyleDesc() const { return pdfObjectAs<nsVellum::IPDFBorderStyleDesc>(); }

    // Storage units, single precision.
    double borderWidth() const;
    void setBorderWidth(double width);
    // 1 dashed, 3 solid (see nsVellum::BorderStyle).
    quint32 borderStyle() const;
    void setBorderStyle(quint32 style);
    // Integer numbers; empty when there are none.
    QList<QVariant> dashArray() const;
    void setDashArray(const QList<QVariant> &dashes);
};
