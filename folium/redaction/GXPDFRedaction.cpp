#include "GXPDFRedaction.h"

#include "core/GXPDFFactory.h"

std::shared_ptr<GXPDFRedaction> GXPDFRedaction::share()
{
    // Kept for the life of the process (never destroyed).
    static auto *shared = new std::shared_ptr<GXPDFRedaction>([] {
        auto factory = GXPDFFactory::shareFactory();
        return factory ? factory->createRedaction() : nullptr;
    }());
    return *shared;
}
