/*
 * Weak withFormSource that refuses with NotImplemented; a strong definition replaces it at link
 * time.
 */
#include "DrawAccess.h"

#include "core/EngineContext.h"

#include "vellum/Unknown.h"

namespace nsVellum::engine {

__attribute__((weak)) bool withFormSource(IPDFUnknown *, const DrawBody &)
{
    setLastError(Result::NotImplemented);
    return false;
}

} // namespace nsVellum::engine
