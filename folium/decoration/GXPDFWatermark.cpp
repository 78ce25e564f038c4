/*
 * Makes, reads, changes and clones watermarks through the engine. Without an engine object the
 * flags read as false and the setters do nothing.
 */
#include "GXPDFWatermark.h"

#include "core/GXPDFFactory.h"
#include "GXPDFTaggedFactory.h"

#include <vellum/Ref.h>

// Null if the shared factory, the tagged factory or the watermark itself is missing.
std::shared_ptr<GXPDFWatermark> GXPDFWatermark::pdfObject()
{
    auto shared = GXPDFFactory::shareFactory();
    auto factory = shared ? shared->createTaggedFactory() : nullptr;
    return factory ? factory->createWatermark() : nullptr;
}

bool GXPDFWatermark::isTop() const { return pdfWatermark() && pdfWatermark()->IsTop(); }
void GXPDFWatermark::setIsTop(bool v)
{
    if (pdfWatermark())
        pdfWatermark()->SetTop(v);
}
bool GXPDFWatermark::isFixedPrint() const { return pdfWatermark() && pdfWatermark()->IsFixedPrint(); }
void GXPDFWatermark::setIsFixedPrint(bool v)
{
    if (pdfWatermark())
        pdfWatermark()->SetFixedPrint(v);
}

std::shared_ptr<GXPDFTagged> GXPDFWatermark::clone() const
{
    auto copy = nsVellum::Ref<nsVellum::IPDFTagged>::adopt(engineClone());
    // The clone arrives as the base interface, and this unchecked cast relies on it being a
    // watermark like its source. m_pageRangeOption lives in the wrapper and starts again at 0.
    return copy ? std::make_shared<GXPDFWatermark>(static_cast<nsVellum::IPDFWatermark *>(copy.get())) : nullptr;
}
