#pragma once
// Up to nine texts in a grid of positions (3 x column + band) inside margins.

#include "GXPDFHeaderFooterMargin.h"
#include "GXPDFTagged.h"
#include "GXPDFTaggedElement.h"

class GXPDFHeaderFooter : public GXPDFTagged {
public:
    explicit GXPDFHeaderFooter(nsVellum::IPDFHeaderFooter *pdfObject) : GXPDFTagged(pdfObject) {}
    nsVellum::IPDFHeaderFooter *pdfHeaderFooter() const { return pdfObjectAs<nsVellum::IPDFHeaderFooter>(); }

    // A new header/footer with an empty text element at each position.
    static std::shared_ptr<GXPDFHeaderFooter> pdfObject();
    using GXPDFObject::pdfObject;

    std::shared_ptr<GXPDFTaggedElement> taggedElement(long position) const;
    bool setTaggedElementPos(const std::shared_ptr<GXPDFTaggedElement> &element, long position);
    std::shared_ptr<GXPDFHeaderFooterMargin> margin() const;
    void setMargin(const std::shared_ptr<GXPDFHeaderFooterMargin> &margin);
    double opacity() const;
    void setOpacity(double opacity);
    char rotate() const;
    void setRotate(char rotate);
    bool shrink() const;
    void setShrink(bool shrink);
    bool fixedPrintType() const;
    void setFixedPrintType(bool fixed);
    bool clearAllHeaderFooter();

    std::shared_ptr<GXPDFTagged> clone() const override;

protected:
    // Puts a new empty text element at every position.
    void fillPositions();
};
