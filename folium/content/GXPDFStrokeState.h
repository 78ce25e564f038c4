/*
 * Gives read access to an engine stroke state, asking the engine on each call and caching nothing.
 * Without an engine object the numbers are 0, which cannot be told from a real 0, so check
 * strokeState() where the difference matters.
 */
#pragma once
// Line width, cap, join, miter limit and dash of a content object.

#include "core/GXPDFObject.h"

#include <vellum/Content.h>

#include <QList>

class GXPDFStrokeState : public GXPDFObject {
public:
    explicit GXPDFStrokeState(nsVellum::IPDFStrokeState *pdfObject) : GXPDFObject(pdfObject) {}
    nsVellum::IPDFStrokeState *strokeState() const { return pdfObjectAs<nsVellum::IPDFStrokeState>(); }
    double lineWidth() const { return strokeState() ? strokeState()->GetLineWidth() : 0; }
    double miterLimit() const { return strokeState() ? strokeState()->GetMiterLimit() : 0; }
    double dashPhase() const { return strokeState() ? strokeState()->GetDashPhase() : 0; }
    quint32 lineCap() const { return strokeState() ? strokeState()->GetLineCap() : 0; }
    quint32 lineJoin() const { return strokeState() ? strokeState()->GetLineJoin() : 0; }
    // Counts the entries of the dash array, not a distance; dashValue uses it as its loop bound.
    quint32 dashLength() const { return strokeState() ? strokeState()->GetDashLength() : 0; }
    QList<double> dashValue() const;
};
