#pragma once
// The graphics state of a content object: stroke state, colours with their
// alpha, matrix.

#include "core/GXPDFObject.h"

#include <vellum/Content.h>

#include <QColor>
#include <QTransform>

#include <memory>

class GXPDFStrokeState;
class GXPDFContentClip;

class GXPDFGraphicsState : public GXPDFObject {
public:
    explicit GXPDFGraphicsState(nsVellum::IPDFGraphicsState *pdfObject) : GXPDFObject(pdfObject) {}
    nsVellum::IPDFGraphicsState *state() const { return pdfObjectAs<nsVellum::IPDFGraphicsState>(); }

    std::shared_ptr<GXPDFStrokeState> strokeState() const;
    void setStrokeState(const std::shared_ptr<GXPDFStrokeState> &state);
    std::shared_ptr<GXPDFContentClip> contentClip() const;
    void setContentClip(const std::shared_ptr<GXPDFContentClip> &clip);
    // The colour with the engine's alpha; an invalid colour when there is none.
    QColor fillColor() const;
    // A invalid colour changes nothing.
    void setFillColor(const QColor &color);
    QColor strokeColor() const;
    void setStrokeColor(const QColor &color);
    QTransform matrix() const;
    void setMatrix(const QTransform &matrix);
};
