#pragma once
// UTF-8 / UTF-32 conversions for strings crossing the engine boundary.

#include "vellum/Strings.h"

#include <string>

namespace nsVellum::engine {

// Invalid sequences become U+FFFD.
std::u32string utf32FromUtf8(const char *bytes, size_t length);
// Code points that are not Unicode scalar values become U+FFFD.
std::string utf8FromUtf32(const uint32_t *chars, size_t length);
// UTF-8 of a lent wide string; empty for null.
std::string utf8FromWide(IPDFWideString *text);

} // namespace nsVellum::engine
