#pragma once
// A page's text as read through MuPDF's structured text of what the page
// shows (its contents, then the appearances of its annotations and widgets
// that are drawn for viewing, cut to the crop box), flattened into UTF-16
// units in reading order with one line feed between lines; each unit knows
// its character's box in PDF page space (points).

#include "vellum/Types.h"

#include <mupdf/fitz.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace nsVellum {
class IPDFDocPage;
}

namespace nsVellum::engine::text {

struct TextChar {
    char32_t c = 0;
    int unit = 0;      // index of its first UTF-16 unit
    int line = -1;     // -1 for the line feed between lines
    fz_rect box = fz_empty_rect; // PDF page space
    fz_point origin{};           // on the baseline, PDF page space
    float size = 0;
    // The character that decides whether this one is inside a region: itself,
    // or for a character without extent (a ligature's later letters, a
    // combining mark, a zero-width space) the first character of its cluster.
    int base = -1;
};

struct PageText {
    std::u16string units;
    std::vector<TextChar> chars;
    std::vector<int> charOfUnit; // unit index -> char index

    // One rectangle per line for the characters [first, last).
    std::vector<fz_rect> lineRects(int first, int last) const;
    // The char index of a unit index, clamped into the text.
    int charAt(int unit) const;
};

// A MuPDF rectangle (PDF page space) as the engine's rectangle.
PDFRectF toPdfRect(const fz_rect &r);

// What the page's text was read from: when it differs, the text is stale.
struct TextSource {
    uint64_t generation = 0;
    uint64_t contents = 0;    // the content streams as they stand
    uint64_t appearances = 0; // the annotations, their flags and appearance streams
    bool operator==(const TextSource &o) const = default;
};

// Reads the page's text; null (last error set) when the page cannot be read.
// `source` receives what it was read from.
std::shared_ptr<const PageText> readPageText(IPDFDocPage *page, TextSource *source);
// What the page's text would be read from now; false when the page is gone.
bool currentTextSource(IPDFDocPage *page, TextSource *source);

// Keeps a page's text and reads it again once the page's content changed.
class PageTextCache {
public:
    explicit PageTextCache(IPDFDocPage *page);
    ~PageTextCache();
    PageTextCache(const PageTextCache &) = delete;
    PageTextCache &operator=(const PageTextCache &) = delete;
    // The current text; null when the page cannot be read.
    std::shared_ptr<const PageText> text();
    // Reads the text again whatever was kept.
    std::shared_ptr<const PageText> reread();

private:
    IPDFDocPage *m_page;
    TextSource m_source;
    std::shared_ptr<const PageText> m_text;
};

} // namespace nsVellum::engine::text
