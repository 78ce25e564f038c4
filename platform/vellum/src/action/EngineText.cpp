/*
 * Converts text between UTF-8, UTF-32 and the engine's string interfaces. Bad input doesn't fail:
 * the decoder and the encoder put U+FFFD in its place and go on. The readers bytesOf and utf8Of
 * keep a null string (nullopt) apart from an empty one.
 */
#include "action/EngineText.h"

#include <new>

namespace nsVellum::engine {

// A malformed sequence costs one byte, so decoding picks up again at the next byte: C3 28 gives
// U+FFFD and then '('.
std::u32string utf32FromUtf8(const std::string &utf8)
{
    std::u32string out;
    out.reserve(utf8.size());
    const auto *p = reinterpret_cast<const unsigned char *>(utf8.data());
    const size_t n = utf8.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        char32_t cp = 0xFFFD;
        size_t len = 1;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0 && i + 1 < n && (p[i + 1] & 0xC0) == 0x80) {
            // C3 A9 gives 3 << 6 | 0x29 = 0xE9.
            cp = char32_t(c & 0x1F) << 6 | (p[i + 1] & 0x3F);
            // Overlong forms are refused: C0 80 would decode to 0, so each of its two bytes
            // becomes U+FFFD.
            len = cp >= 0x80 ? 2 : 1;
            if (len == 1)
                cp = 0xFFFD;
        } else if ((c & 0xF0) == 0xE0 && i + 2 < n && (p[i + 1] & 0xC0) == 0x80 && (p[i + 2] & 0xC0) == 0x80) {
            cp = char32_t(c & 0x0F) << 12 | char32_t(p[i + 1] & 0x3F) << 6 | (p[i + 2] & 0x3F);
            len = 3;
            // Values below 0x800 have a shorter form, and surrogates are not characters: ED A0 80
            // decodes to 0xD800 and is refused.
            if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF)) {
                cp = 0xFFFD;
                len = 1;
            }
        } else if ((c & 0xF8) == 0xF0 && i + 3 < n && (p[i + 1] & 0xC0) == 0x80 && (p[i + 2] & 0xC0) == 0x80
                   && (p[i + 3] & 0xC0) == 0x80) {
            cp = char32_t(c & 0x07) << 18 | char32_t(p[i + 1] & 0x3F) << 12 | char32_t(p[i + 2] & 0x3F) << 6
                 | (p[i + 3] & 0x3F);
            len = 4;
            // Four bytes can reach past Unicode's end: F4 90 80 80 decodes to 0x110000 and is
            // refused.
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

std::string utf8FromUtf32(const char32_t *text, size_t length)
{
    std::string out;
    out.reserve(length);
    for (size_t i = 0; i < length; ++i) {
        char32_t cp = text[i];
        // NULs are dropped, so the result has no embedded terminator and can be passed on as a C
        // string.
        if (cp == 0)
            continue;
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            cp = 0xFFFD;
        if (cp < 0x80) {
            out.push_back(char(cp));
        } else if (cp < 0x800) {
            // The lead byte takes the high bits, the next byte the low six: 0xE9 becomes C3 A9.
            out.push_back(char(0xC0 | (cp >> 6)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(char(0xE0 | (cp >> 12)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(char(0xF0 | (cp >> 18)));
            out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

IPDFByteString *newByteString(std::string bytes)
{
    // Null when memory runs out, as in newWideStringFromUtf8.
    return new (std::nothrow) OwnedByteString(std::move(bytes));
}

IPDFWideString *newWideStringFromUtf8(const std::string &utf8)
{
    return new (std::nothrow) OwnedWideString(utf32FromUtf8(utf8));
}

std::optional<std::string> bytesOf(IPDFByteString *s)
{
    if (!s)
        return std::nullopt;
    const char *buffer = s->GetBuffer();
    // A string object without a buffer counts as empty, not as null.
    if (!buffer)
        return std::string();
    return std::string(buffer, s->GetLength());
}

std::optional<std::string> utf8Of(IPDFWideString *s)
{
    if (!s)
        return std::nullopt;
    const uint32_t *buffer = s->GetBuffer();
    if (!buffer)
        return std::string();
    return utf8FromUtf32(reinterpret_cast<const char32_t *>(buffer), s->GetLength());
}

} // namespace nsVellum::engine
