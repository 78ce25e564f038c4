#include "LayoutAnalysis.h"

#include "content/ContentStore.h"
#include "core/EngineContext.h"
#include "page/EngineDocPage.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>

namespace nsVellum::engine::text {
namespace {

using content::ContentItem;
using content::ContentKey;
using content::ContentStore;

fz_point sub(fz_point a, fz_point b) { return fz_make_point(a.x - b.x, a.y - b.y); }
float dot(fz_point a, fz_point b) { return a.x * b.x + a.y * b.y; }
float cross(fz_point a, fz_point b) { return a.x * b.y - a.y * b.x; }

struct Raw {
    Glyph glyph;
    fz_point dir;
    bool vertical;
};

// What the glyphs of a text object share (their object, style, marks, frame
// and box shape), made once for all of them; the next object takes over
// whatever is the same for it.
struct Sources {
    SharedRef<const ContentItem> item;
    SharedRef<const content::GState> gs;
    SharedRef<const content::MarkStack> marks;
    GlyphFrame frame;

    SharedRef<const GlyphBox::Shape> shape;

    const GlyphFrame &frameOf(const LinearFrame &linear)
    {
        if (!frame.linear().same(linear))
            frame = linear;
        return frame;
    }
    GlyphBox boxOf(float descent, float ascent, const fz_matrix &trm, float width)
    {
        const LinearFrame linear(trm);
        const GlyphBox::Shape *s = shape.get();
        if (!s || std::memcmp(&s->descent, &descent, sizeof descent) != 0
            || std::memcmp(&s->ascent, &ascent, sizeof ascent) != 0 || !s->linear.same(linear))
            shape = std::make_shared<const GlyphBox::Shape>(GlyphBox::Shape{descent, ascent, linear, false, {}});
        return GlyphBox(shape, width, trm.e, trm.f);
    }

    void take(const content::ItemPtr &shown)
    {
        item = shown;
        if (gs.get() != shown->gs.get())
            gs = shown->gs;
        if (marks.get() != shown->marks.get())
            marks = shown->marks;
    }
};

// The glyphs of one text object in showing order. Throws through MuPDF.
void glyphsOf(fz_context *ctx, const content::ItemPtr &shown, Sources &sources, std::vector<Raw> *out)
{
    const ContentItem &item = *shown;
    sources.take(shown);
    pdf_font_desc *font = item.gs->text.font.get();
    float asc = font ? font->ascent * 0.001f : 0.8f;
    float desc = font ? font->descent * 0.001f : -0.2f;
    if (asc == 0 && desc == 0) {
        asc = 0.8f;
        desc = -0.2f;
    }
    content::orderFontExtent(asc, desc);
    // A Type 3 font in units of its own: its letters reach as far as other fonts' do.
    const float em = type3Em(font);
    if (em > 0 && em != 1) {
        asc *= em;
        desc *= em;
    }
    const bool vertical = font && font->wmode;
    const auto chars = content::decodeText(ctx, item);
    for (size_t k = 0; k < chars.size(); ++k) {
        const content::TextChar &tc = chars[k];
        int ucs[8] = {};
        int n = 0;
        if (font && font->to_unicode)
            n = pdf_lookup_cmap_full(font->to_unicode, tc.cid, ucs);
        if (n == 0 && font && tc.cid >= 0 && size_t(tc.cid) < font->cid_to_ucs_len) {
            ucs[0] = font->cid_to_ucs[tc.cid];
            n = 1;
        }
        if (n <= 0 || (n == 1 && ucs[0] == 0)) {
            ucs[0] = 0xFFFD;
            n = 1;
        }
        const float w = font ? pdf_lookup_hmtx(ctx, font, tc.cid).w * 0.001f : 0.5f;
        // Baselines leave the rise out: raised and lowered letters stay in their line.
        fz_matrix m = tc.trm;
        const fz_point rise = fz_transform_vector(fz_make_point(0, item.gs->text.rise), tc.line);
        m.e -= rise.x;
        m.f -= rise.y;
        fz_point b0, a0, b1, a1;
        if (vertical) {
            // Down the column from the glyph's top, by its vertical advance;
            // across it, its width (the pen stands at its top centre).
            const pdf_vmtx v = pdf_lookup_vmtx(ctx, font, tc.cid);
            const float top = v.y * 0.001f, down = (v.w != 0 ? v.w : -1000) * 0.001f;
            b0 = fz_transform_point_xy(0, top, m);
            a0 = fz_transform_point_xy(w, top, m);
            b1 = fz_transform_point_xy(0, top + down, m);
            a1 = fz_transform_point_xy(w, top + down, m);
        } else {
            b0 = fz_transform_point_xy(0, 0, m);
            a0 = fz_transform_point_xy(0, asc, m);
            b1 = fz_transform_point_xy(w, 0, m);
            a1 = fz_transform_point_xy(w, asc, m);
        }
        fz_point d = sub(b1, b0);
        float len = std::hypot(d.x, d.y);
        if (len < 1e-4f) {
            d = vertical ? fz_make_point(-m.c, -m.d) : fz_make_point(m.a, m.b);
            len = std::hypot(d.x, d.y);
        }
        const fz_point dir = len > 1e-6f ? fz_make_point(d.x / len, d.y / len) : fz_make_point(1, 0);
        const GlyphBox box = sources.boxOf(desc, asc, tc.trm, w);
        GlyphCode bytes;
        for (int b = tc.length - 1; b >= 0; --b)
            bytes.push_back(char((tc.code >> (8 * b)) & 0xFF));
        // A ligature gives each of its letters an equal share of the glyph.
        for (int i = 0; i < n && i < 8; ++i) {
            const float t0 = float(i) / float(n), t1 = float(i + 1) / float(n);
            Raw &r = out->emplace_back();
            r.glyph.c = ucs[i] < 0 || ucs[i] > 0x10FFFF ? 0xFFFD : char32_t(ucs[i]);
            r.glyph.origin = fz_make_point(b0.x + (b1.x - b0.x) * t0, b0.y + (b1.y - b0.y) * t0);
            r.glyph.after = fz_make_point(b0.x + (b1.x - b0.x) * t1, b0.y + (b1.y - b0.y) * t1);
            r.glyph.up = sub(a0, b0);
            r.glyph.box = box;
            r.glyph.size = fz_matrix_expansion(m) * (em > 0 ? em : 1);
            r.glyph.render = item.gs->text.render;
            r.glyph.item = sources.item;
            r.glyph.marks = sources.marks;
            r.glyph.index = int(k);
            r.glyph.part = i;
            r.glyph.parts = n;
            if (i == 0)
                r.glyph.bytes = bytes;
            r.glyph.pen = fz_make_point(tc.line.e, tc.line.f);
            r.glyph.frame = sources.frameOf(LinearFrame(tc.line));
            r.glyph.gs = sources.gs;
            r.dir = dir;
            r.vertical = vertical;
        }
    }
}

// What deciding where a line ends needs of it.
struct LineTip {
    bool empty = true;
    bool vertical = false;
    fz_point dir{1, 0};
    fz_point origin{};
    fz_point after{}; // of its last glyph
    fz_point blank{}; // where its trailing blanks begin
    char32_t last = 0;
    float size = 0;
    size_t glyphs = 0; // with the spaces between words that addToLine adds
};

bool startsNewLine(const LineTip &line, const Raw &r)
{
    if (line.empty)
        return false;
    if (r.vertical != line.vertical || dot(r.dir, line.dir) < 0.98f)
        return true;
    const float size = std::max(line.size, r.glyph.size);
    const fz_point rel = sub(r.glyph.origin, line.origin);
    if (std::fabs(cross(line.dir, rel)) > 0.3f * size)
        return true;
    const float gap = dot(sub(r.glyph.origin, line.after), line.dir);
    // Backwards, or far enough ahead to be another column. A blank the next
    // letter starts back over (each letter shown with a space after it, the
    // next one placed by its own move) does not count as going back.
    const float back = line.last == U' ' ? dot(sub(r.glyph.origin, line.blank), line.dir) : gap;
    return back < -0.5f * size || gap > 2.0f * size;
}

void extend(LineTip &line, const Raw &r)
{
    if (line.empty) {
        line.empty = false;
        line.dir = r.dir;
        line.vertical = r.vertical;
        line.origin = r.glyph.origin;
    } else if (dot(sub(r.glyph.origin, line.after), line.dir) > 0.15f * std::max(r.glyph.size, 1.f)
               && line.last != U' ' && r.glyph.c != U' ') {
        ++line.glyphs; // as addToLine decides
    }
    line.size = std::max(line.size, r.glyph.size);
    if (r.glyph.c != U' ' || line.last != U' ')
        line.blank = r.glyph.origin;
    line.after = r.glyph.after;
    line.last = r.glyph.c;
    ++line.glyphs;
}

void addToLine(Line &line, Raw &r)
{
    if (line.glyphs.empty()) {
        line.dir = r.dir;
        line.vertical = r.vertical;
        line.origin = r.glyph.origin;
    } else {
        const Glyph &back = line.glyphs.back();
        const float gap = dot(sub(r.glyph.origin, back.after), line.dir);
        if (gap > 0.15f * std::max(r.glyph.size, 1.f) && back.c != U' ' && r.glyph.c != U' ') {
            // The word before's style and frame; no source, code or box.
            line.glyphs.emplace_back();
            const Glyph &last = line.glyphs[line.glyphs.size() - 2];
            Glyph &space = line.glyphs.back();
            space.c = U' ';
            space.synthetic = true;
            space.size = last.size;
            space.up = last.up;
            space.seq = last.seq;
            space.frame = last.frame;
            space.gs = last.gs;
            space.marks = last.marks;
            space.part = last.part;
            space.parts = last.parts;
            space.render = last.render;
            space.pen = last.after;
            space.origin = last.after;
            space.after = r.glyph.origin;
            static const GlyphBox noBox(fz_quad_from_rect(fz_empty_rect));
            space.box = noBox;
        }
    }
    line.size = std::max(line.size, r.glyph.size);
    line.glyphs.push_back(std::move(r.glyph));
}

void measure(Line &line)
{
    line.start = 0;
    line.end = dot(sub(line.glyphs.back().after, line.origin), line.dir);
    line.base = 0;
    line.pen = line.glyphs.front().pen;
}

// Whether `next` continues the paragraph whose last line is `last`.
bool continues(const Line &last, const Line &next)
{
    if (last.vertical != next.vertical || dot(last.dir, next.dir) < 0.98f)
        return false;
    const float size = std::max(last.size, next.size);
    if (std::fabs(last.size - next.size) > 0.25f * size)
        return false;
    const fz_point rel = sub(next.origin, last.origin);
    const float down = -cross(last.dir, rel);
    if (down < 0.5f * size || down > 1.9f * size)
        return false;
    // Both lines measured from the start of the last one.
    const float start = dot(rel, last.dir);
    const float end = start + (next.end - next.start);
    const float lastEnd = last.end - last.start;
    const float tolerance = 0.6f * size;
    return std::fabs(start) <= tolerance || std::fabs(end - lastEnd) <= tolerance
           || std::fabs((start + end) / 2 - lastEnd / 2) <= tolerance;
}

// Whether any glyph of the line reaches into the view (an edge touched counts).
bool reachesInto(const Line &line, const fz_rect &view)
{
    for (const Glyph &g : line.glyphs) {
        const fz_rect r = fz_rect_from_quad(g.box);
        if (r.x0 <= view.x1 && r.x1 >= view.x0 && r.y0 <= view.y1 && r.y1 >= view.y0)
            return true;
    }
    return false;
}

// Whether `copy` is `p` drawn again in nearly the same place: the same
// letters, lines and spaces, each letter within a tenth of its size.
bool overprints(const ParagraphData &p, const ParagraphData &copy)
{
    if (p.lines.size() != copy.lines.size())
        return false;
    for (size_t j = 0; j < p.lines.size(); ++j) {
        const Line &a = p.lines[j], &b = copy.lines[j];
        if (a.vertical != b.vertical || a.glyphs.empty() || a.glyphs.size() != b.glyphs.size()
            || std::fabs(a.size - b.size) > 0.02f * a.size)
            return false;
        const float tolerance = 0.1f * std::max(a.size, 1.f);
        for (size_t k = 0; k < a.glyphs.size(); ++k) {
            const Glyph &x = a.glyphs[k], &y = b.glyphs[k];
            const fz_point d = sub(x.origin, y.origin);
            if (x.c != y.c || x.synthetic != y.synthetic || std::hypot(d.x, d.y) > tolerance)
                return false;
        }
    }
    return true;
}

// Paragraphs drawn over an earlier one become its copies.
void gatherCopies(std::vector<ParagraphPtr> &paragraphs)
{
    std::map<std::u32string, std::vector<ParagraphData *>> shown;
    std::erase_if(paragraphs, [&](const ParagraphPtr &q) {
        std::u32string text;
        for (const Line &l : q->lines) {
            for (const Glyph &g : l.glyphs)
                text.push_back(g.c);
            text.push_back(U'\n');
        }
        auto &same = shown[text];
        for (ParagraphData *p : same)
            if (overprints(*p, *q)) {
                p->copies.push_back(std::move(q->lines));
                return true;
            }
        same.push_back(q.get());
        return false;
    });
}

} // namespace

float type3Em(pdf_font_desc *font)
{
    if (!font || !font->font || !font->font->t3procs)
        return 0;
    // Whatever their matrix, most Type 3 fonts give their letters advances of
    // about half a text-space unit, as other fonts do; one drawn in units of
    // its own shows it there (its box is often far off).
    static thread_local const pdf_font_desc *last = nullptr;
    static thread_local const pdf_hmtx *lastTable = nullptr;
    static thread_local float lastEm = 1;
    if (font == last && font->hmtx == lastTable)
        return lastEm;
    std::vector<int> widths;
    for (int i = 0; i < font->hmtx_len; ++i)
        if (font->hmtx[i].w > 0)
            widths.push_back(font->hmtx[i].w);
    float em = 1;
    if (!widths.empty()) {
        std::nth_element(widths.begin(), widths.begin() + ptrdiff_t(widths.size() / 2), widths.end());
        const float typical = float(widths[widths.size() / 2]) * 0.001f;
        if (std::isfinite(typical) && (typical < 0.2f || typical > 2.f))
            em = typical / 0.5f;
    }
    last = font;
    lastTable = font->hmtx;
    lastEm = em;
    return em;
}

// Room for a page's glyphs, kept by the thread from page to page: a page's
// glyphs take hundreds of kilobytes, and memory fresh from the system costs
// a fault per 4 KB on first touch, more than reading the glyphs did.
thread_local std::vector<Raw> t_rawRoom;
thread_local bool t_rawRoomTaken = false;

class RawRoom {
public:
    RawRoom() : m_own(!t_rawRoomTaken) { t_rawRoomTaken = t_rawRoomTaken || m_own; }
    ~RawRoom()
    {
        if (!m_own)
            return;
        // Nothing of the page is held past the analysis.
        t_rawRoom.clear();
        if (t_rawRoom.capacity() * sizeof(Raw) > kKeptBytes)
            std::vector<Raw>().swap(t_rawRoom);
        t_rawRoomTaken = false;
    }
    RawRoom(const RawRoom &) = delete;
    RawRoom &operator=(const RawRoom &) = delete;
    std::vector<Raw> &raws() { return m_own ? t_rawRoom : m_local; }

private:
    static constexpr size_t kKeptBytes = size_t(8) << 20;
    bool m_own;
    std::vector<Raw> m_local;
};

void glyphsOfItem(fz_context *ctx, const content::ItemPtr &item, std::vector<Glyph> *out)
{
    std::vector<Raw> raws;
    Sources sources;
    glyphsOf(ctx, item, sources, &raws);
    for (Raw &r : raws)
        out->push_back(std::move(r.glyph));
}

void measureLine(Line &line)
{
    if (line.glyphs.empty()) {
        line.start = line.end = 0;
        line.origin = line.pen;
        return;
    }
    line.origin = line.glyphs.front().origin;
    line.size = 0;
    for (const Glyph &g : line.glyphs)
        line.size = std::max(line.size, g.size);
    measure(line);
}

// Positions count each line's glyphs and one more for its line end.
int lineStartIn(const std::vector<Line> &lines, int line)
{
    int p = 0;
    for (int i = 0; i < line && i < int(lines.size()); ++i)
        p += int(lines[size_t(i)].glyphs.size()) + 1;
    return p;
}

void numberGlyphs(std::vector<Line> &lines)
{
    int p = 0;
    for (Line &l : lines) {
        for (Glyph &g : l.glyphs)
            g.seq = p++;
        ++p;
    }
}

int totalIn(const std::vector<Line> &lines)
{
    return lines.empty() ? 0 : lineStartIn(lines, int(lines.size()) - 1) + int(lines.back().glyphs.size());
}

int lineOfIn(const std::vector<Line> &lines, int position)
{
    int p = 0;
    for (int i = 0; i < int(lines.size()); ++i) {
        const int n = int(lines[size_t(i)].glyphs.size());
        if (position <= p + n)
            return i;
        p += n + 1;
    }
    return std::max(int(lines.size()) - 1, 0);
}

int ParagraphData::lineStart(int line) const { return lineStartIn(lines, line); }
int ParagraphData::total() const { return totalIn(lines); }
int ParagraphData::lineOf(int position) const { return lineOfIn(lines, position); }

const Glyph *ParagraphData::glyphAt(int position) const
{
    const int line = lineOf(position);
    if (line >= int(lines.size()))
        return nullptr;
    const int at = position - lineStart(line);
    const auto &glyphs = lines[size_t(line)].glyphs;
    return at >= 0 && at < int(glyphs.size()) ? &glyphs[size_t(at)] : nullptr;
}

fz_rect ParagraphData::bound() const
{
    if (hasFrame)
        return frame;
    const fz_rect r = textBound();
    if (fz_is_empty_rect(r) && lines.size() == 1 && lines[0].glyphs.empty())
        return fz_make_rect(styleOrigin.x, styleOrigin.y, styleOrigin.x, styleOrigin.y);
    return r;
}

fz_rect ParagraphData::textBound() const
{
    fz_rect r = fz_empty_rect;
    for (int i = 0; i < int(lines.size()); ++i) {
        const fz_quad q = quadOf(i, 0, int(lines[size_t(i)].glyphs.size()));
        r = fz_union_rect(r, fz_rect_from_quad(q));
    }
    return r;
}

fz_quad ParagraphData::quadOf(int line, int from, int to) const
{
    fz_rect r = fz_empty_rect;
    const auto &glyphs = lines[size_t(line)].glyphs;
    for (int i = std::max(from, 0); i < to && i < int(glyphs.size()); ++i) {
        const Glyph &g = glyphs[size_t(i)];
        fz_rect b = g.synthetic ? fz_empty_rect : fz_rect_from_quad(g.box);
        if (g.synthetic) {
            // A left-out space spans from the word before to the word after.
            const fz_point up = g.up;
            b = fz_include_point_in_rect(b, g.origin);
            b = fz_include_point_in_rect(b, g.after);
            b = fz_include_point_in_rect(b, fz_make_point(g.after.x + up.x, g.after.y + up.y));
        }
        r = fz_union_rect(r, b);
    }
    return fz_quad_from_rect(r);
}

void ParagraphData::caret(int position, fz_point *base, fz_point *ascent) const
{
    *base = *ascent = fz_make_point(0, 0);
    if (lines.empty())
        return;
    const int line = lineOf(position);
    const auto &glyphs = lines[size_t(line)].glyphs;
    const int at = position - lineStart(line);
    if (glyphs.empty()) {
        const Line &l = lines[size_t(line)];
        const float h = 0.8f * (l.size > 0 ? l.size : 12);
        *base = l.pen;
        *ascent = fz_make_point(l.pen.x - l.dir.y * h, l.pen.y + l.dir.x * h);
        return;
    }
    const Glyph &g = at < int(glyphs.size()) ? glyphs[size_t(std::max(at, 0))] : glyphs.back();
    *base = at < int(glyphs.size()) ? g.origin : g.after;
    *ascent = fz_make_point(base->x + g.up.x, base->y + g.up.y);
}

int ParagraphData::nearestIn(int line, fz_point p) const
{
    const Line &l = lines[size_t(line)];
    const int first = lineStart(line);
    const float along = dot(sub(p, l.origin), l.dir);
    int best = first;
    float bestDistance = INFINITY;
    for (int i = 0; i <= int(l.glyphs.size()); ++i) {
        fz_point b, a;
        caret(first + i, &b, &a);
        const float d = std::fabs(dot(sub(b, l.origin), l.dir) - along);
        if (d < bestDistance) {
            bestDistance = d;
            best = first + i;
        }
    }
    return best;
}

int ParagraphData::nearest(fz_point p) const
{
    int bestLine = 0;
    float bestDistance = INFINITY;
    for (int i = 0; i < int(lines.size()); ++i) {
        const Line &l = lines[size_t(i)];
        const fz_point up = l.glyphs.empty() ? fz_make_point(0, 0) : l.glyphs.front().up;
        const fz_point mid = fz_make_point(l.origin.x + up.x / 2, l.origin.y + up.y / 2);
        const float d = std::fabs(cross(l.dir, sub(p, mid)));
        if (d < bestDistance) {
            bestDistance = d;
            bestLine = i;
        }
    }
    return lines.empty() ? 0 : nearestIn(bestLine, p);
}

std::u32string ParagraphData::text(int from, int to) const
{
    std::u32string out;
    for (int p = std::max(from, 0); p < to && p < total(); ++p) {
        const Glyph *g = glyphAt(p);
        out.push_back(g ? g->c : U'\n');
    }
    return out;
}

bool analysePage(IPDFDocPage *page, int kind, std::vector<ParagraphPtr> *paragraphs)
{
    EngineDocPage *engine = page ? EngineDocPage::from(page) : nullptr;
    fz_context *ctx = threadContext();
    if (!engine || !ctx) {
        setLastError(page ? Result::NotSupported : Result::InvalidPointer);
        return false;
    }
    std::lock_guard<std::recursive_mutex> guard(engine->document()->lock());
    if (!engine->isCurrent()) {
        setLastError(Result::InvalidOperation);
        return false;
    }
    const auto model = ContentStore::of(engine->document()).model(ctx, ContentKey{engine->objectNumber(), false});
    if (!model) {
        setLastError(Result::InvalidOperation);
        return false;
    }
    // Glyphs are many and large: each is made in place and moved once, into its line.
    size_t estimate = 0;
    for (const auto &item : model->items)
        if (item->kind == 1)
            for (const content::TextElement &e : item->text)
                estimate += e.bytes.size();
    RawRoom room;
    std::vector<Raw> &raws = room.raws();
    raws.reserve(estimate + estimate / 8 + 16);
    Sources sources;
    for (const auto &item : model->items) {
        if (item->kind != 1)
            continue;
        const size_t before = raws.size();
        if (!fzGuard(ctx, [&] { glyphsOf(ctx, item, sources, &raws); }))
            raws.erase(raws.begin() + ptrdiff_t(before), raws.end());
    }
    std::vector<size_t> ends, sizes;
    LineTip tip;
    for (size_t i = 0; i < raws.size(); ++i) {
        if (startsNewLine(tip, raws[i])) {
            ends.push_back(i);
            sizes.push_back(tip.glyphs);
            tip = LineTip();
        }
        extend(tip, raws[i]);
    }
    if (!raws.empty()) {
        ends.push_back(raws.size());
        sizes.push_back(tip.glyphs);
    }
    // Lines stay as long as the page's layout: no room to spare.
    std::vector<Line> lines(ends.size());
    for (size_t j = 0, from = 0; j < ends.size(); from = ends[j++]) {
        lines[j].glyphs.reserve(sizes[j]);
        for (size_t i = from; i < ends[j]; ++i)
            addToLine(lines[j], raws[i]);
    }
    // A line the page does not show never continues one it shows, nor the
    // reverse: the paragraph the reader sees starts where its text shows,
    // and so does what is typed at its start.
    fz_rect view = fz_infinite_rect;
    {
        const PDFRectF crop = engine->GetCropBox();
        if (crop.right > crop.left && crop.top > crop.bottom)
            view = fz_make_rect(crop.left, crop.bottom, crop.right, crop.top);
    }
    const bool bounded = !fz_is_infinite_rect(view);
    paragraphs->clear();
    for (Line &line : lines) {
        measure(line);
        ParagraphPtr target;
        if (kind != 1) {
            for (auto it = paragraphs->rbegin(); it != paragraphs->rend(); ++it) {
                if (continues((*it)->lines.back(), line)) {
                    if (!bounded || reachesInto(line, view) == reachesInto((*it)->lines.back(), view))
                        target = *it;
                    break;
                }
            }
        }
        if (!target) {
            target = std::make_shared<ParagraphData>();
            target->vertical = line.vertical;
            paragraphs->push_back(target);
        }
        // Lines of a paragraph share the frame of its first line.
        if (!target->lines.empty()) {
            const Line &first = target->lines.front();
            line.start = dot(sub(line.origin, first.origin), first.dir);
            line.end += line.start;
        }
        target->lines.push_back(std::move(line));
    }
    gatherCopies(*paragraphs);
    for (ParagraphPtr &p : *paragraphs) {
        numberGlyphs(p->lines);
        for (auto &copy : p->copies)
            numberGlyphs(copy);
    }
    return true;
}

} // namespace nsVellum::engine::text
