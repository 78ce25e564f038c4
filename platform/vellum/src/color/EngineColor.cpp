/*
 * Holds a colour's components with a counted reference to their space, which a clone shares.
 */
#include "EngineColor.h"

#include "core/EngineContext.h"

#include <algorithm>
#include <new>

namespace nsVellum::engine {

EngineColor::EngineColor(IPDFColorSpace *space, std::vector<float> components)
    : m_space(Ref<IPDFColorSpace>::retain(space))
    , m_components(std::move(components))
{
}

IPDFColorSpace *EngineColor::GetColorSpace()
{
    // The caller gets a reference of its own to release.
    if (m_space)
        m_space->AddRef();
    return m_space.get();
}

IPDFColor *EngineColor::Clone()
{
    auto *copy = new (std::nothrow) EngineColor(m_space.get(), m_components);
    if (!copy)
        setLastError(Result::OutOfMemory);
    return copy;
}

bool EngineColor::GetComponents(float *components)
{
    if (!components) {
        setLastError(Result::InvalidPointer);
        return false;
    }
    // The buffer must have room for GetComponentCount() floats; nothing here can check it.
    std::copy(m_components.begin(), m_components.end(), components);
    return true;
}

} // namespace nsVellum::engine
