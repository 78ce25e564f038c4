#pragma once
// Finding the font file of a system font through fontconfig.

#include <cstdint>
#include <string>

namespace nsVellum::engine::fonts {

struct SystemFontQuery {
    std::string name;      // family, full or PostScript name (UTF-8)
    int32_t weight = 0;    // OpenType weight; 0: regular
    bool italic = false;
    bool fixedPitch = false;
    bool serif = false;
    bool trueTypeOnly = false;
    int32_t charset = 0;   // Windows character set, picks a language
};

struct SystemFontFile {
    std::string path;  // empty when nothing was found
    int index = 0;     // face index within a collection
};

// An exact PostScript or full name wins; otherwise fontconfig's best match
// for the family and style (which may be a substitute, as for any system
// font request).
SystemFontFile findSystemFont(const SystemFontQuery &query);

// The face the system has under exactly this name: the regular face of a
// family of that name, else the face with that PostScript or full name.
// Empty when no installed font has the name (no substitute).
SystemFontFile findNamedSystemFont(const std::string &name);

// The family of a TrueType system font (the engine embeds those) that has the code point, preferring
// one that looks like `near` (a family name, may be empty); empty when no
// installed font has it.
std::string familyForCodePoint(uint32_t codePoint, const std::string &near);

} // namespace nsVellum::engine::fonts
