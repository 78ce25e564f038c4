/*
 * Hands out a string's bytes through the buffer interface; the pointer stays good only while the
 * buffer lives, and the private destructor keeps it off the stack.
 */
#pragma once
// IPDFBuffer over bytes of the engine.

#include "vellum/Strings.h"

#include <string>

namespace nsVellum::engine::content {

class EngineBuffer final : public CPdfUnknown<IPDFBuffer> {
public:
    explicit EngineBuffer(std::string bytes) : m_bytes(std::move(bytes)) {}
    const uint8_t *GetBytePtr() override { return reinterpret_cast<const uint8_t *>(m_bytes.data()); }
    size_t Size() override { return m_bytes.size(); }

private:
    ~EngineBuffer() override = default;
    std::string m_bytes;
};

} // namespace nsVellum::engine::content
