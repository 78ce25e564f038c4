#pragma once
// PDF text strings (name-tree keys, file names, titles, descriptions ...) to
// and from Unicode. Written as PDFDocEncoding when every character has a code
// there, else as UTF-16BE behind a byte order mark; read from either, and
// from UTF-16LE or UTF-8 behind their marks as other writers use them.
// Plain functions without MuPDF calls: call them outside fz_try.

#include "vellum/Strings.h"

#include <cstddef>
#include <optional>
#include <string>

namespace nsVellum::engine {

std::string pdfTextFromUtf32(const std::u32string &text);
std::string pdfTextFromUtf8(const char *utf8, size_t length);
inline std::string pdfTextFromUtf8(const std::string &utf8) { return pdfTextFromUtf8(utf8.data(), utf8.size()); }

// Undefined PDFDocEncoding codes and unpaired surrogates become U+FFFD; NULs
// (C-string terminators some producers keep) are dropped.
std::u32string utf32FromPdfText(const char *bytes, size_t length);
std::string utf8FromPdfText(const char *bytes, size_t length);
inline std::string utf8FromPdfText(const std::string &bytes) { return utf8FromPdfText(bytes.data(), bytes.size()); }

// The encoded form of a wide string; nullopt for null. Plain: outside fz_try.
std::optional<std::string> pdfTextOf(IPDFWideString *text);
// A new wide string (one reference) of a PDF text string's bytes.
IPDFWideString *newWideStringFromPdfText(const char *bytes, size_t length);

} // namespace nsVellum::engine
