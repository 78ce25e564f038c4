#pragma once
// The border of an annotation: colour, style and effect descriptors.

#include "GXPDFBorderEffectDesc.h"
#include "GXPDFBorderStyleDesc.h"

#include <QColor>

#include <memory>

class GXPDFBorderDesc : public GXPDFObject {
public:
    explicit GXPDFBorderDesc(nsVellum::IPDFBorderDesc *pdfObject) : GXPDFObject(pdfObject) {}
    nsVellum::IPDFBorderDesc *pdfBorderDesc() const { return pdfObjectAs<nsVellum::IPDFBorderDesc>(); }

    QColor strokeColor() const;
    void setStrokeColor(const QColor &color);
    // A new wrapper on every read.
    std::shared_ptr<GXPDFBorderStyleDesc> borderStyleDesc() const;
    void setBorderStyleDesc(const std::shared_ptr<GXPDFBorderStyleDesc> &desc);
    std::shared_ptr<GXPDFBorderEffectDesc> borderEffectDesc() const;
    void setBorderEffectDesc(const std::shared_ptr<GXPDFBorderEffectDesc> &desc);
};
