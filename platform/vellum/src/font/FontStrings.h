#pragma once
// The engine's own byte and wide strings, handed to callers as results of the
// font and resource interfaces.

#include "vellum/Strings.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace nsVellum::engine::fonts {

// A new byte string holding a copy of the bytes (one reference for the caller).
IPDFByteString *newByteString(const char *bytes, size_t length);
inline IPDFByteString *newByteString(const std::string &s) { return newByteString(s.data(), s.size()); }
// A new wide string of UTF-32 characters.
IPDFWideString *newWideString(const uint32_t *chars, size_t length);
// A new wide string from UTF-8 text (invalid sequences become U+FFFD).
IPDFWideString *newWideStringFromUtf8(const char *utf8);

} // namespace nsVellum::engine::fonts
