/*
 * Passes each property straight to the engine object: apart from the element's wrapper no value is
 * stored here, and no setter records an undo step. Without an engine object the getters answer
 * zero, false or a default and the setters do nothing. New backgrounds come from the shared
 * factory by way of a tagged factory.
 */
#include "GXPDFBackground.h"

#include "core/GXPDFFactory.h"
#include "GXPDFTaggedFactory.h"

#include <vellum/Ref.h>

using nsVellum::Ref;

std::shared_ptr<GXPDFBackground> GXPDFBackground::pdfObject()
{
    auto shared = GXPDFFactory::shareFactory();
    auto factory = shared ? shared->createTaggedFactory() : nullptr;
    return factory ? factory->createBackground() : nullptr;
}

double GXPDFBackground::opacity() const { return pdfBackground() ? pdfBackground()->GetOpacity() : 0; }
// The engine takes a float, so 0.1 is passed as about 0.100000001. Comparing a value read back
// with the double that was set can therefore fail.
void GXPDFBackground::setOpacity(double v)
{
    if (pdfBackground())
        pdfBackground()->SetOpacity(float(v));
}
double GXPDFBackground::scale() const { return pdfBackground() ? pdfBackground()->GetScale() : 0; }
void GXPDFBackground::setScale(double v)
{
    if (pdfBackground())
        pdfBackground()->SetScale(float(v));
}
long GXPDFBackground::rotation() const { return pdfBackground() ? pdfBackground()->GetRotation() : 0; }
void GXPDFBackground::setRotation(long v)
{
    if (pdfBackground())
        pdfBackground()->SetRotation(int32_t(v));
}

GXPDFAlignmentInfo GXPDFBackground::aligment() const
{
    int32_t p = 0, v = 0, h = 0;
    float vd = 0, hd = 0;
    // A failed read gives the default info, all zeros, and drops whatever the call may have
    // written to the locals.
    if (!pdfBackground() || !pdfBackground()->GetAlignment(&p, &v, &h, &vd, &hd))
        return {};
    return {p, v, h, vd, hd};
}

void GXPDFBackground::setAligment(const GXPDFAlignmentInfo &i)
{
    if (pdfBackground())
        pdfBackground()->SetAlignment(int32_t(i.placementKind), int32_t(i.verticalKind), int32_t(i.horizontalKind),
                                      float(i.verticalDistance), float(i.horizontalDistance));
}

bool GXPDFBackground::isShowOnPrint() const { return pdfBackground() && pdfBackground()->IsShowOnPrint(); }
void GXPDFBackground::setIsShowOnPrint(bool v)
{
    if (pdfBackground())
        pdfBackground()->SetShowOnPrint(v);
}
bool GXPDFBackground::isShowOnScreen() const { return pdfBackground() && pdfBackground()->IsShowOnScreen(); }
void GXPDFBackground::setIsShowOnScreen(bool v)
{
    if (pdfBackground())
        pdfBackground()->SetShowOnScreen(v);
}

std::shared_ptr<GXPDFTaggedElement> GXPDFBackground::element()
{
    if (m_pdfTaggedElement)
        return m_pdfTaggedElement;
    // GetElement() hands over a reference, which e releases, while the wrapper adds its own. A
    // null answer is not cached, so the next call asks the engine again.
    auto e = Ref<nsVellum::IPDFTaggedElement>::adopt(pdfBackground() ? pdfBackground()->GetElement() : nullptr);
    if (e)
        m_pdfTaggedElement = std::make_shared<GXPDFTaggedElement>(e.get());
    return m_pdfTaggedElement;
}

void GXPDFBackground::setElement(const std::shared_ptr<GXPDFTaggedElement> &element)
{
    if (pdfBackground())
        pdfBackground()->SetElement(element ? element->pdfTaggedElement() : nullptr);
    // The cached wrapper may stand for the previous element. Dropping it makes the next element()
    // read from the engine and return a new wrapper, not the one passed in.
    m_pdfTaggedElement.reset();
}

std::shared_ptr<GXPDFTagged> GXPDFBackground::clone() const
{
    // The copy starts without a cached element and fetches it from its own engine object on first
    // use. The cast below relies on the engine's clone being of the same kind as its source.
    auto copy = Ref<nsVellum::IPDFTagged>::adopt(engineClone());
    return copy ? std::make_shared<GXPDFBackground>(static_cast<nsVellum::IPDFBackground *>(copy.get())) : nullptr;
}
