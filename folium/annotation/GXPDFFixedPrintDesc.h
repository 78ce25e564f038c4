/*
 * Gives a watermark's fixed-print matrix and its two scales as Qt and double values, with the
 * engine object as the one place they are kept.
 */
#pragma once
// The fixed-print settings of a watermark: matrix and scales.

#include "core/GXPDFObject.h"

#include <vellum/Annot.h>

#include <QTransform>

class GXPDFFixedPrintDesc : public GXPDFObject {
public:
    explicit GXPDFFixedPrintDesc(nsVellum::IPDFFixedPrintDesc *pdfObject) : GXPDFObject(pdfObject) {}
    nsVellum::IPDFFixedPrintDesc *pdfFixedPrintDesc() const { return pdfObjectAs<nsVellum::IPDFFixedPrintDesc>(); }

    QTransform matrix() const;
    void setMatrix(const QTransform &matrix);
    // Single precision.
    double horizonScale() const { return pdfFixedPrintDesc()->GetHorizonScale(); }
    // The double is narrowed to float: 0.1 reads back as about 0.1000000015, so compare with a
    // tolerance.
    void setHorizonScale(double scale) { pdfFixedPrintDesc()->SetHorizonScale(float(scale)); }
    double verticalScale() const { return pdfFixedPrintDesc()->GetVerticalScale(); }
    void setVerticalScale(double scale) { pdfFixedPrintDesc()->SetVerticalScale(float(scale)); }
};
