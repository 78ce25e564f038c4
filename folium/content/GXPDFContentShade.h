#pragma once
// A shading painted with sh; its alpha is the wrapper's own.

#include "GXPDFContentObject.h"

class GXPDFContentShade : public GXPDFContentObject {
public:
    using GXPDFContentObject::GXPDFContentObject;
    nsVellum::IPDFContentShade *contentShade() const { return pdfObjectAs<nsVellum::IPDFContentShade>(); }
    // The shading's type number (0 when it has none).
    quint32 shadeKind() const;
    double alpha() const { return m_alpha; }
    void setAlpha(double alpha) { m_alpha = alpha; }

private:
    double m_alpha = 0;
};
