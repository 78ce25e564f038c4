#pragma once
// The decoded pixels of an image XObject: 8-bit grey or 32-bit blue, green,
// red and 255, in memory of its own.

#include "vellum/Render.h"

#include <vector>

namespace nsVellum::engine::content {

class EngineImagePixmap final : public CPdfUnknown<IPDFPixmap> {
public:
    EngineImagePixmap(FormatKindEnum format, int32_t width, int32_t height, std::vector<uint8_t> samples)
        : m_format(format), m_width(width), m_height(height), m_samples(std::move(samples))
    {
    }

    bool Clear(int32_t value) override;
    // Grey to 32 bits only.
    bool Convert(FormatKindEnum format) override;
    FormatKindEnum GetFormat() override { return m_format; }
    int32_t GetWidth() override { return m_width; }
    int32_t GetHeight() override { return m_height; }
    int32_t GetBytesPerRow() override { return m_width * (m_format == Format32 ? 4 : 1); }
    uint8_t *GetSamples() override { return m_samples.data(); }
    IPDFPixmap *GetAlphaMask() override;

private:
    ~EngineImagePixmap() override = default;
    FormatKindEnum m_format;
    int32_t m_width;
    int32_t m_height;
    std::vector<uint8_t> m_samples;
};

} // namespace nsVellum::engine::content
