/*
 * Converts PDF text strings to and from Unicode, with UTF-32 as the middle form. The UTF-8 and
 * wide-string entry points all go through pdfTextFromUtf32 or utf32FromPdfText, so the choice of
 * encoding, the replacement rules and the dropping of NULs live in those two functions.
 */
#include "core/PdfText.h"

#include "core/EngineText.h"

#include <mupdf/fitz.h>

namespace nsVellum::engine {
namespace {

// PDFDocEncoding code of a character; -1 when it has none.
int pdfDocCode(char32_t c)
{
    // Starts at 1 because undefined codes hold 0 in the table; a search for NUL would otherwise
    // find one of them. NUL is answered after the loop.
    for (int b = 1; b < 256; ++b)
        if (char32_t(fz_unicode_from_pdf_doc_encoding[b]) == c)
            return b;
    return c == 0 ? 0 : -1;
}

std::u32string fromUtf16(const unsigned char *p, size_t n, bool bigEndian)
{
    std::u32string out;
    out.reserve(n / 2);
    auto unit = [&](size_t i) -> char32_t {
        return bigEndian ? char32_t(p[i] << 8 | p[i + 1]) : char32_t(p[i + 1] << 8 | p[i]);
    };
    // Stops before a trailing odd byte, which is dropped.
    for (size_t i = 0; i + 1 < n; i += 2) {
        const char32_t u = unit(i);
        if (u >= 0xD800 && u < 0xDC00 && i + 3 < n) {
            const char32_t low = unit(i + 2);
            if (low >= 0xDC00 && low < 0xE000) {
                // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600. The extra step of 2
                // below skips the low half.
                out.push_back(0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                i += 2;
                continue;
            }
        }
        // Only the unpaired half is replaced; the unit after it is decoded on its own.
        out.push_back(u >= 0xD800 && u < 0xE000 ? char32_t(0xFFFD) : u);
    }
    return out;
}

} // namespace

std::string pdfTextFromUtf32(const std::u32string &text)
{
    std::string doc;
    doc.reserve(text.size());
    bool fits = true;
    for (char32_t c : text) {
        const int code = pdfDocCode(c);
        // One character without a code abandons the attempt, since a string has a single encoding
        // throughout.
        if (code < 0) {
            fits = false;
            break;
        }
        doc.push_back(char(code));
    }
    // A PDFDocEncoding string must not itself start like a byte order mark.
    const auto starts = [&doc](const char *mark, size_t n) { return doc.compare(0, n, mark, n) == 0; };
    // U+00FE U+00FF, for example, has codes FE FF, which utf32FromPdfText would take for a
    // UTF-16BE mark; such text goes out as UTF-16 instead.
    if (fits && !starts("\xFE\xFF", 2) && !starts("\xFF\xFE", 2) && !starts("\xEF\xBB\xBF", 3))
        return doc;
    std::string utf16 = "\xFE\xFF";
    utf16.reserve(2 + text.size() * 2);
    auto unit = [&utf16](uint32_t u) {
        utf16.push_back(char(u >> 8));
        utf16.push_back(char(u & 0xFF));
    };
    for (char32_t c : text) {
        if (c > 0x10FFFF || (c >= 0xD800 && c < 0xE000))
            c = 0xFFFD;
        if (c >= 0x10000) {
            // Reverses the pairing in fromUtf16: U+1F600 leaves 0xF600, whose top bits 0x3D give
            // D83D and low bits 0x200 give DE00.
            unit(0xD800 + ((c - 0x10000) >> 10));
            unit(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            unit(c);
        }
    }
    return utf16;
}

std::string pdfTextFromUtf8(const char *utf8, size_t length) { return pdfTextFromUtf32(utf32FromUtf8(utf8, length)); }

std::u32string utf32FromPdfText(const char *bytes, size_t length)
{
    if (!bytes)
        return {};
    const auto *p = reinterpret_cast<const unsigned char *>(bytes);
    std::u32string out;
    // The marks are tested first, as any bytes at all could be read as PDFDocEncoding.
    if (length >= 2 && p[0] == 0xFE && p[1] == 0xFF) {
        out = fromUtf16(p + 2, length - 2, true);
    } else if (length >= 2 && p[0] == 0xFF && p[1] == 0xFE) {
        out = fromUtf16(p + 2, length - 2, false);
    } else if (length >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF) {
        out = utf32FromUtf8(bytes + 3, length - 3);
    } else {
        out.reserve(length);
        for (size_t i = 0; i < length; ++i) {
            const int c = fz_unicode_from_pdf_doc_encoding[p[i]];
            // A zero from the table means undefined unless the byte itself is zero; that real NUL
            // passes here and is erased below, so NULs do not survive a round trip.
            out.push_back(c == 0 && p[i] != 0 ? char32_t(0xFFFD) : char32_t(c));
        }
    }
    // Producers that write C strings leave a terminating NUL in the text.
    std::erase(out, U'\0');
    return out;
}

std::string utf8FromPdfText(const char *bytes, size_t length)
{
    const std::u32string text = utf32FromPdfText(bytes, length);
    return utf8FromUtf32(text.data(), text.size());
}

std::optional<std::string> pdfTextOf(IPDFWideString *text)
{
    if (!text)
        return std::nullopt;
    const auto *chars = reinterpret_cast<const char32_t *>(text->GetBuffer());
    return pdfTextFromUtf32(chars ? std::u32string(chars, text->GetLength()) : std::u32string());
}

IPDFWideString *newWideStringFromPdfText(const char *bytes, size_t length)
{
    const std::u32string text = utf32FromPdfText(bytes, length);
    // The local text can be lent here because newWideString copies it.
    return newWideString(reinterpret_cast<const uint32_t *>(text.data()), text.size());
}

} // namespace nsVellum::engine
