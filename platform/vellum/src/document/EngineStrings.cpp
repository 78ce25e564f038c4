/*
 * Makes the engine's string objects and converts text between UTF-8 and UTF-32. The two create
 * functions turn a failed allocation into a null result with the last error set, so no bad_alloc
 * reaches their callers. The converters don't report malformed input: U+FFFD takes its place and
 * the conversion goes on. A null pointer converts to an empty string.
 */
#include "EngineByteString.h"
#include "EngineWideString.h"
#include "TextCodec.h"

#include "core/EngineContext.h"

#include <new>

namespace nsVellum::engine {

EngineByteString *EngineByteString::create(const char *bytes, size_t length)
{
    // The std::string copy is built inside the try too, so its failed allocation is also caught.
    // Null bytes give an empty string whatever the length says.
    try {
        return new EngineByteString(std::string(bytes ? bytes : "", bytes ? length : 0));
    } catch (const std::bad_alloc &) {
        setLastError(Result::OutOfMemory);
        return nullptr;
    }
}

EngineWideString *EngineWideString::create(std::u32string text)
{
    try {
        return new EngineWideString(std::move(text));
    } catch (const std::bad_alloc &) {
        setLastError(Result::OutOfMemory);
        return nullptr;
    }
}

std::u32string utf32FromUtf8(const char *bytes, size_t length)
{
    std::u32string out;
    const auto *s = reinterpret_cast<const unsigned char *>(bytes);
    size_t i = 0;
    while (s && i < length) {
        const unsigned char c = s[i];
        int extra = 0;
        char32_t cp = 0;
        // Smallest code point that needs this sequence length; a lower result is an overlong form.
        char32_t min = 0;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1, cp = c & 0x1F, min = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2, cp = c & 0x0F, min = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3, cp = c & 0x07, min = 0x10000;
        } else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            // The length test comes first, so a sequence cut off at the end is never read past the
            // buffer.
            if (i + size_t(k) >= length || (s[i + k] & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Only the lead byte is skipped, so a valid character right after a broken sequence
            // survives. A trailing E2 82 gives two U+FFFD.
            ++i;
            continue;
        }
        // These sequences are complete, so the whole of one becomes a single U+FFFD: C0 80 decodes
        // to 0, below 0x80, and both bytes are consumed.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            cp = 0xFFFD;
        out.push_back(cp);
        i += size_t(extra) + 1;
    }
    return out;
}

std::string utf8FromUtf32(const uint32_t *chars, size_t length)
{
    std::string out;
    for (size_t i = 0; chars && i < length; ++i) {
        uint32_t cp = chars[i];
        // Replaced before the length is chosen, so a surrogate is written as EF BF BD.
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

} // namespace nsVellum::engine
