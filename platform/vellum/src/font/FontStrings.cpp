/*
 * Backs the string factories with two small classes, one over bytes and one over 32-bit
 * characters. Input is copied into the new object, so the result does not depend on the caller's
 * buffer afterwards. A factory answers null when the object itself cannot be allocated.
 */
#include "FontStrings.h"

#include <cstring>
#include <new>
#include <vector>

namespace nsVellum::engine::fonts {
namespace {

class ByteString final : public CPdfUnknown<IPDFByteString> {
public:
    // A null pointer gives an empty string whatever the length says. NUL bytes inside the data
    // survive, since the length is passed on.
    ByteString(const char *bytes, size_t length) : m_bytes(bytes ? bytes : "", bytes ? length : 0) {}
    // NUL-terminated, as readers of UTF-8 expect.
    const char *GetBuffer() override { return m_bytes.c_str(); }
    size_t GetLength() override { return m_bytes.size(); }

private:
    std::string m_bytes;
};

class WideString final : public CPdfUnknown<IPDFWideString> {
public:
    explicit WideString(std::vector<uint32_t> chars) : m_chars(std::move(chars)) {}
    // May be null for an empty string and has no terminator, so readers must go by GetLength.
    const uint32_t *GetBuffer() override { return m_chars.data(); }
    size_t GetLength() override { return m_chars.size(); }

private:
    std::vector<uint32_t> m_chars;
};

} // namespace

IPDFByteString *newByteString(const char *bytes, size_t length)
{
    return new (std::nothrow) ByteString(bytes, length);
}

IPDFWideString *newWideString(const uint32_t *chars, size_t length)
{
    std::vector<uint32_t> v;
    if (chars && length)
        v.assign(chars, chars + length);
    return new (std::nothrow) WideString(std::move(v));
}

IPDFWideString *newWideStringFromUtf8(const char *utf8)
{
    std::vector<uint32_t> out;
    const auto *s = reinterpret_cast<const unsigned char *>(utf8 ? utf8 : "");
    const size_t n = std::strlen(reinterpret_cast<const char *>(s));
    for (size_t i = 0; i < n;) {
        const unsigned char c = s[i];
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (extra < 0) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // Keeps the payload bits of the lead byte. For E2 82 AC extra is 2, the mask is 0x0F and 2
        // remains; the loop then makes 0x82 and 0x20AC.
        uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            if (i + k >= n || (s[i + k] & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        if (!ok) {
            // Skips the lead byte alone, so a good character right after a truncated sequence is
            // still read.
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += extra + 1;
    }
    return new (std::nothrow) WideString(std::move(out));
}

} // namespace nsVellum::engine::fonts
