#pragma once
// The engine's own byte string (UTF-8 text or raw bytes), NUL-terminated.

#include "vellum/Strings.h"

#include <string>

namespace nsVellum::engine {

class EngineByteString final : public CPdfUnknown<IPDFByteString> {
public:
    // A new string (one reference for the caller); null when out of memory.
    static EngineByteString *create(const char *bytes, size_t length);

    const char *GetBuffer() override { return m_bytes.c_str(); }
    size_t GetLength() override { return m_bytes.size(); }

private:
    explicit EngineByteString(std::string bytes) : m_bytes(std::move(bytes)) {}
    std::string m_bytes;
};

} // namespace nsVellum::engine
