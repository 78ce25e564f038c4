#pragma once
// A background that may lie above the page content.

#include "GXPDFBackground.h"

class GXPDFWatermark : public GXPDFBackground {
public:
    explicit GXPDFWatermark(nsVellum::IPDFWatermark *pdfObject) : GXPDFBackground(pdfObject) {}
    nsVellum::IPDFWatermark *pdfWatermark() const { return pdfObjectAs<nsVellum::IPDFWatermark>(); }

    static std::shared_ptr<GXPDFWatermark> pdfObject();
    using GXPDFObject::pdfObject;

    bool isTop() const;
    void setIsTop(bool top);
    bool isFixedPrint() const;
    void setIsFixedPrint(bool fixed);
    // Kept for the owner only; never stored.
    long pageRangeOption() const { return m_pageRangeOption; }
    void setPageRangeOption(long option) { m_pageRangeOption = option; }

    std::shared_ptr<GXPDFTagged> clone() const override;

private:
    long m_pageRangeOption = 0;
};
