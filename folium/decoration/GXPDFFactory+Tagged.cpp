/*
 * Asks the engine factory for its tagged factory and returns it wrapped.
 */
#include "core/GXPDFFactory.h"

#include "GXPDFTaggedFactory.h"

std::shared_ptr<GXPDFTaggedFactory> GXPDFFactory::createTaggedFactory() const
{
    return createWrapped<GXPDFTaggedFactory>(&nsVellum::IPDFFactory::CreateTaggedFactory);
}
