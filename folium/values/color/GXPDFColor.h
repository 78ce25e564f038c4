#pragma once
// An engine colour in the model, and the platform colour it stands for.
//
// QColor has no gray model: device gray is an achromatic HSV colour (hue -1,
// saturation 0) whose value is the gray level. deviceGray() makes one and
// isDeviceGray() recognises it; colours read from the engine in a gray space
// come back in that form, and such colours go to the engine as one gray
// component. RGB and CMYK colours keep their colour model; the other models are
// converted to RGB on the way to the engine.

#include "GXPDFColorSpace.h"
#include "core/GXPDFObject.h"

#include <vellum/Color.h>

#include <QColor>

#include <memory>

class GXPDFColor : public GXPDFObject {
public:
    explicit GXPDFColor(nsVellum::IPDFColor *pdfObject);

    // A colour over a new engine colour of ours; null for an invalid colour.
    static std::shared_ptr<GXPDFColor> pdfObject(const QColor &color);
    using GXPDFObject::pdfObject;

    nsVellum::IPDFColor *pdfColor() const { return pdfObjectAs<nsVellum::IPDFColor>(); }
    // Null when the engine colour has no space.
    std::shared_ptr<GXPDFColorSpace> colorSpace() const;
    // Over the engine's copy; null when it gives none.
    std::shared_ptr<GXPDFColor> clone() const;
    // Opaque. Device gray, RGB and CMYK spaces give colours of that model;
    // any other space is converted to RGB by the engine space. Invalid when the
    // engine colour cannot be read or converted.
    QColor color() const;

    static QColor deviceGray(float white, float alpha = 1.0f);
    static bool isDeviceGray(const QColor &color);
};
