#pragma once
// A page's characters by index, and the text and rectangles inside a
// rectangle. Rectangles come back in display space.

#include "core/GXPDFPageObject.h"

#include <vellum/Text.h>

#include <QPointF>
#include <QRectF>
#include <QString>

#include <memory>

class GXPDFTextSelector : public GXPDFPageObject {
public:
    GXPDFTextSelector(nsVellum::IPDFTextSelector *selector, std::shared_ptr<GXPDFPage> page);

    nsVellum::IPDFTextSelector *pdfTextSelector() const { return pdfObjectAs<nsVellum::IPDFTextSelector>(); }

    // The page's selector (its textSelector).
    using GXPDFObject::pdfObject;
    static std::shared_ptr<GXPDFTextSelector> pdfObject(const std::shared_ptr<GXPDFPage> &page);

    long countChars() const;
    unsigned short charAtIndex(long index) const;
    double fontSizeAtIndex(long index) const;
    QRectF charBoxAtIndex(long index) const;
    long charIndexAtPosTorelanceXTorelanceY(const QPointF &point, double toleranceX, double toleranceY) const;
    long countRectsAtIndexCount(long index, long count) const;
    QRectF rectAtIndex(long index) const;
    // Null on failure.
    QString textAtIndexCount(long index, long count) const;
    // The rectangle in display space.
    long countBoundRects(const QRectF &rect) const;
    QRectF boundedRectAtIndex(long index) const;
    // The rectangle in storage space, given to the engine unconverted; null on failure.
    QString boundedText(const QRectF &rect) const;
    static QRectF rectWithPointsPointB(const QPointF &pointA, const QPointF &pointB);

private:
    QRectF toDisplay(const nsVellum::PDFRectF &rect) const;
};
