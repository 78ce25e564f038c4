/*
 * Converts text between UTF-8, UTF-32 and the engine's string interfaces. Both conversions replace
 * what is not a Unicode scalar value with U+FFFD instead of failing, so bad input never stops a
 * caller. The interface helpers are thin layers over them, and those returning an optional keep a
 * null string apart from an empty one.
 */
#include "core/EngineText.h"

#include "core/EngineByteString.h"
#include "core/EngineWideString.h"

#include <algorithm>

namespace nsVellum::engine {

std::u32string utf32FromUtf8(const char *bytes, size_t length)
{
    std::u32string out;
    if (!bytes)
        return out;
    // Each step consumes at least one byte and yields one code point, so length is an upper bound.
    out.reserve(length);
    const auto *p = reinterpret_cast<const unsigned char *>(bytes);
    const size_t n = length;
    size_t i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        // These defaults stand when no branch matches: a stray continuation byte or a sequence cut
        // off by the end yields one U+FFFD, and decoding resumes at the next byte.
        char32_t cp = 0xFFFD;
        size_t len = 1;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0 && i + 1 < n && (p[i + 1] & 0xC0) == 0x80) {
            cp = char32_t(c & 0x1F) << 6 | (p[i + 1] & 0x3F);
            // Rejects overlong forms: C0 80 decodes to 0, so C0 is replaced alone and 80 is then
            // replaced in its turn.
            len = cp >= 0x80 ? 2 : 1;
            if (len == 1)
                cp = 0xFFFD;
        } else if ((c & 0xF0) == 0xE0 && i + 2 < n && (p[i + 1] & 0xC0) == 0x80 && (p[i + 2] & 0xC0) == 0x80) {
            cp = char32_t(c & 0x0F) << 12 | char32_t(p[i + 1] & 0x3F) << 6 | (p[i + 2] & 0x3F);
            len = 3;
            // Overlong forms and surrogates are refused: E2 82 AC gives U+20AC, but ED A0 80 would
            // give U+D800 and becomes three U+FFFD.
            if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF)) {
                cp = 0xFFFD;
                len = 1;
            }
        } else if ((c & 0xF8) == 0xF0 && i + 3 < n && (p[i + 1] & 0xC0) == 0x80 && (p[i + 2] & 0xC0) == 0x80
                   && (p[i + 3] & 0xC0) == 0x80) {
            cp = char32_t(c & 0x07) << 18 | char32_t(p[i + 1] & 0x3F) << 12 | char32_t(p[i + 2] & 0x3F) << 6
                 | (p[i + 3] & 0x3F);
            len = 4;
            // The upper bound matters too: F4 90 80 80 has a valid shape but decodes to 0x110000.
            if (cp < 0x10000 || cp > 0x10FFFF) {
                cp = 0xFFFD;
                len = 1;
            }
        }
        out.push_back(cp);
        i += len;
    }
    return out;
}

std::string utf8FromUtf32(const uint32_t *chars, size_t length)
{
    std::string out;
    if (!chars)
        return out;
    out.reserve(length);
    for (size_t i = 0; i < length; ++i) {
        uint32_t cp = chars[i];
        // Must come before the length is chosen, so that the replacement is itself encoded, as EF
        // BF BD.
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            cp = 0xFFFD;
        if (cp < 0x80) {
            out.push_back(char(cp));
        } else if (cp < 0x800) {
            out.push_back(char(0xC0 | (cp >> 6)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(char(0xE0 | (cp >> 12)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        } else {
            // U+1F600 becomes F0 9F 98 80.
            out.push_back(char(0xF0 | (cp >> 18)));
            out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

std::string utf8FromWide(IPDFWideString *text)
{
    if (!text)
        return {};
    return utf8FromUtf32(text->GetBuffer(), text->GetLength());
}

std::optional<std::string> bytesOf(IPDFByteString *s)
{
    if (!s)
        return std::nullopt;
    const char *buffer = s->GetBuffer();
    // A string object without a buffer still counts as present, so it answers empty rather than
    // nullopt.
    if (!buffer)
        return std::string();
    return std::string(buffer, s->GetLength());
}

std::optional<std::string> utf8Of(IPDFWideString *s)
{
    if (!s)
        return std::nullopt;
    std::string text = utf8FromWide(s);
    // Callers hand the text to MuPDF as a C string.
    text.erase(std::remove(text.begin(), text.end(), '\0'), text.end());
    return text;
}

IPDFByteString *newByteString(const char *bytes, size_t length) { return EngineByteString::create(bytes, length); }

IPDFWideString *newWideString(const uint32_t *chars, size_t length)
{
    // Null chars or a zero length still make a string object, an empty one.
    return EngineWideString::create(chars && length ? std::u32string(reinterpret_cast<const char32_t *>(chars), length)
                                                    : std::u32string());
}

IPDFWideString *newWideStringFromUtf8(const std::string &utf8)
{
    return EngineWideString::create(utf32FromUtf8(utf8));
}

} // namespace nsVellum::engine
