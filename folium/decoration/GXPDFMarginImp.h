/*
 * Implements the engine's margin interface over plain values set at construction, so the engine
 * can read margins that the model made.
 */
#pragma once
// The model's own margin object handed to the engine.

#include <vellum/Decoration.h>

namespace nsVellum {

class GXPDFMarginImp final : public CPdfUnknown<IPDFHeaderFooterMargin> {
public:
    GXPDFMarginImp(float left, float right, float top, float bottom, int32_t unit)
        : m_left(left), m_right(right), m_top(top), m_bottom(bottom), m_unit(unit)
    {
    }
    bool QueryProperty(const IID &, void **) override { return false; }
    float GetLeft() override { return m_left; }
    float GetRight() override { return m_right; }
    float GetTop() override { return m_top; }
    float GetBottom() override { return m_bottom; }
    int32_t GetUnit() override { return m_unit; }

private:
    // Private, so an instance can't sit on the stack or be deleted from outside; its life ends
    // through the reference count.
    ~GXPDFMarginImp() override = default;
    float m_left, m_right, m_top, m_bottom;
    int32_t m_unit;
};

} // namespace nsVellum
