/*
 * Declares a thin model over an engine background, in which reads and writes go through
 * pdfBackground() and only the element is remembered between calls.
 */
#pragma once
// A decoration drawn behind the page content of its pages.

#include "GXPDFAlignmentInfo.h"
#include "GXPDFTagged.h"
#include "GXPDFTaggedElement.h"

class GXPDFBackground : public GXPDFTagged {
public:
    explicit GXPDFBackground(nsVellum::IPDFBackground *pdfObject) : GXPDFTagged(pdfObject) {}
    // The downcast is not checked; it holds because the constructor accepts nothing but a
    // background.
    nsVellum::IPDFBackground *pdfBackground() const { return pdfObjectAs<nsVellum::IPDFBackground>(); }

    // A new background without element; null when the engine makes none.
    static std::shared_ptr<GXPDFBackground> pdfObject();
    using GXPDFObject::pdfObject;

    double opacity() const;
    void setOpacity(double opacity);
    double scale() const;
    void setScale(double scale);
    long rotation() const;
    void setRotation(long degrees);
    GXPDFAlignmentInfo aligment() const;
    void setAligment(const GXPDFAlignmentInfo &info);
    bool isShowOnPrint() const;
    void setIsShowOnPrint(bool show);
    bool isShowOnScreen() const;
    void setIsShowOnScreen(bool show);
    std::shared_ptr<GXPDFTaggedElement> element();
    void setElement(const std::shared_ptr<GXPDFTaggedElement> &element);

    std::shared_ptr<GXPDFTagged> clone() const override;

private:
    // Filled by the first element() call that finds one and emptied by setElement(); in between,
    // callers share the same wrapper.
    std::shared_ptr<GXPDFTaggedElement> m_pdfTaggedElement;
};
