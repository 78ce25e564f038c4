#pragma once
// The engine's own wide string: UTF-32 code points.

#include "vellum/Strings.h"

#include <string>

namespace nsVellum::engine {

class EngineWideString final : public CPdfUnknown<IPDFWideString> {
public:
    // A new string (one reference for the caller); null when out of memory.
    static EngineWideString *create(std::u32string text);

    const uint32_t *GetBuffer() override { return reinterpret_cast<const uint32_t *>(m_text.c_str()); }
    size_t GetLength() override { return m_text.size(); }

private:
    explicit EngineWideString(std::u32string text) : m_text(std::move(text)) {}
    std::u32string m_text;
};

} // namespace nsVellum::engine
