/*
 * Reads a CSS-like style string into a Fields value and writes such a value back as text. Load
 * runs parse, which splits the string into declarations and hands each value to the helper for its
 * property; the setters then change single fields and GetData calls write. Helpers report bad
 * input by returning false and may have changed their output by then, so parse fills a local
 * Fields and copies it out only when the whole string was accepted. Properties it does not know
 * are carried along and written at the end.
 */
#include "EngineDefaultStyle.h"

#include "color/ColorCreators.h"
#include "core/EngineContext.h"
#include "core/EngineText.h"

#include "vellum/Color.h"
#include "vellum/ColorSpaces.h"
#include "vellum/Ref.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace nsVellum::engine {
namespace {

using U32 = std::u32string;

bool isSpace(char32_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

// Text of nothing but blanks gives an empty string: b runs up to e and the second loop does not
// start.
U32 trimmed(const U32 &s)
{
    size_t b = 0, e = s.size();
    while (b < e && isSpace(s[b]))
        ++b;
    while (e > b && isSpace(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

// Changes ASCII letters only, which is enough for keywords; other characters pass through as they
// are.
U32 lower(U32 s)
{
    for (char32_t &c : s)
        if (c >= 'A' && c <= 'Z')
            c = c - 'A' + 'a';
    return s;
}

U32 u32(const char *ascii) { return U32(ascii, ascii + std::char_traits<char>::length(ascii)); }

// ASCII text of s; empty when s holds anything else.
std::string ascii(const U32 &s)
{
    std::string out;
    for (char32_t c : s) {
        // Callers compare the result with ASCII keywords or parse a number from it, so the empty
        // string makes them reject such text.
        if (c > 0x7F)
            return {};
        out.push_back(char(c));
    }
    return out;
}

// Splits at `sep` outside single or double quotes.
std::vector<U32> split(const U32 &s, char32_t sep)
{
    // Starts with one part, so the result is never empty and firstFamily may call front() even for
    // an empty list.
    std::vector<U32> parts(1);
    char32_t quote = 0;
    for (char32_t c : s) {
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == sep || (sep == ' ' && isSpace(c))) {
            // A space as separator stands for any blank, and each blank splits: "bold  12pt" with
            // two spaces gives "bold", "" and "12pt". Callers have to skip the empty parts.
            parts.emplace_back();
            continue;
        }
        // Quote characters stay in the part; unquoted takes them off later.
        parts.back().push_back(c);
    }
    return parts;
}

U32 unquoted(const U32 &s)
{
    U32 t = trimmed(s);
    // The length test keeps a lone quote from counting as both the opening and the closing one.
    if (t.size() >= 2 && (t.front() == '\'' || t.front() == '"') && t.back() == t.front())
        return t.substr(1, t.size() - 2);
    return t;
}

// The first family of a comma-separated list.
U32 firstFamily(const U32 &list) { return unquoted(split(list, ',').front()); }

// A length such as "12", "12pt", "10.5px" or "12pt/14pt" (line height
// dropped); nullopt when it is none.
std::optional<float> parseSize(const U32 &token)
{
    std::string text = ascii(token);
    // The first character must be a digit or a dot because strtof would also take signs, leading
    // blanks and words such as "inf".
    if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '.'))
        return std::nullopt;
    text = text.substr(0, text.find('/'));
    char *end = nullptr;
    const float value = std::strtof(text.c_str(), &end);
    const std::string unit = end;
    // Points and pixels give the same number, without conversion: "10.5px" yields 10.5. Zero is
    // refused, so a parsed size is always positive.
    if (end == text.c_str() || !(unit.empty() || unit == "pt" || unit == "px") || !std::isfinite(value) || value <= 0)
        return std::nullopt;
    return value;
}

bool parseWeight(const U32 &value, bool *bold)
{
    const std::string v = ascii(lower(trimmed(value)));
    if (v == "bold" || v == "bolder") {
        *bold = true;
        return true;
    }
    if (v == "normal" || v == "lighter") {
        *bold = false;
        return true;
    }
    // A numeric weight must fill the whole value; 600 is the first that counts as bold, so "700"
    // sets it and "400" clears it. The empty string needs its own test, as strtol stops at its
    // terminator and *end would look like success. *bold is untouched on failure.
    char *end = nullptr;
    const long n = std::strtol(v.c_str(), &end, 10);
    if (v.empty() || *end)
        return false;
    *bold = n >= 600;
    return true;
}

bool parseStyle(const U32 &value, bool *italic)
{
    const std::string v = ascii(lower(trimmed(value)));
    if (v == "italic" || v == "oblique")
        *italic = true;
    else if (v == "normal")
        *italic = false;
    else
        return false;
    return true;
}

bool parseColor(const U32 &value, float rgb[3])
{
    const std::string v = ascii(lower(trimmed(value)));
    auto hex = [](char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1; };
    if (!v.empty() && v[0] == '#' && (v.size() == 7 || v.size() == 4)) {
        const bool shortForm = v.size() == 4;
        for (int i = 0; i < 3; ++i) {
            // The short form uses each digit twice, so hi and lo read the same place: in "#f80"
            // the 8 becomes 8 * 16 + 8 = 136, the same as "88". The long form takes the pairs at
            // 1, 3 and 5.
            const int hi = hex(v[size_t(shortForm ? 1 + i : 1 + 2 * i)]);
            const int lo = hex(v[size_t(shortForm ? 1 + i : 2 + 2 * i)]);
            if (hi < 0 || lo < 0)
                return false;
            rgb[i] = float(hi * 16 + lo) / 255.f;
        }
        return true;
    }
    if (v.rfind("rgb(", 0) == 0 && v.back() == ')') {
        // Five characters are dropped, "rgb(" and ")": "rgb(255,0,0)" has 12, so the 7 from
        // position 4 on remain, "255,0,0".
        const std::vector<U32> parts = split(u32(v.substr(4, v.size() - 5).c_str()), ',');
        if (parts.size() != 3)
            return false;
        for (int i = 0; i < 3; ++i) {
            const std::string p = ascii(trimmed(parts[size_t(i)]));
            char *end = nullptr;
            const float n = std::strtof(p.c_str(), &end);
            if (p.empty() || end == p.c_str() || !(*end == 0 || std::string(end) == "%"))
                return false;
            // A percentage is taken of 100 and a plain number of 255, so "50%" gives 0.5 and "51"
            // gives 0.2. Values beyond the range are clamped, not refused.
            rgb[i] = std::clamp(*end == '%' ? n / 100.f : n / 255.f, 0.f, 1.f);
        }
        return true;
    }
    return false;
}

bool parseAlign(const U32 &value, uint32_t *align)
{
    const std::string v = ascii(lower(trimmed(value)));
    if (v == "left" || v == "start")
        *align = PDFAlignLeft;
    else if (v == "center" || v == "centre")
        *align = PDFAlignCenter;
    else if (v == "right" || v == "end")
        *align = PDFAlignRight;
    else if (v == "justify")
        *align = PDFAlignJustify;
    else
        return false;
    return true;
}

// The shorthand "font: [style] [weight] size[/height] family[, family...]".
bool parseFont(const U32 &value, EngineDefaultStyle::Fields *f)
{
    // Splitting respects quotes, so a quoted family with spaces stays one token. Keywords are
    // compared in lower case, while the family is built from the original tokens and keeps its
    // case.
    const std::vector<U32> tokens = split(trimmed(value), ' ');
    size_t i = 0;
    bool sized = false;
    for (; i < tokens.size(); ++i) {
        const U32 t = lower(tokens[i]);
        if (t.empty())
            continue;
        if (t == u32("italic") || t == u32("oblique")) {
            f->italic = true;
        } else if (t == u32("normal") || t == u32("small-caps")) {
        } else if (auto size = parseSize(t)) {
            bool bold = false;
            // A bare number of 100..900 before the size is a weight.
            if (!sized && parseWeight(t, &bold) && ascii(t).find_first_not_of("0123456789") == std::string::npos
                && i + 1 < tokens.size() && parseSize(lower(tokens[i + 1]))) {
                // parseSize accepts "700" too, so the next token decides: in "700 12pt Arial" a
                // size follows, and 700 is taken as the weight. In "12 Arial" none follows, and 12
                // is the size.
                f->bold = bold;
                continue;
            }
            f->size = *size;
            sized = true;
            // Steps past the size so that the family starts at the next token.
            ++i;
            break;
        } else if (!parseWeight(t, &f->bold)) {
            // A token that is no style, size or weight begins the family; i stays on it for the
            // loop below.
            break;
        }
    }
    U32 family;
    for (; i < tokens.size(); ++i) {
        if (tokens[i].empty())
            continue;
        if (!family.empty())
            family.push_back(' ');
        // Tokens are joined again with single spaces, which undoes the split of an unquoted name
        // such as Times New Roman.
        family += tokens[i];
    }
    // A size or a family is required, so "bold" alone is refused. With a size only, the font name
    // keeps its earlier value.
    if (!sized && family.empty())
        return false;
    if (!family.empty())
        f->fontName = firstFamily(family);
    return true;
}

std::u32string formatNumber(float value)
{
    char buf[32];
    // %g drops trailing zeros, so 12 is written as "12" and 10.5 as "10.5".
    std::snprintf(buf, sizeof buf, "%g", double(value));
    return u32(buf);
}

} // namespace

bool EngineDefaultStyle::parse(const std::u32string &style, Fields *fields)
{
    Fields f;
    for (const U32 &declaration : split(style, ';')) {
        const U32 d = trimmed(declaration);
        // Empty declarations are allowed, such as the one after a closing semicolon.
        if (d.empty())
            continue;
        const size_t colon = d.find(':');
        // A declaration without a colon, or with nothing before it, makes the whole string
        // malformed. Only the first colon separates, so the value may contain more.
        if (colon == U32::npos || colon == 0)
            return false;
        const U32 property = lower(trimmed(d.substr(0, colon)));
        const U32 value = trimmed(d.substr(colon + 1));
        bool ok = true;
        if (property == u32("font")) {
            ok = parseFont(value, &f);
        } else if (property == u32("font-family")) {
            f.fontName = firstFamily(value);
        } else if (property == u32("font-size")) {
            const auto size = parseSize(lower(value));
            ok = size.has_value();
            if (ok)
                f.size = *size;
        } else if (property == u32("font-weight")) {
            ok = parseWeight(value, &f.bold);
        } else if (property == u32("font-style")) {
            ok = parseStyle(value, &f.italic);
        } else if (property == u32("color")) {
            ok = parseColor(value, f.rgb);
        } else if (property == u32("text-align")) {
            ok = parseAlign(value, &f.align);
        } else {
            // An unknown property is no error. Its name is kept in lower case and its value
            // trimmed, in the order they appear.
            f.others.emplace_back(property, value);
        }
        if (!ok)
            return false;
    }
    *fields = std::move(f);
    return true;
}

std::u32string EngineDefaultStyle::write(const Fields &f)
{
    U32 out;
    auto declaration = [&out](const char *property, const U32 &value) {
        if (!out.empty())
            out += u32("; ");
        out += u32(property);
        out += value;
    };
    // The shorthand is used only when there is a family to put in it; otherwise size, weight and
    // style become declarations of their own. A bold 12 point Arial gives "font: bold 12pt Arial".
    if (f.fontName && !f.fontName->empty()) {
        U32 font;
        if (f.bold)
            font += u32("bold ");
        if (f.italic)
            font += u32("italic ");
        font += formatNumber(f.size) + u32("pt ");
        // A family with list or declaration separators is quoted.
        const bool quote = f.fontName->find_first_of(U"';,\"") != U32::npos;
        U32 name = *f.fontName;
        // Double quotes inside the name are removed, as they would end the quoted name early when
        // it is parsed again.
        std::erase(name, U'"');
        font += quote ? U"\"" + name + U"\"" : name;
        declaration("font: ", font);
    } else {
        declaration("font-size: ", formatNumber(f.size) + u32("pt"));
        if (f.bold)
            declaration("font-weight: ", u32("bold"));
        if (f.italic)
            declaration("font-style: ", u32("italic"));
    }
    static const char *const aligns[] = {"left", "center", "right", "justify"};
    // SetAlign stores any value, so the index is checked here and anything from 4 up is written as
    // left. The array must follow the numbering of the alignment constants.
    declaration("text-align: ", u32(aligns[f.align < 4 ? f.align : 0]));
    // Exactly room for "#", six digits and the terminator. That holds because parseColor and
    // SetFontColor keep the components within 0 to 1, so each prints as two digits.
    char hex[8];
    std::snprintf(hex, sizeof hex, "#%02X%02X%02X", int(std::lround(f.rgb[0] * 255.f)),
                  int(std::lround(f.rgb[1] * 255.f)), int(std::lround(f.rgb[2] * 255.f)));
    declaration("color: ", u32(hex));
    for (const auto &[property, value] : f.others) {
        if (!out.empty())
            out += u32("; ");
        out += property + U":" + value;
    }
    return out;
}

bool EngineDefaultStyle::Load(const uint32_t *style, size_t length)
{
    // Null is accepted with a length of 0 and counts as an empty style, which resets the fields to
    // their defaults. After a failed parse the earlier fields remain.
    if (!style && length) {
        setLastError(Result::InvalidArgument);
        return false;
    }
    const U32 text = style ? U32(reinterpret_cast<const char32_t *>(style), length) : U32();
    if (!parse(text, &m_fields)) {
        setLastError(Result::Format);
        return false;
    }
    return true;
}

IPDFWideString *EngineDefaultStyle::GetData()
{
    const U32 text = write(m_fields);
    return newWideString(reinterpret_cast<const uint32_t *>(text.data()), text.size());
}

IPDFWideString *EngineDefaultStyle::GetFontName()
{
    // Null says that no family is set, which differs from a family set to an empty string.
    if (!m_fields.fontName)
        return nullptr;
    const U32 &name = *m_fields.fontName;
    return newWideString(reinterpret_cast<const uint32_t *>(name.data()), name.size());
}

void EngineDefaultStyle::SetFontName(const uint32_t *name, size_t length)
{
    // Null removes the family. An empty name is stored, but write treats it like a missing one.
    if (!name)
        m_fields.fontName.reset();
    else
        m_fields.fontName = U32(reinterpret_cast<const char32_t *>(name), length);
}

void EngineDefaultStyle::SetFontSize(float size)
{
    // Other sizes are ignored, so the size stays finite and positive, as parseSize also ensures.
    if (std::isfinite(size) && size > 0)
        m_fields.size = size;
}

IPDFColor *EngineDefaultStyle::GetFontColor()
{
    auto space = Ref<IPDFColorSpace>::adopt(newColorSpace(ColorSpaceKind::DeviceRGB));
    return space ? newColor(space.get(), m_fields.rgb, 3) : nullptr;
}

void EngineDefaultStyle::SetFontColor(IPDFColor *color)
{
    auto space = Ref<IPDFColorSpace>::adopt(color ? color->GetColorSpace() : nullptr);
    if (!space)
        return;
    const int n = color->GetComponentCount();
    // Bounds the buffer below, which GetComponents fills without being told its length.
    if (n <= 0 || n > 32)
        return;
    std::vector<float> c(size_t(n), 0.f);
    if (!color->GetComponents(c.data()))
        return;
    float rgb[3];
    const int kind = space->GetKind();
    if (kind == ColorSpaceKind::DeviceGray && n >= 1) {
        rgb[0] = rgb[1] = rgb[2] = c[0];
    } else if (kind == ColorSpaceKind::DeviceRGB && n >= 3) {
        std::copy_n(c.begin(), 3, rgb);
    } else if (kind == ColorSpaceKind::DeviceCMYK && n >= 4) {
        // Each ink and black both take light away: cyan 0 with black 0.5 gives red 1 * 0.5 = 0.5.
        for (int i = 0; i < 3; ++i)
            rgb[i] = (1.f - c[size_t(i)]) * (1.f - c[3]);
    } else {
        // Other spaces convert themselves to RGB; if that fails, the old colour stays.
        auto target = Ref<IPDFColorSpace>::adopt(newColorSpace(ColorSpaceKind::DeviceRGB));
        if (!target || !space->Convert(c.data(), target.get(), rgb))
            return;
    }
    for (int i = 0; i < 3; ++i)
        m_fields.rgb[i] = std::clamp(rgb[i], 0.f, 1.f);
}

} // namespace nsVellum::engine
