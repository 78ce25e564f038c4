/*
 * Computes the geometry of parsed content: where each character of a text item lands, where the
 * pen ends and which box an item covers. Text goes through one walker, walkText, which applies the
 * font, the spacing and the TJ adjustments and calls a visitor; textEndMatrix, decodeText and
 * computeBound differ in what their visitor does with each step. The results are then put through
 * the item's CTM where page positions are wanted. An item's state snapshot is read without a test,
 * so gs must be set first.
 */
#include "ContentModel.h"

#include "core/EngineContext.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace nsVellum::engine::content {

// Kept's copy constructor and destructor take no context argument, so they get the calling
// thread's from here.
fz_context *dropContext() { return threadContext(); }

// Changes the points in place; the types stay as they are, since an affine map keeps lines and
// curves what they were.
void PathData::transform(const fz_matrix &m)
{
    for (fz_point &p : points)
        p = fz_transform_point(p, m);
}

// Control points count as well, so the box of a curve can be larger than the curve. A line from
// (0,0) to (10,0) gives the box 0,0,10,0, which has no height but is still kept.
fz_rect PathData::bound(const fz_matrix &m) const
{
    fz_rect r = fz_empty_rect;
    bool first = true;
    for (const fz_point &p : points) {
        const fz_point q = fz_transform_point(p, m);
        // By hand: MuPDF takes a rectangle of no area (a straight line's) for
        // an empty one and starts it anew.
        if (first) {
            r = fz_make_rect(q.x, q.y, q.x, q.y);
            first = false;
        } else {
            r.x0 = std::min(r.x0, q.x);
            r.y0 = std::min(r.y0, q.y);
            r.x1 = std::max(r.x1, q.x);
            r.y1 = std::max(r.y1, q.y);
        }
    }
    return r;
}

namespace {

// Scales by size and raises by rise; only the horizontal side takes the Tz scale. Size 10, scale
// 0.5 and rise 3 give [5 0 0 10 0 3].
fz_matrix textSpaceMatrix(const TextState &ts) { return fz_make_matrix(ts.size * ts.scale, 0, 0, ts.size, 0, ts.rise); }

// Walks the characters of shown text with MuPDF's advance rules; f gets
// (code, cid, byte length, glyph matrix in text space, advance, is space).
template <class F>
fz_matrix walkText(fz_context *ctx, const TextState &ts, fz_matrix tm, const std::vector<TextElement> &text, F &&f)
{
    pdf_font_desc *font = ts.font.get();
    const bool vertical = font && font->wmode;
    for (const TextElement &e : text) {
        if (!e.isString) {
            // A positive TJ number moves the pen back: 200 at size 10 gives -2. Horizontal text
            // multiplies that by the Tz scale, vertical text does not.
            const float adj = -e.adjust * ts.size * 0.001f;
            tm = vertical ? fz_pre_translate(tm, 0, adj) : fz_pre_translate(tm, adj * ts.scale, 0);
            // A null byte pointer tells the visitor that this is an adjustment and not a
            // character.
            f(nullptr, 0, 0, 0, tm, 0.f, false, e.adjust, tm);
            continue;
        }
        auto *s = reinterpret_cast<unsigned char *>(const_cast<char *>(e.bytes.data()));
        unsigned char *end = s + e.bytes.size();
        while (s < end) {
            unsigned int cpt = *s;
            int len = 1;
            int cid = int(cpt);
            if (font && font->encoding) {
                len = pdf_decode_cmap(font->encoding, s, end, &cpt);
                // A length below 1 would keep the loop on the same byte forever, so an undecodable
                // byte counts as one.
                if (len <= 0)
                    len = 1;
                cid = pdf_lookup_cmap(font->encoding, cpt);
                if (cid < 0)
                    cid = 0;
            }
            // Word spacing belongs to the one-byte code 32 alone; a longer code with the value 32
            // does not get it.
            const bool space = len == 1 && cpt == 32;
            fz_matrix tsm = textSpaceMatrix(ts);
            float tx = 0;
            float ty = 0;
            if (!font) {
                // Without a font there are no widths, so the characters all stay at the pen's
                // place.
                tx = 0;
            } else if (!vertical) {
                const pdf_hmtx h = pdf_lookup_hmtx(ctx, font, cid);
                // A width of 500 at size 10 with charSpace 1 and scale 0.5 advances (5 + 1) * 0.5
                // = 3.
                tx = (h.w * 0.001f * ts.size + ts.charSpace + (space ? ts.wordSpace : 0)) * ts.scale;
            } else {
                const pdf_vmtx v = pdf_lookup_vmtx(ctx, font, cid);
                // Moves the glyph from the vertical writing origin to its own drawing origin; the
                // pen itself only moves by ty.
                tsm.e -= v.x * std::fabs(ts.size) * 0.001f;
                tsm.f -= v.y * ts.size * 0.001f;
                ty = v.w * 0.001f * ts.size + ts.charSpace + (space ? ts.wordSpace : 0);
            }
            // The visitor gets the pen as it stood before this character; the advance is applied
            // afterwards.
            f(s, len, cpt, cid, fz_concat(tsm, tm), vertical ? ty : tx, space, 0.f, tm);
            tm = fz_pre_translate(tm, tx, ty);
            s += len;
        }
    }
    return tm;
}

} // namespace

// The visitor does nothing, as only the matrix that the walk returns is wanted. The parser uses it
// to place the next show operator.
fz_matrix textEndMatrix(fz_context *ctx, const GState &gs, const fz_matrix &tm, const std::vector<TextElement> &text)
{
    return walkText(ctx, gs.text, tm, text,
                    [](const unsigned char *, int, unsigned, int, const fz_matrix &, float, bool, float, const fz_matrix &) {});
}

// Signs are set and the values are not swapped: 0.7 and 0.2 become 0.7 and -0.2, and a pair that
// is already ordered passes unchanged.
void orderFontExtent(float &ascent, float &descent)
{
    ascent = std::fabs(ascent);
    descent = -std::fabs(descent);
}

namespace {

struct StandardExtent {
    const char *name;
    // In thousandths of an em, so readers multiply by 0.001.
    float ascent, descent;
};

// Ascender and descender of the fourteen standard fonts' metrics; Symbol
// and ZapfDingbats give none, their bounding boxes stand in.
constexpr StandardExtent kStandardExtents[] = {
    {"Courier", 629, -157},          {"Courier-Bold", 629, -157},     {"Courier-Oblique", 629, -157},
    {"Courier-BoldOblique", 629, -157}, {"Helvetica", 718, -207},     {"Helvetica-Bold", 718, -207},
    {"Helvetica-Oblique", 718, -207}, {"Helvetica-BoldOblique", 718, -207}, {"Times-Roman", 683, -217},
    {"Times-Bold", 683, -217},       {"Times-Italic", 683, -217},     {"Times-BoldItalic", 683, -217},
    {"Symbol", 1010, -293},          {"ZapfDingbats", 820, -143},
};
// Also sizes the array of font data, whose entries run parallel to the table; index i means the
// same font in both.
constexpr size_t kStandardCount = sizeof kStandardExtents / sizeof kStandardExtents[0];

// The built-in font data MuPDF loads for each standard font: a font made
// from one of them is a stand-in (the data is static, the same for every context).
const unsigned char *const *standardFontData(fz_context *ctx)
{
    // Filled once, with the context of the first caller, and then shared. A font that MuPDF has no
    // data for leaves a null entry, which the reader has to skip.
    static const auto data = [ctx] {
        std::array<const unsigned char *, kStandardCount> d{};
        for (size_t i = 0; i < kStandardCount; ++i) {
            int length = 0;
            d[i] = fz_lookup_base14_font(ctx, kStandardExtents[i].name, &length);
        }
        return d;
    }();
    return data.data();
}

} // namespace

void glyphBoxExtent(fz_context *ctx, pdf_font_desc *font, float &ascent, float &descent)
{
    // A font that gives no height of one side gets the common one.
    ascent = font && font->ascent ? font->ascent * 0.001f : 0.8f;
    // Each side falls back by itself: a font with ascent 750 and no descent gives 0.75 and -0.2.
    descent = font && font->descent ? font->descent * 0.001f : -0.2f;
    const fz_buffer *buffer = font && font->font ? font->font->buffer : nullptr;
    if (buffer && buffer->data) {
        const unsigned char *const *data = standardFontData(ctx);
        // Compares the address of the data, not its bytes, so an embedded copy of a standard font
        // keeps the heights it gives itself.
        for (size_t i = 0; i < kStandardCount; ++i)
            if (data[i] && data[i] == buffer->data) {
                ascent = kStandardExtents[i].ascent * 0.001f;
                descent = kStandardExtents[i].descent * 0.001f;
                break;
            }
    }
    orderFontExtent(ascent, descent);
}

std::vector<TextChar> decodeText(fz_context *ctx, const ContentItem &item)
{
    std::vector<TextChar> out;
    const fz_matrix ctm = item.gs->ctm;
    walkText(ctx, item.gs->text, item.tm, item.text,
             [&](const unsigned char *s, int len, unsigned cpt, int cid, const fz_matrix &trm, float adv, bool space,
                 float adjust, const fz_matrix &tm) {
                 if (!s) {
                     // Adjustments in a row add up on the character before them, as raw TJ
                     // numbers. One before the first character has no character to go to, but its
                     // shift is already in the matrices that follow.
                     if (!out.empty())
                         out.back().kerningAfter += adjust;
                     return;
                 }
                 out.push_back({cpt, cid, len, fz_concat(trm, ctm), fz_concat(tm, ctm), adv, 0.f, space});
             });
    return out;
}

// Boxes the item by kind: 0 path, 1 text, 2 image, 3 shading, 4 form. `extra` is applied after the
// CTM, and a kind not listed gives the empty rectangle.
fz_rect computeBound(fz_context *ctx, const ContentItem &item, const fz_matrix &extra)
{
    const fz_matrix ctm = fz_concat(item.gs->ctm, extra);
    fz_rect r = fz_empty_rect;
    switch (item.kind) {
    case 0: {
        r = item.path.bound(ctm);
        // Bit 2 of paint means stroke, so 2 and 3 both widen the box. The <= lets a straight
        // line's flat box through. A width of 4 under a CTM that doubles sizes adds 4 * 0.5 * 2 =
        // 4 on each side.
        if ((item.paint & 2) && r.x0 <= r.x1 && r.y0 <= r.y1) {
            const float e = item.gs->line.width * 0.5f * fz_matrix_expansion(ctm);
            r = fz_expand_rect(r, std::max(e, 0.f));
        }
        break;
    }
    case 1: {
        const TextState &ts = item.gs->text;
        pdf_font_desc *font = ts.font.get();
        float asc = font ? font->ascent * 0.001f : 0.8f;
        float desc = font ? font->descent * 0.001f : -0.2f;
        // Unlike glyphBoxExtent, this falls back only when both heights are zero; a single zero
        // stays.
        if (asc == 0 && desc == 0) {
            asc = 0.8f;
            desc = -0.2f;
        }
        orderFontExtent(asc, desc);
        const bool vertical = font && font->wmode;
        bool first = true;
        walkText(ctx, ts, item.tm, item.text,
                 [&](const unsigned char *s, int, unsigned, int cid, const fz_matrix &trm, float, bool, float,
                     const fz_matrix &) {
                     if (!s)
                         return;
                     // Vertical glyphs are drawn upright from their displaced
                     // origin, so their box is laid out as a horizontal one's.
                     float w = vertical ? 1.f : 0.5f;
                     if (font)
                         w = pdf_lookup_hmtx(ctx, font, cid).w * 0.001f;
                     const fz_matrix m = fz_concat(trm, ctm);
                     // Heights and width are in em units here, since the glyph matrix already
                     // holds the font size.
                     fz_rect g = fz_transform_rect(fz_make_rect(0, desc, w, asc), m);
                     // Type 3 glyphs are drawn by their own procedures, in any size.
                     fz_font *program = font ? font->font : nullptr;
                     if (program && program->t3procs) {
                         fz_rect ink = fz_empty_rect;
                         // If MuPDF fails on the glyph, the ink box stays empty and the box from
                         // the font's heights stands.
                         fzGuard(ctx, [&] { ink = fz_bound_glyph(ctx, program, pdf_font_cid_to_gid(ctx, font, cid), m); });
                         if (!fz_is_empty_rect(ink) && !fz_is_infinite_rect(ink))
                             g = fz_union_rect(g, ink);
                     }
                     r = first ? g : fz_union_rect(r, g);
                     first = false;
                 });
        break;
    }
    case 2:
        // An image fills the unit square of its CTM: [200 0 0 100 50 60] gives the box
        // 50,60,250,160.
        r = fz_transform_rect(fz_unit_rect, ctm);
        break;
    case 3:
        if (item.shade)
            r = fz_bound_shade(ctx, item.shade.get(), ctm);
        if (fz_is_infinite_rect(r) || fz_is_empty_rect(r)) {
            // A shading without usable bounds covers its clip. Clip paths were put through the CTM
            // when they were made, so only `extra` is applied. A text clip has no path to measure,
            // and the rectangle then stays as it was.
            if (item.gs->clip && !item.gs->clip->text)
                r = fz_transform_rect(item.gs->clip->path.bound(fz_identity), extra);
        }
        break;
    case 4:
        if (item.resource) {
            const fz_rect box = pdf_dict_get_rect(ctx, item.resource.get(), PDF_NAME(BBox));
            const fz_matrix m = pdf_dict_get_matrix(ctx, item.resource.get(), PDF_NAME(Matrix));
            // The form's Matrix maps its BBox into the space where the form is placed, and the CTM
            // comes after that.
            r = fz_transform_rect(fz_transform_rect(box, m), ctm);
        }
        break;
    default:
        break;
    }
    return r;
}

} // namespace nsVellum::engine::content
