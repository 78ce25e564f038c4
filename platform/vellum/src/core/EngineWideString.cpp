/*
 * Moves the text into a new engine string, reporting bad_alloc as null plus the thread's last
 * error.
 */
#include "core/EngineWideString.h"

#include "core/EngineContext.h"

#include <new>

namespace nsVellum::engine {

EngineWideString *EngineWideString::create(std::u32string text)
{
    try {
        return new EngineWideString(std::move(text));
    } catch (const std::bad_alloc &) {
        setLastError(Result::OutOfMemory);
        return nullptr;
    }
}

} // namespace nsVellum::engine
