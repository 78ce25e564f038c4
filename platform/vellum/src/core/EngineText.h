#pragma once
// UTF-8 / UTF-32 conversions for text crossing the engine boundary, and the
// engine's string results built from them.

#include "vellum/Strings.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace nsVellum::engine {

// Invalid sequences become U+FFFD, one per byte that starts no valid sequence.
std::u32string utf32FromUtf8(const char *bytes, size_t length);
inline std::u32string utf32FromUtf8(const std::string &utf8) { return utf32FromUtf8(utf8.data(), utf8.size()); }
// Code points that are not Unicode scalar values become U+FFFD; NUL is kept.
std::string utf8FromUtf32(const uint32_t *chars, size_t length);
inline std::string utf8FromUtf32(const char32_t *text, size_t length)
{
    return utf8FromUtf32(reinterpret_cast<const uint32_t *>(text), length);
}

// UTF-8 of a lent wide string; empty for null.
std::string utf8FromWide(IPDFWideString *text);
// The bytes of a byte string; nullopt for a null string.
std::optional<std::string> bytesOf(IPDFByteString *s);
// The UTF-8 form of a wide string (NUL characters dropped); nullopt for null.
std::optional<std::string> utf8Of(IPDFWideString *s);

// New strings with one reference for the caller; null when out of memory.
IPDFByteString *newByteString(const char *bytes, size_t length);
inline IPDFByteString *newByteString(const std::string &bytes) { return newByteString(bytes.data(), bytes.size()); }
IPDFWideString *newWideString(const uint32_t *chars, size_t length);
IPDFWideString *newWideStringFromUtf8(const std::string &utf8);

} // namespace nsVellum::engine
