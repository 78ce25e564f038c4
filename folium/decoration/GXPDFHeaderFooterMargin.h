/*
 * Wraps an engine margin for reading. There are no setters, so a changed margin is built anew with
 * pdfObjectUnit and given to the header/footer.
 */
#pragma once
// Margins of a header/footer.

#include "core/GXPDFObject.h"

#include <vellum/Decoration.h>

#include <QList>

#include <memory>

class GXPDFHeaderFooterMargin : public GXPDFObject {
public:
    explicit GXPDFHeaderFooterMargin(nsVellum::IPDFHeaderFooterMargin *pdfObject) : GXPDFObject(pdfObject) {}
    nsVellum::IPDFHeaderFooterMargin *pdfMargin() const { return pdfObjectAs<nsVellum::IPDFHeaderFooterMargin>(); }

    // Exactly four values: left, right, top, bottom.
    static std::shared_ptr<GXPDFHeaderFooterMargin> pdfObjectUnit(const QList<double> &values, long unit);

    // Like the getters below, gives 0 without an engine object, which looks the same as a true
    // margin of 0.
    double left() const { return pdfMargin() ? pdfMargin()->GetLeft() : 0; }
    double right() const { return pdfMargin() ? pdfMargin()->GetRight() : 0; }
    double top() const { return pdfMargin() ? pdfMargin()->GetTop() : 0; }
    double bottom() const { return pdfMargin() ? pdfMargin()->GetBottom() : 0; }
    long unit() const { return pdfMargin() ? pdfMargin()->GetUnit() : 0; }
};
