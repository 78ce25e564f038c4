#pragma once
// MuPDF 1.21 writes the ToUnicode of the fonts it adds with characters beyond
// the basic plane as bare code points ("<01e9> <01ff> <1d400>"), which
// readers cannot take as UTF-16. These ranges become single mappings to
// surrogate pairs, so that such characters can be written and read back.

#include <string>

namespace nsVellum::engine::fonts {

// The CMap text with every range or single mapping whose destination is a
// bare code point beyond U+FFFF rewritten; the text itself when there is none.
std::string repairSupplementaryToUnicode(const std::string &cmap);

} // namespace nsVellum::engine::fonts
