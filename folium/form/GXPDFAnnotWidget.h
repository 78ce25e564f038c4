#pragma once
// A widget annotation: its activation actions and its appearance block.

#include "annotation/GXPDFAnnot.h"

class GXPDFAnnotWidget : public GXPDFAnnot {
public:
    explicit GXPDFAnnotWidget(nsVellum::IPDFAnnotWidget *pdfObject) : GXPDFAnnot(pdfObject) {}
    GXPDFAnnotWidget(nsVellum::IPDFAnnotWidget *pdfObject, std::shared_ptr<GXPDFPage> page)
        : GXPDFAnnot(pdfObject, std::move(page))
    {
    }
    // Made once and kept; null when the engine has none.
    std::shared_ptr<GXPDFAP> fieldAP() { return appearance(); }
};
