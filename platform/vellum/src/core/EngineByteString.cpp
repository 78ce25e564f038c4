/*
 * Copies the caller's bytes into a new engine string; null bytes give an empty string whatever the
 * length, and bad_alloc becomes a last error.
 */
#include "core/EngineByteString.h"

#include "core/EngineContext.h"

#include <new>

namespace nsVellum::engine {

EngineByteString *EngineByteString::create(const char *bytes, size_t length)
{
    try {
        return new EngineByteString(std::string(bytes ? bytes : "", bytes ? length : 0));
    } catch (const std::bad_alloc &) {
        setLastError(Result::OutOfMemory);
        return nullptr;
    }
}

} // namespace nsVellum::engine
