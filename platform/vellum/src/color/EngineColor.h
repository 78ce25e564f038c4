#pragma once
// A colour of the engine: components in a colour space, without alpha.

#include "vellum/Color.h"
#include "vellum/Ref.h"

#include <vector>

namespace nsVellum::engine {

class EngineColor final : public CPdfUnknown<IPDFColor> {
public:
    // `space` is lent; the colour keeps its own reference.
    EngineColor(IPDFColorSpace *space, std::vector<float> components);

    IPDFColorSpace *GetColorSpace() override;
    IPDFColor *Clone() override;
    int GetComponentCount() override { return static_cast<int>(m_components.size()); }
    bool GetComponents(float *components) override;

private:
    ~EngineColor() override = default;

    Ref<IPDFColorSpace> m_space;
    std::vector<float> m_components;
};

} // namespace nsVellum::engine
