#pragma once
// A shading resource placed by a shading content object.

#include "GXPDFSerializable.h"

#include <vellum/Content.h>

#include <QColor>
#include <QRectF>

class GXPDFShade : public GXPDFSerializable {
public:
    explicit GXPDFShade(nsVellum::IPDFShade *pdfObject) : GXPDFSerializable(pdfObject) {}
    nsVellum::IPDFShade *pdfShade() const { return pdfObjectAs<nsVellum::IPDFShade>(); }

    // The engine's shading type number.
    quint32 kind() const;
    // The Background colour, opaque, in its device model; invalid when there
    // is none or its space is not grey, RGB or CMYK. Kept once found.
    QColor background();
    bool isAntiAlias() const;
    // In the shading's own space.
    QRectF bound() const;

private:
    QColor m_background;
};
