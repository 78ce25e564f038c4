#include "EditLines.h"

#include "TextEncoder.h"

#include <algorithm>
#include <cmath>

namespace nsVellum::engine::text {
namespace {

fz_point add(fz_point a, fz_point b) { return fz_make_point(a.x + b.x, a.y + b.y); }
fz_point sub(fz_point a, fz_point b) { return fz_make_point(a.x - b.x, a.y - b.y); }
float dot(fz_point a, fz_point b) { return a.x * b.x + a.y * b.y; }
float cross(fz_point a, fz_point b) { return a.x * b.y - a.y * b.x; }

// Scripts written without spaces between words (CJK): their lines join directly.
bool unspaced(char32_t c)
{
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF)
           || (c >= 0x20000 && c <= 0x3FFFF);
}

// Typed, not yet written: the paragraph held no such glyph before the edit.
bool typedGlyph(const Glyph &g) { return g.seq < 0 && !g.item && !g.synthetic; }

} // namespace

// Letters of a ligature that lost their company are written on their own.
void looseLigatures(std::vector<Glyph> &glyphs)
{
    for (size_t i = 0; i < glyphs.size();) {
        Glyph &g = glyphs[i];
        if (!g.item || g.parts <= 1) {
            if (g.item && g.part != 0)
                g.item = nullptr, g.bytes.clear();
            ++i;
            continue;
        }
        size_t n = 1;
        while (i + n < glyphs.size() && glyphs[i + n].item == g.item && glyphs[i + n].index == g.index
               && glyphs[i + n].part == int(n) && glyphs[i + n].gs == g.gs)
            ++n;
        if (g.part != 0 || int(n) != g.parts) {
            for (size_t k = i; k < i + n; ++k) {
                glyphs[k].item = nullptr;
                glyphs[k].bytes.clear();
                glyphs[k].part = 0;
                glyphs[k].parts = 1;
            }
        }
        i += n;
    }
}

// Whether `b` stood right after `a` and neither changed since.
static bool stoodTogether(const Glyph &a, const Glyph &b)
{
    return a.seq >= 0 && b.seq == a.seq + 1 && (a.item || a.synthetic) && (b.item || b.synthetic);
}

// Pens of a reached line from its first glyph not kept. Glyphs that stood
// side by side keep their distance (kerning, offsets, justification, their
// own placing); the others follow the advance of the glyph before.
void placeLine(fz_context *ctx, Line &line, int keepUntil)
{
    fz_point next = line.pen;
    fz_point groupPen = line.pen;
    const Glyph *prev = nullptr; // the glyph before, of any part
    fz_point prevWas{};          // its pen before this placing
    for (int i = 0; i < int(line.glyphs.size()); ++i) {
        Glyph &g = line.glyphs[size_t(i)];
        const fz_point was = g.pen;
        if (i >= keepUntil) {
            if (g.part > 0)
                g.pen = groupPen;
            else if (prev && stoodTogether(*prev, g))
                g.pen = add(prev->pen, sub(was, prevWas));
            else
                g.pen = next;
        }
        if (g.part == 0) {
            groupPen = g.pen;
            next = add(g.pen, glyphAdvance(ctx, g));
        }
        prev = &g;
        prevWas = was;
    }
}

void EditLines::touch(int line, int from)
{
    if (line < 0 || line >= int(lines.size()))
        return;
    reached[size_t(line)] = true;
    keepUntil[size_t(line)] = std::min(keepUntil[size_t(line)], from);
}

int EditLines::lineStart(int line) const { return lineStartIn(lines, line); }
int EditLines::total() const { return totalIn(lines); }
int EditLines::lineOf(int position) const { return lineOfIn(lines, position); }

fz_point downOf(const Line &line) { return fz_make_point(line.dir.y, -line.dir.x); }

float leadingOf(const EditLines &work)
{
    if (work.lines.size() >= 2) {
        const float d = std::fabs(cross(work.lines[0].dir, sub(work.lines[1].pen, work.lines[0].pen)));
        if (d > 0.1f)
            return d;
    }
    float size = work.lines.empty() ? 0 : work.lines[0].size;
    if (size <= 0 && work.style)
        size = work.style->text.size * fz_matrix_expansion(work.styleFrame);
    return 1.2f * (size > 0 ? size : 12);
}

void EditLines::split(int line, int at, bool hard)
{
    Line &l = lines[size_t(line)];
    const float leading = leadingOf(*this);
    Line next;
    next.dir = l.dir;
    next.vertical = l.vertical;
    next.size = l.size;
    next.hardBreak = l.hardBreak;
    next.pen = add(l.pen, fz_make_point(downOf(l).x * leading, downOf(l).y * leading));
    next.glyphs.assign(l.glyphs.begin() + std::min<ptrdiff_t>(at, ptrdiff_t(l.glyphs.size())), l.glyphs.end());
    l.glyphs.resize(std::min(size_t(at), l.glyphs.size()));
    l.hardBreak = hard;
    touch(line, at);
    const fz_point shift = sub(next.pen, l.pen);
    // Lines below move down by one line, keeping their glyphs' spacing.
    for (size_t j = size_t(line) + 1; j < lines.size(); ++j) {
        Line &below = lines[j];
        below.pen = add(below.pen, shift);
        for (Glyph &g : below.glyphs)
            g.pen = add(g.pen, shift);
        touch(int(j), INT_MAX);
    }
    lines.insert(lines.begin() + line + 1, std::move(next));
    reached.insert(reached.begin() + line + 1, true);
    keepUntil.insert(keepUntil.begin() + line + 1, 0);
    source.insert(source.begin() + line + 1, -1);
}

void EditLines::join(int line)
{
    if (line + 1 >= int(lines.size()))
        return;
    Line &l = lines[size_t(line)];
    const int at = int(l.glyphs.size());
    Line &n = lines[size_t(line) + 1];
    l.glyphs.insert(l.glyphs.end(), n.glyphs.begin(), n.glyphs.end());
    l.hardBreak = n.hardBreak;
    lines.erase(lines.begin() + line + 1);
    reached.erase(reached.begin() + line + 1);
    keepUntil.erase(keepUntil.begin() + line + 1);
    source.erase(source.begin() + line + 1);
    touch(line, at);
}

void EditLines::eraseLine(int line)
{
    if (line < 0 || line >= int(lines.size()))
        return;
    lines.erase(lines.begin() + line);
    reached.erase(reached.begin() + line);
    keepUntil.erase(keepUntil.begin() + line);
    source.erase(source.begin() + line);
}

float wrapWidth(const EditLines &work)
{
    if (work.lines.empty())
        return 0;
    const Line &first = work.lines[0];
    float width = 0;
    if (work.hasFrame) {
        const fz_point corners[4] = {{work.frame.x0, work.frame.y0}, {work.frame.x1, work.frame.y0},
                                     {work.frame.x0, work.frame.y1}, {work.frame.x1, work.frame.y1}};
        for (const fz_point &c : corners)
            width = std::max(width, dot(sub(c, first.pen), first.dir));
        return width;
    }
    for (const Line &l : work.lines)
        if (!l.glyphs.empty())
            width = std::max(width, dot(sub(l.glyphs.back().after, first.pen), first.dir));
    return width;
}

void wrapLines(fz_context *ctx, EditLines &work, int from, float width, WordBreak words)
{
    if (from < 0 || from >= int(work.lines.size()))
        return;
    const float leading = leadingOf(work);
    const Line model = work.lines[size_t(from)];
    // The glyphs from `from` on, soft line ends becoming spaces.
    std::vector<Glyph> flow;
    std::vector<size_t> hardAfter; // flow sizes at which a typed break stands
    for (size_t j = size_t(from); j < work.lines.size(); ++j) {
        const Line &l = work.lines[j];
        flow.insert(flow.end(), l.glyphs.begin(), l.glyphs.end());
        if (j + 1 == work.lines.size())
            break;
        if (l.hardBreak) {
            hardAfter.push_back(flow.size());
        } else if (!flow.empty() && flow.back().c != U' ' && !work.lines[j + 1].glyphs.empty()
                   && work.lines[j + 1].glyphs.front().c != U' ' && !unspaced(flow.back().c)
                   && !unspaced(work.lines[j + 1].glyphs.front().c)) {
            Glyph space = flow.back();
            space.c = U' ';
            space.item = nullptr;
            space.bytes.clear();
            space.synthetic = false;
            space.part = 0;
            space.parts = 1;
            flow.push_back(space);
        }
    }
    looseLigatures(flow);
    for (Glyph &g : flow)
        if (!g.item && !g.synthetic && g.bytes.empty() && work.encoder)
            work.encoder->encode(g);
    std::erase_if(flow, [](const Glyph &g) { return !g.synthetic && g.bytes.empty() && !g.item; });
    std::vector<Line> out;
    auto newLine = [&](bool hard) {
        if (!out.empty())
            out.back().hardBreak = hard;
        Line l;
        l.dir = model.dir;
        l.vertical = model.vertical;
        l.size = model.size;
        const float k = leading * float(out.size());
        l.pen = add(model.pen, fz_make_point(downOf(model).x * k, downOf(model).y * k));
        out.push_back(std::move(l));
    };
    newLine(false);
    float along = 0;
    size_t hard = 0;
    for (size_t i = 0; i < flow.size(); ++i) {
        if (hard < hardAfter.size() && hardAfter[hard] == i) {
            ++hard;
            newLine(true);
            along = 0;
        }
        const Glyph &g = flow[i];
        const float w = g.part > 0 ? 0 : dot(glyphAdvance(ctx, g), model.dir);
        Line &cur = out.back();
        size_t cut = 0, joint = 0;
        bool breaks = false;
        if (along + w > width + 0.01f && !cur.glyphs.empty() && g.c != U' ' && g.part == 0) {
            // Back to after the last space of the line, when there is one.
            cut = cur.glyphs.size();
            while (cut > 0 && cur.glyphs[cut - 1].c != U' ')
                --cut;
            // Without a space to break at, the word is wider than the line.
            breaks = cut > 0 || words == WordBreak::AtWidth
                     || (words == WordBreak::AtEdge && along > width + 0.01f);
            if (!breaks && words == WordBreak::Apart) {
                joint = cur.glyphs.size();
                auto at = [&](size_t k) -> const Glyph & { return k < cur.glyphs.size() ? cur.glyphs[k] : g; };
                while (joint > 0 && typedGlyph(at(joint - 1)) == typedGlyph(at(joint)))
                    --joint;
                breaks = joint > 0;
            }
        }
        if (breaks) {
            std::vector<Glyph> carry;
            if (joint > 0) {
                carry.assign(cur.glyphs.begin() + ptrdiff_t(joint), cur.glyphs.end());
                cur.glyphs.resize(joint);
            } else if (cut > 0) {
                carry.assign(cur.glyphs.begin() + ptrdiff_t(cut), cur.glyphs.end());
                // The space the line breaks at gives way to the line end.
                cur.glyphs.resize(cut - 1);
            }
            newLine(false);
            along = 0;
            for (Glyph &c : carry) {
                along += c.part > 0 ? 0 : dot(glyphAdvance(ctx, c), model.dir);
                out.back().glyphs.push_back(std::move(c));
            }
        }
        out.back().glyphs.push_back(g);
        along += w;
    }
    while (hard < hardAfter.size() && hardAfter[hard++] == flow.size())
        newLine(true);
    out.back().hardBreak = work.lines.back().hardBreak;
    const size_t n = work.lines.size() - size_t(from);
    work.lines.erase(work.lines.begin() + from, work.lines.end());
    work.reached.resize(size_t(from));
    work.keepUntil.resize(size_t(from));
    work.source.resize(size_t(from));
    (void)n;
    for (Line &l : out) {
        work.lines.push_back(std::move(l));
        work.reached.push_back(true);
        work.keepUntil.push_back(0);
        work.source.push_back(-1);
    }
}

namespace {

// How far a ray from `p` along the unit `dir` stays inside `r`; infinite when
// `r` does not bound it or `p` lies outside (a line already out of view).
float reachIn(const fz_rect &r, fz_point p, fz_point dir)
{
    if (fz_is_infinite_rect(r) || fz_is_empty_rect(r) || p.x < r.x0 - 0.5f || p.x > r.x1 + 0.5f
        || p.y < r.y0 - 0.5f || p.y > r.y1 + 0.5f)
        return INFINITY;
    float t = INFINITY;
    if (std::fabs(dir.x) > 1e-4f)
        t = std::min(t, ((dir.x > 0 ? r.x1 : r.x0) - p.x) / dir.x);
    if (std::fabs(dir.y) > 1e-4f)
        t = std::min(t, ((dir.y > 0 ? r.y1 : r.y0) - p.y) / dir.y);
    return t;
}

// What the page shows of a glyph's text: the view within its clipping paths.
fz_rect shownArea(const fz_rect &view, const Glyph &g)
{
    fz_rect r = view;
    for (const content::ClipNode *c = g.gs ? g.gs->clip.get() : nullptr; c; c = c->parent.get())
        if (!c->text && !c->path.empty())
            r = fz_intersect_rect(r, c->path.bound(fz_identity));
    return r;
}

// Where the line's glyphs, once placed, end along `dir`, measured from `ref`.
float placedEnd(fz_context *ctx, const Line &line, int keepUntil, fz_point ref, fz_point dir)
{
    Line placed = line;
    placeLine(ctx, placed, keepUntil);
    fz_point end = placed.pen;
    for (const Glyph &g : placed.glyphs)
        if (g.part == 0)
            end = add(g.pen, glyphAdvance(ctx, g));
    return dot(sub(end, ref), dir);
}

} // namespace

void noteExtent(fz_context *ctx, EditLines &work)
{
    work.widthBefore = 0;
    if (work.lines.empty())
        return;
    const Line &first = work.lines.front();
    for (const Line &l : work.lines)
        if (!l.glyphs.empty())
            work.widthBefore = std::max(work.widthBefore, placedEnd(ctx, l, INT_MAX, first.pen, first.dir));
}

void keepInView(fz_context *ctx, EditLines &work, int from)
{
    if (from < 0 || from >= int(work.lines.size()) || work.lines.front().glyphs.empty())
        return;
    const Line &first = work.lines.front();
    const fz_point ref = first.pen, dir = first.dir;
    const float width = work.hasFrame ? wrapWidth(work) : work.widthBefore;
    // Lines may grow while the page shows them: wrapping joins lines that
    // may stand apart on purpose (lists, verse), so it is the last resort.
    const float shown = reachIn(shownArea(work.view, first.glyphs.front()), ref, dir);
    if (!std::isfinite(shown))
        return;
    const float limit = std::max(width, shown);
    if (!(limit > 0))
        return;
    for (int j = from; j < int(work.lines.size()); ++j) {
        if (!work.reached[size_t(j)])
            continue;
        Line &l = work.lines[size_t(j)];
        if (work.encoder)
            for (Glyph &g : l.glyphs)
                if (!g.item && !g.synthetic && g.bytes.empty() && g.part == 0)
                    work.encoder->encode(g);
        if (placedEnd(ctx, l, work.keepUntil[size_t(j)], ref, dir) > limit + 0.5f) {
            // Only into a line the page shows: a word cut by the edge still shows in part.
            const float leading = leadingOf(work);
            const fz_point below = add(l.pen, fz_make_point(downOf(l).x * leading, downOf(l).y * leading));
            // A word wider than all the room up to the page's edge breaks
            // there, else it pushes itself and what follows off the page. A
            // paragraph that already ran past the edge keeps its words whole
            // (apart from what is typed against them, so that they show as
            // much as they did), and so does text in a clip narrower than the
            // page (often a box drawn tight around the text it shows).
            const bool atPageEdge = shown >= reachIn(work.view, ref, dir) - 0.5f;
            const WordBreak words = !atPageEdge ? WordBreak::Never
                                    : width <= shown + 0.5f ? WordBreak::AtEdge
                                                            : WordBreak::Apart;
            if (std::isfinite(reachIn(shownArea(work.view, l.glyphs.front()), below, dir)))
                wrapLines(ctx, work, j, limit - std::max(dot(sub(l.pen, ref), dir), 0.f), words);
            return;
        }
    }
}

void transformLines(EditLines &work, const fz_matrix &map)
{
    fz_matrix linear = map;
    linear.e = linear.f = 0;
    auto point = [&](fz_point &p) { p = fz_transform_point(p, map); };
    for (size_t j = 0; j < work.lines.size(); ++j) {
        Line &l = work.lines[j];
        point(l.pen);
        l.dir = fz_normalize_vector(fz_transform_vector(l.dir, linear));
        for (Glyph &g : l.glyphs) {
            point(g.pen);
            point(g.origin);
            point(g.after);
            g.frame = fz_concat(g.frame, linear);
        }
        work.touch(int(j), INT_MAX);
    }
    point(work.styleOrigin);
    work.styleFrame = fz_concat(work.styleFrame, linear);
    if (work.hasFrame)
        work.frame = fz_transform_rect(work.frame, map);
}

} // namespace nsVellum::engine::text
