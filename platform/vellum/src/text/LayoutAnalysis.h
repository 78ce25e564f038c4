#pragma once
// Analysis of a page's own text objects into lines and paragraphs.

#include "content/ContentModel.h"
#include "text/SharedRef.h"

#include <mupdf/fitz.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace nsVellum {
class IPDFDocPage;
}

namespace nsVellum::engine::text {

// A character code in a font: one to four bytes, kept in the glyph itself
// (a page holds a few thousand glyphs, and a string of its own costs each
// one 32 bytes).
class GlyphCode {
public:
    bool empty() const { return m_size == 0; }
    size_t size() const { return m_size; }
    void clear() { m_size = 0; }
    void push_back(char b)
    {
        if (m_size < kMax)
            m_bytes[m_size++] = b;
    }
    const char *data() const { return m_bytes; }
    const char *begin() const { return m_bytes; }
    const char *end() const { return m_bytes + m_size; }
    operator std::string_view() const { return {m_bytes, m_size}; }
    bool operator==(const GlyphCode &o) const { return std::string_view(*this) == std::string_view(o); }

private:
    static constexpr uint8_t kMax = 5;
    char m_bytes[kMax] = {};
    uint8_t m_size = 0;
};

// A glyph's text space in page space: never a translation, so only the
// four numbers that turn and scale are kept.
struct LinearFrame {
    float a = 1, b = 0, c = 0, d = 1;
    LinearFrame() = default;
    LinearFrame(const fz_matrix &m) : a(m.a), b(m.b), c(m.c), d(m.d) {}
    operator fz_matrix() const { return fz_make_matrix(a, b, c, d, 0, 0); }
    // The same bits: a frame shared in place of another gives the same results.
    bool same(const LinearFrame &o) const { return std::memcmp(this, &o, sizeof o) == 0; }
};

// The frame as a glyph holds it: one for all the glyphs of a text object,
// which share it (null stands for the identity).
class GlyphFrame {
public:
    GlyphFrame() = default;
    GlyphFrame(const fz_matrix &m) : m_frame(std::make_shared<const LinearFrame>(m)) {}
    GlyphFrame(const LinearFrame &f) : m_frame(std::make_shared<const LinearFrame>(f)) {}
    LinearFrame linear() const { return m_frame ? *m_frame : LinearFrame(); }
    operator fz_matrix() const { return linear(); }

private:
    SharedRef<const LinearFrame> m_frame;
};

// A glyph's box: its advance box, (0, descent) to (width, ascent) in text
// space, under its glyph matrix. The matrix's turn and scale and the font's
// extent are its text object's and shared; the glyph keeps its width and
// the matrix's offset, and the box is made again when asked for, exactly as
// it was. Any other quad is kept whole (and shared).
class GlyphBox {
public:
    struct Shape {
        float descent = 0, ascent = 0;
        LinearFrame linear;
        bool whole = false;
        fz_quad quad{};
    };
    GlyphBox() = default;
    GlyphBox(const fz_quad &q) : m_shape(std::make_shared<const Shape>(Shape{0, 0, {}, true, q})) {}
    GlyphBox(SharedRef<const Shape> shape, float width, float e, float f)
        : m_shape(std::move(shape)), m_width(width), m_e(e), m_f(f)
    {
    }
    operator fz_quad() const
    {
        const Shape *s = m_shape.get();
        if (!s)
            return fz_quad{};
        if (s->whole)
            return s->quad;
        fz_matrix m = s->linear;
        m.e = m_e;
        m.f = m_f;
        return fz_transform_quad(fz_quad_from_rect(fz_make_rect(0, s->descent, m_width, s->ascent)), m);
    }

private:
    SharedRef<const Shape> m_shape;
    float m_width = 0, m_e = 0, m_f = 0;
};

// Fields are ordered to pack tightly: a long document holds millions of
// glyphs, and each byte here is paid for in fresh memory.
struct Glyph {
    char32_t c = 0;
    float size = 0;
    fz_point origin{};      // PDF page space
    fz_point after{};       // where the next glyph would start
    fz_point up{};          // from the baseline to the ascent
    GlyphBox box;

    // Where the glyph comes from and how it is written again.
    // The text object showing it (held, so that its address names it while
    // the glyph lives); null once changed.
    SharedRef<const content::ContentItem> item;
    int index = -1; // character index in that object
    int seq = -1;   // its position in the paragraph as read or last written; -1 for typed text
    fz_point pen{};                             // text-matrix origin before the glyph (page space)
    GlyphFrame frame;                           // text space to page space
    SharedRef<const content::GState> gs;        // style: font, size, colours, spacing, rise
    SharedRef<const content::MarkStack> marks;  // marked content (spans, layers) it is shown in
    GlyphCode bytes;                            // the code in the font; empty until encoded
    int16_t part = 0;                           // letters of one code after its first (ligatures)
    int16_t parts = 1;
    int8_t render = 0;
    bool synthetic = false; // a space between words that the content leaves out
    int scriptKind() const { return !gs || gs->text.rise == 0 ? 0 : gs->text.rise > 0 ? 1 : 2; }
};

struct Line {
    std::vector<Glyph> glyphs;
    fz_point dir{1, 0}; // unit writing direction
    bool vertical = false;
    float size = 0;
    fz_point origin{};
    // Extent along and across the writing direction, in the line's frame.
    float start = 0, end = 0, base = 0;
    bool hardBreak = false; // ends with a typed line break
    fz_point pen{};         // text-matrix origin where the line starts
};

struct LayoutShared;

int lineStartIn(const std::vector<Line> &lines, int line);
// Numbers the glyphs by their positions (a line end takes one).
void numberGlyphs(std::vector<Line> &lines);
int totalIn(const std::vector<Line> &lines);
int lineOfIn(const std::vector<Line> &lines, int position);

struct ParagraphData {
    std::vector<Line> lines;
    // The same lines drawn again over these (a stroke over a fill, a faux
    // bold): one paragraph to the reader, and every edit changes each copy.
    std::vector<std::vector<Line>> copies;
    bool vertical = false;
    std::atomic<bool> stale{false};
    bool autoReflow = false;
    bool autoAlign = true;
    std::atomic<uint64_t> version{0};    // counts edits; positions made before one are invalid
    std::weak_ptr<LayoutShared> layout;   // the page the paragraph lies on
    bool hasFrame = false;                // a bound set by the caller
    fz_rect frame = fz_empty_rect;
    // Style of text typed into an empty paragraph, and its frame and pen.
    std::shared_ptr<const content::GState> style;
    fz_matrix styleFrame = fz_identity;
    fz_point styleOrigin{};

    // Positions run from 0 to total(): each line gives its glyphs, and a
    // line end sits between two lines.
    int lineStart(int line) const;
    int total() const;
    int lineOf(int position) const;
    fz_rect bound() const;      // the frame when set, else the text's
    fz_rect textBound() const;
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

// The glyphs of one text object (index and part set, pens and frames as
// shown). Throws through MuPDF.
void glyphsOfItem(fz_context *ctx, const content::ItemPtr &item, std::vector<Glyph> *out);
// What an em of other fonts is to a Type 3 font, in text space: 1 unless
// its letters' advances show units of its own. 0 for other fonts.
float type3Em(pdf_font_desc *font);
// Recomputes a line's origin, size and extent from its glyphs.
void measureLine(Line &line);

// Analyses the page's text; false (last error set) when it cannot be read.
bool analysePage(IPDFDocPage *page, int kind, std::vector<ParagraphPtr> *paragraphs);

} // namespace nsVellum::engine::text
