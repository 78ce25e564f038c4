#pragma once
// Analysis of a page's own text objects into lines and paragraphs.

#include <mupdf/fitz.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace nsVellum {
class IPDFDocPage;
}

namespace nsVellum::engine::text {

struct Glyph {
    char32_t c = 0;
    bool synthetic = false; // a space between words that the content leaves out
    fz_point origin{};      // PDF page space
    fz_point after{};       // where the next glyph would start
    fz_point up{};          // from the baseline to the ascent
    fz_quad box{};
    float size = 0;
    int render = 0;
    std::string fontName;
};

struct Line {
    std::vector<Glyph> glyphs;
    fz_point dir{1, 0}; // unit writing direction
    bool vertical = false;
    float size = 0;
    fz_point origin{};
    // Extent along and across the writing direction, in the line's frame.
    float start = 0, end = 0, base = 0;
};

struct ParagraphData {
    std::vector<Line> lines;
    bool vertical = false;
    std::atomic<bool> stale{false};
    bool autoReflow = false;
    bool autoAlign = true;

    // Positions run from 0 to total(): each line gives its glyphs, and a
    // line end sits between two lines.
    int lineStart(int line) const;
    int total() const;
    int lineOf(int position) const;
    fz_rect bound() const;
    fz_quad quadOf(int line, int from, int to) const; // glyph range in one line
    const Glyph *glyphAt(int position) const;           // null at a line end
    // Caret at a position: base and ascent point.
    void caret(int position, fz_point *base, fz_point *ascent) const;
    // The position in a line nearest a point along the line.
    int nearestIn(int line, fz_point p) const;
    int nearest(fz_point p) const;
    std::u32string text(int from, int to) const;
};

using ParagraphPtr = std::shared_ptr<ParagraphData>;

// Analyses the page's text; false (last error set) when it cannot be read.
bool analysePage(IPDFDocPage *page, int kind, std::vector<ParagraphPtr> *paragraphs);

} // namespace nsVellum::engine::text
