#pragma once
// The graphics state of a content object: stroke state, colours with their
// alpha, matrix.

#include "GXPDFObject.h"

#include <vellum/Content.h>

#include <QColor>
#include <QTransform>

#include <memory>

class GXPDFStrokeState;

class GXPDFGraphicsState : public GXPDFObject {
public:
    explicit GXPDFGraphicsState(nsVellum::IPDFGraphicsState *pdfObject) : GXPDFObject(pdfObject) {}
    nsVellum::IPDFGraphicsState *state() const { return pdfObjectAs<nsVellum::IPDFGraphicsState>(); }

    std::shared_ptr<GXPDFStrokeState> strokeState() const;
    void setStrokeState(const std::shared_ptr<GXPDFStrokeState> &state);
    // The colour with the engine's alpha; an invalid colour when there is none.
    QColor fillColor() const;
    // A invalid colour changes nothing.
    void setFillColor(const QColor &color);
    QColor strokeColor() const;
    void setStrokeColor(const QColor &color);
    QTransform matrix() const;
    void setMatrix(const QTransform &matrix);
};
