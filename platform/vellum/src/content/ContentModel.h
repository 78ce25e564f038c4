#pragma once
// The parsed form of a content stream: objects in paint order, each with a
// snapshot of the state it is painted in. Snapshots are shared between
// objects and never changed once made; an edit makes a new one.

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace nsVellum::engine::content {

// One MuPDF reference, dropped with the calling thread's context.
template <class T, T *(*Keep)(fz_context *, T *), void (*Drop)(fz_context *, T *)>
class Kept {
public:
    Kept() = default;
    Kept(fz_context *ctx, T *p) : m_p(p ? Keep(ctx, p) : nullptr) {}
    Kept(const Kept &o);
    Kept(Kept &&o) noexcept : m_p(std::exchange(o.m_p, nullptr)) {}
    Kept &operator=(Kept o) noexcept
    {
        std::swap(m_p, o.m_p);
        return *this;
    }
    ~Kept();
    T *get() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }

private:
    T *m_p = nullptr;
};

fz_context *dropContext();

template <class T, T *(*Keep)(fz_context *, T *), void (*Drop)(fz_context *, T *)>
Kept<T, Keep, Drop>::Kept(const Kept &o) : m_p(o.m_p ? Keep(dropContext(), o.m_p) : nullptr)
{
}

template <class T, T *(*Keep)(fz_context *, T *), void (*Drop)(fz_context *, T *)>
Kept<T, Keep, Drop>::~Kept()
{
    if (m_p)
        Drop(dropContext(), m_p);
}

using KeptObj = Kept<pdf_obj, pdf_keep_obj, pdf_drop_obj>;
using KeptFont = Kept<pdf_font_desc, pdf_keep_font, pdf_drop_font>;
using KeptImage = Kept<fz_image, fz_keep_image, fz_drop_image>;
using KeptColorspace = Kept<fz_colorspace, fz_keep_colorspace, fz_drop_colorspace>;
using KeptShade = Kept<fz_shade, fz_keep_shade, fz_drop_shade>;

inline bool finite(const fz_matrix &m)
{
    return std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) && std::isfinite(m.d) && std::isfinite(m.e)
        && std::isfinite(m.f);
}

inline bool sameMatrix(const fz_matrix &a, const fz_matrix &b)
{
    return a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d && a.e == b.e && a.f == b.f;
}

// Points in the engine's coding: move 6, line 2, cubic 4 4 4, close 3.
struct PathData {
    std::vector<fz_point> points;
    std::vector<uint8_t> types;

    void add(float x, float y, uint8_t type)
    {
        points.push_back(fz_make_point(x, y));
        types.push_back(type);
    }
    void transform(const fz_matrix &m);
    // Bounds of every point under m; empty for no points.
    fz_rect bound(const fz_matrix &m) const;
    bool empty() const { return points.empty(); }
};

struct TextObject;

// One clip in the stack: a path in default page space, or the text shown
// in a clipping text object.
struct ClipNode {
    std::shared_ptr<const ClipNode> parent;
    bool text = false;
    bool evenOdd = false;
    PathData path;
    std::vector<std::shared_ptr<const struct ContentItem>> texts;
};

struct ColorState {
    enum Op : uint8_t { Gray, RGB, CMYK, Space };
    Op op = Gray;
    std::string space;   // resource or device name for Space
    std::string pattern; // pattern resource name, when painting with one
    std::vector<float> components{0.f};
    KeptColorspace colorspace; // null for patterns
};

struct StrokeState {
    float width = 1;
    int cap = 0;
    int join = 0;
    float miter = 10;
    std::vector<float> dash;
    float phase = 0;
};

struct TextState {
    float charSpace = 0;
    float wordSpace = 0;
    float scale = 1; // Tz / 100
    float leading = 0;
    float size = 0;
    float rise = 0;
    int render = 0;
    std::string fontName; // empty when set from an ExtGState
    KeptFont font;
};

// An ExtGState applied by name; a soft mask is set under the CTM in force.
struct GsEntry {
    std::string name;
    fz_matrix ctm = fz_identity;
    bool softMask = false;
};

struct GState {
    fz_matrix ctm = fz_identity;
    std::shared_ptr<const ClipNode> clip;
    ColorState fill;
    ColorState stroke;
    float fillAlpha = 1;
    float strokeAlpha = 1;
    std::vector<GsEntry> extGStates;
    StrokeState line;
    TextState text;
    std::string intent;
    float flatness = -1; // -1: never set
};

struct MarkEntry {
    std::string tag;
    KeptObj properties; // inline dictionary or a name in Properties; null for BMC
    uint32_t artifactKind = 0;
};
using MarkStack = std::vector<MarkEntry>;

struct TextElement {
    bool isString = true;
    std::string bytes;
    float adjust = 0; // TJ number
};

struct ContentItem {
    uint32_t kind = 0;
    std::shared_ptr<const GState> gs;
    std::shared_ptr<const MarkStack> marks;
    fz_rect bbox = fz_empty_rect;

    // path
    PathData path;
    uint32_t paint = 0;
    bool evenOdd = false;

    // text: one show operator, from its text matrix
    fz_matrix tm = fz_identity;
    std::vector<TextElement> text;

    // image, shading and form: the resource name; inline images keep theirs
    std::string name;
    KeptImage inlineImage;
    KeptObj resource; // the XObject or shading object
    KeptShade shade;
};

using ItemPtr = std::shared_ptr<ContentItem>;

struct ContentModel {
    std::vector<ItemPtr> items;
    bool changed = false;
    // From the stream's own space to the model's: a page's user unit, so
    // that the model's geometry is in points as the page boxes are.
    fz_matrix base = fz_identity;
};

// Decodes the characters of a text item: (code, byte length, advance in
// text space before Th) for each character, through its font.
struct TextChar {
    uint32_t code;
    int cid;
    int length;
    fz_matrix trm; // glyph origin matrix (text space to page space)
    fz_matrix line; // text matrix times CTM before the character (its pen)
    float advance; // along the writing direction, text space, scaled
    float kerningAfter;
    bool space;
};
std::vector<TextChar> decodeText(fz_context *ctx, const ContentItem &item);
// A font's ascent and descent (text space) put either side of the baseline:
// some fonts give their descent as a positive number, which would turn the
// glyph boxes inside out and leave them empty.
void orderFontExtent(float &ascent, float &descent);
// The extent of a font's glyph boxes, ordered as above; 0.8 or -0.2 for a
// side the font gives none. A standard font drawn with MuPDF's built-in stand-in gets the
// standard font's own ascender and descender: the stand-in's heights reach
// well into the lines above and below.
void glyphBoxExtent(fz_context *ctx, pdf_font_desc *font, float &ascent, float &descent);
// The text matrix after the item's text has been shown.
fz_matrix textEndMatrix(fz_context *ctx, const GState &gs, const fz_matrix &tm, const std::vector<TextElement> &text);
// Bounds of an item in default page space.
fz_rect computeBound(fz_context *ctx, const ContentItem &item, const fz_matrix &extra);

} // namespace nsVellum::engine::content
