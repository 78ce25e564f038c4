/*
 * Reads and writes a header/footer straight through its engine object and keeps no copy of the
 * values. pdfObject makes a new one and fills its nine positions with text elements. Without an
 * engine object, getters give null, false or 0 and setters change nothing.
 */
#include "GXPDFHeaderFooter.h"

#include "core/GXPDFFactory.h"
#include "GXPDFTaggedFactory.h"

#include <vellum/Ref.h>

using nsVellum::Ref;

// The shared factory, the tagged factory and the new object can each be missing; any gap gives
// null.
std::shared_ptr<GXPDFHeaderFooter> GXPDFHeaderFooter::pdfObject()
{
    auto shared = GXPDFFactory::shareFactory();
    auto factory = shared ? shared->createTaggedFactory() : nullptr;
    auto made = factory ? factory->createHeaderFooter() : nullptr;
    if (made)
        made->fillPositions();
    return made;
}

void GXPDFHeaderFooter::fillPositions()
{
    // Each position gets an element of its own, so changing one text leaves the others alone.
    for (long pos = 0; pos < 9; ++pos)
        setTaggedElementPos(GXPDFTaggedElement::pdfObjectForText(), pos);
}

// Positions run from 0 to 8; by 3 x column + band, position 7 is column 2, band 1. Others give
// null without asking the engine.
std::shared_ptr<GXPDFTaggedElement> GXPDFHeaderFooter::taggedElement(long position) const
{
    if (position < 0 || position > 8 || !pdfHeaderFooter())
        return nullptr;
    auto e = Ref<nsVellum::IPDFTaggedElement>::adopt(pdfHeaderFooter()->GetElement(int32_t(position)));
    return e ? std::make_shared<GXPDFTaggedElement>(e.get()) : nullptr;
}

bool GXPDFHeaderFooter::setTaggedElementPos(const std::shared_ptr<GXPDFTaggedElement> &element, long position)
{
    if (position < 0 || position > 8 || !pdfHeaderFooter())
        return false;
    // A null element is passed on as null, and the result is the engine's answer.
    return pdfHeaderFooter()->SetElement(int32_t(position), element ? element->pdfTaggedElement() : nullptr);
}

std::shared_ptr<GXPDFHeaderFooterMargin> GXPDFHeaderFooter::margin() const
{
    auto m = Ref<nsVellum::IPDFHeaderFooterMargin>::adopt(pdfHeaderFooter() ? pdfHeaderFooter()->GetMargin() : nullptr);
    if (!m)
        return nullptr;
    // The values are read now into a new margin object, in the order pdfObjectUnit expects, so
    // later changes in the engine do not show in it.
    return GXPDFHeaderFooterMargin::pdfObjectUnit({m->GetLeft(), m->GetRight(), m->GetTop(), m->GetBottom()},
                                                  m->GetUnit());
}

void GXPDFHeaderFooter::setMargin(const std::shared_ptr<GXPDFHeaderFooterMargin> &margin)
{
    if (pdfHeaderFooter() && margin)
        pdfHeaderFooter()->SetMargin(margin->pdfMargin());
}

double GXPDFHeaderFooter::opacity() const { return pdfHeaderFooter() ? pdfHeaderFooter()->GetOpacity() : 0; }
void GXPDFHeaderFooter::setOpacity(double v)
{
    // Narrowed to float: 0.1 is sent as about 0.1000000015.
    if (pdfHeaderFooter())
        pdfHeaderFooter()->SetOpacity(float(v));
}
char GXPDFHeaderFooter::rotate() const { return pdfHeaderFooter() ? pdfHeaderFooter()->GetRotate() : 0; }
void GXPDFHeaderFooter::setRotate(char v)
{
    if (pdfHeaderFooter())
        pdfHeaderFooter()->SetRotate(v);
}
bool GXPDFHeaderFooter::shrink() const { return pdfHeaderFooter() && pdfHeaderFooter()->GetShrink(); }
void GXPDFHeaderFooter::setShrink(bool v)
{
    if (pdfHeaderFooter())
        pdfHeaderFooter()->SetShrink(v);
}
bool GXPDFHeaderFooter::fixedPrintType() const { return pdfHeaderFooter() && pdfHeaderFooter()->GetFixedPrintType(); }
void GXPDFHeaderFooter::setFixedPrintType(bool v)
{
    if (pdfHeaderFooter())
        pdfHeaderFooter()->SetFixedPrintType(v);
}
bool GXPDFHeaderFooter::clearAllHeaderFooter() { return pdfHeaderFooter() && pdfHeaderFooter()->ClearAll(); }

// Builds a header/footer where the base would build a plain GXPDFTagged. The cast relies on the
// engine copying an object as its own kind.
std::shared_ptr<GXPDFTagged> GXPDFHeaderFooter::clone() const
{
    auto copy = Ref<nsVellum::IPDFTagged>::adopt(engineClone());
    return copy ? std::make_shared<GXPDFHeaderFooter>(static_cast<nsVellum::IPDFHeaderFooter *>(copy.get())) : nullptr;
}
