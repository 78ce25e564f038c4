#pragma once
// Path geometry: over an engine path, or over a platform Bezier path that
// reaches the engine through path items.

#include "core/GXPDFObject.h"

#include "graphics/BezierPath.h"

#include <vellum/Content.h>

#include <QRectF>
#include <QTransform>

#include <memory>

class GXPDFPath : public GXPDFObject {
public:
    explicit GXPDFPath(nsVellum::IPDFPathItems *pdfObject) : GXPDFObject(pdfObject) {}

    // A path made from a platform path (it serves for bezierPath and for
    // handing geometry to the engine).
    static std::shared_ptr<GXPDFPath> pdfObject(const cocoa::BezierPath &path);
    using GXPDFObject::pdfObject;

    nsVellum::IPDFPathItems *pathItems() const { return pdfObjectAs<nsVellum::IPDFPathItems>(); }
    cocoa::BezierPath bezierPath() const;
    // Bounds computed by the engine path; the empty rectangle without one.
    QRectF bound(const QTransform &matrix) const;
    bool transform(const QTransform &matrix);
    std::shared_ptr<GXPDFPath> clone() const;
};
