#pragma once
// Texts handed out by the actions, outline and attachment objects, and the
// conversions between the engine's string interfaces and UTF-8.

#include "vellum/Strings.h"

#include <optional>
#include <string>

namespace nsVellum::engine {

class OwnedByteString final : public CPdfUnknown<IPDFByteString> {
public:
    explicit OwnedByteString(std::string bytes) : m_bytes(std::move(bytes)) {}
    const char *GetBuffer() override { return m_bytes.c_str(); }
    size_t GetLength() override { return m_bytes.size(); }

private:
    ~OwnedByteString() override = default;
    std::string m_bytes;
};

class OwnedWideString final : public CPdfUnknown<IPDFWideString> {
public:
    explicit OwnedWideString(std::u32string text) : m_text(std::move(text)) {}
    const uint32_t *GetBuffer() override { return reinterpret_cast<const uint32_t *>(m_text.data()); }
    size_t GetLength() override { return m_text.size(); }

private:
    ~OwnedWideString() override = default;
    std::u32string m_text;
};

std::u32string utf32FromUtf8(const std::string &utf8);
std::string utf8FromUtf32(const char32_t *text, size_t length);

// New strings with one reference for the caller.
IPDFByteString *newByteString(std::string bytes);
IPDFWideString *newWideStringFromUtf8(const std::string &utf8);

// The bytes of a byte string; nullopt for a null string.
std::optional<std::string> bytesOf(IPDFByteString *s);
// The UTF-8 form of a wide string (NUL characters dropped); nullopt for null.
std::optional<std::string> utf8Of(IPDFWideString *s);

} // namespace nsVellum::engine
