#include "ParagraphEdit.h"

#include "ParagraphRecord.h"
#include "TextEncoder.h"

#include "content/ContentStore.h"
#include "core/EngineContext.h"
#include "page/EngineDocPage.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <set>

namespace nsVellum::engine::text {

using content::ContentItem;
using content::ContentKey;
using content::ContentStore;
using content::ItemPtr;

namespace {

fz_point add(fz_point a, fz_point b) { return fz_make_point(a.x + b.x, a.y + b.y); }
fz_point sub(fz_point a, fz_point b) { return fz_make_point(a.x - b.x, a.y - b.y); }
float dot(fz_point a, fz_point b) { return a.x * b.x + a.y * b.y; }

bool sameFrame(const fz_matrix &a, const fz_matrix &b)
{
    return a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d;
}

// Whether two drawings of a paragraph show the same glyphs (a fill and its
// outline, a faux bold) rather than layers of one picture (an icon's
// background and its sign, each a glyph of its own).
bool sameGlyphs(const std::vector<Line> &a, const std::vector<Line> &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t j = 0; j < a.size(); ++j) {
        const auto &x = a[j].glyphs, &y = b[j].glyphs;
        if (x.size() != y.size())
            return false;
        for (size_t i = 0; i < x.size(); ++i) {
            if (!(x[i].bytes == y[i].bytes) || !x[i].gs != !y[i].gs)
                return false;
            const content::TextState *tx = x[i].gs ? &x[i].gs->text : nullptr;
            const content::TextState *ty = y[i].gs ? &y[i].gs->text : nullptr;
            if (tx && tx->font.get() != ty->font.get() && tx->fontName != ty->fontName)
                return false;
        }
    }
    return true;
}

// Typed glyphs become gaps of their advance where another layer draws
// them: readers find them once.
void typedAsGaps(fz_context *ctx, Line &line)
{
    for (Glyph &g : line.glyphs) {
        if (g.seq >= 0 || g.item || g.synthetic || g.bytes.empty() || g.part != 0)
            continue;
        const fz_point advance = glyphAdvance(ctx, g);
        g.synthetic = true;
        g.bytes.clear();
        g.origin = g.pen;
        g.after = add(g.pen, advance);
    }
}

// Where a line starts and ends along the first line's direction, from its pen.
std::pair<float, float> extent(fz_context *ctx, const Line &line, fz_point ref, fz_point dir)
{
    if (line.glyphs.empty())
        return {0, 0};
    const Glyph &last = line.glyphs.back();
    const fz_point end = add(last.pen, glyphAdvance(ctx, last));
    return {dot(sub(line.glyphs.front().pen, ref), dir), dot(sub(end, ref), dir)};
}

// Lines laid out again keep the paragraph's alignment: right-aligned lines
// end, centred lines centre where its lines did before the edit.
void keepAlignment(fz_context *ctx, const std::vector<Line> &before, EditLines &work)
{
    if (before.size() < 2 || before.front().glyphs.empty())
        return;
    const fz_point ref = before.front().glyphs.front().pen, dir = before.front().dir;
    const float tolerance = 0.25f * std::max(before.front().size, 1.f);
    bool left = true, right = true, centre = true;
    const auto first = extent(ctx, before.front(), ref, dir);
    for (const Line &l : before) {
        if (l.glyphs.empty())
            continue;
        const auto e = extent(ctx, l, ref, dir);
        left = left && std::fabs(e.first - first.first) <= tolerance;
        right = right && std::fabs(e.second - first.second) <= tolerance;
        centre = centre && std::fabs(e.first + e.second - first.first - first.second) <= 2 * tolerance;
    }
    if (left || (!right && !centre))
        return;
    for (size_t j = 0; j < work.lines.size(); ++j) {
        Line &l = work.lines[j];
        if (!work.reached[j] || work.keepUntil[j] >= int(l.glyphs.size()) || l.glyphs.empty())
            continue;
        const auto e = extent(ctx, l, ref, dir);
        const float shift = right ? first.second - e.second : (first.first + first.second - e.first - e.second) / 2;
        const fz_point d = fz_make_point(dir.x * shift, dir.y * shift);
        for (Glyph &g : l.glyphs)
            g.pen = add(g.pen, d);
        l.pen = add(l.pen, d);
    }
}

// The glyphs of another paragraph or of an untouched line that share an
// object with what is written again.
struct Foreign {
    ParagraphData *paragraph;
    std::vector<Glyph *> glyphs;
};

// One run: glyphs shown by one new text object.
struct Run {
    std::vector<Glyph *> glyphs;
    ItemPtr item;
};

bool sameMarks(const content::MarkStack *a, const content::MarkStack *b)
{
    if (a == b)
        return true;
    const size_t n = a ? a->size() : 0;
    if (n != (b ? b->size() : 0))
        return false;
    for (size_t i = 0; i < n; ++i)
        if ((*a)[i].tag != (*b)[i].tag || (*a)[i].properties.get() != (*b)[i].properties.get())
            return false;
    return true;
}

// Whether `g` was shown by an operator of its own, moved back over what the
// glyph before it advanced (a letter drawn with a blank after it, the next
// one placed back over the blank). An offset in one array would place it by
// the advances before it, which readers measure differently in fonts whose
// widths they read differently; its own move places it alike for all.
bool placedBackByItsOwnMove(fz_context *ctx, const Run &run, const Glyph &g)
{
    if (!g.item || g.index != 0 || g.part != 0)
        return false;
    const Glyph *before = nullptr;
    for (auto it = run.glyphs.rbegin(); it != run.glyphs.rend() && !before; ++it)
        if (!(*it)->synthetic && (*it)->part == 0)
            before = *it;
    if (!before || before->item == g.item)
        return false;
    const fz_point advance = glyphAdvance(ctx, *before);
    const float length = std::hypot(advance.x, advance.y);
    if (!(length > 1e-4f))
        return false;
    const fz_point end = add(before->pen, advance);
    return dot(sub(end, g.pen), advance) / length > 0.1f * std::max(g.size, 1.f);
}

bool joins(fz_context *ctx, const Run &run, const Glyph &g)
{
    if (run.glyphs.empty())
        return false;
    if (g.synthetic || g.part > 0)
        return true;
    const Glyph &first = *run.glyphs.front();
    return first.gs == g.gs && sameFrame(first.frame, g.frame) && sameMarks(first.marks.get(), g.marks.get())
           && !placedBackByItsOwnMove(ctx, run, g);
}

void cutRuns(fz_context *ctx, const std::vector<Glyph *> &glyphs, std::vector<Run> *runs)
{
    Run run;
    for (Glyph *g : glyphs) {
        if (!joins(ctx, run, *g)) {
            if (!run.glyphs.empty())
                runs->push_back(std::move(run));
            run = Run();
            if (g->synthetic || g->part > 0 || g->bytes.empty())
                continue; // nothing of its own to show
        }
        run.glyphs.push_back(g);
    }
    if (!run.glyphs.empty())
        runs->push_back(std::move(run));
}

// A text object showing the run at its glyphs' pens, in the marked content
// (spans, layers) its glyphs were shown in.
ItemPtr makeItem(fz_context *ctx, Run &run)
{
    const Glyph &g0 = *run.glyphs.front();
    const std::shared_ptr<const content::MarkStack> &marks = g0.marks;
    const content::TextState &ts = g0.gs->text;
    const bool vertical = ts.font && ts.font.get()->wmode;
    auto item = std::make_shared<ContentItem>();
    item->kind = 1;
    item->gs = g0.gs;
    item->marks = marks;
    fz_matrix line = g0.frame;
    line.e = g0.pen.x;
    line.f = g0.pen.y;
    item->tm = fz_concat(line, fz_invert_matrix(g0.gs->ctm));
    const fz_matrix inverse = fz_invert_matrix(g0.frame);
    const float unit = ts.size * (vertical ? 1.f : ts.scale);
    fz_point expected = g0.pen;
    int index = -1;
    for (Glyph *g : run.glyphs) {
        if (g->part > 0) {
            g->index = index;
            continue;
        }
        if (g != run.glyphs.front() && unit != 0) {
            const fz_point d = fz_transform_vector(sub(g->pen, expected), inverse);
            const float adjust = vertical ? d.y * 1000.f / unit : -d.x * 1000.f / unit;
            if (std::fabs(adjust) > 0.01f && std::isfinite(adjust)) {
                content::TextElement e;
                e.isString = false;
                e.adjust = adjust;
                item->text.push_back(e);
            }
        }
        // A gap between words that no glyph shows is written as the offset
        // before the next glyph: the pen stays where the gap starts.
        if (g->synthetic || g->bytes.empty())
            continue;
        expected = add(g->pen, glyphAdvance(ctx, *g));
        if (item->text.empty() || !item->text.back().isString)
            item->text.push_back(content::TextElement{});
        item->text.back().bytes += g->bytes;
        g->index = ++index;
    }
    run.item = item;
    return item;
}

// Takes the geometry of the written glyphs from their new objects.
void refreshGeometry(fz_context *ctx, std::vector<Run> &runs)
{
    for (Run &run : runs) {
        std::vector<Glyph> shown;
        if (!fzGuard(ctx, [&] { glyphsOfItem(ctx, run.item, &shown); }))
            continue;
        for (Glyph *g : run.glyphs) {
            if (g->synthetic)
                continue;
            for (const Glyph &s : shown) {
                if (s.index == g->index && s.part == g->part) {
                    const char32_t c = g->c;
                    const int parts = g->parts;
                    *g = s;
                    g->c = c;
                    g->parts = int16_t(std::max(parts, int(s.parts)));
                    break;
                }
            }
            g->item = run.item;
        }
    }
}

// Spaces between words take their place from their neighbours.
void settleSpaces(fz_context *ctx, Line &line)
{
    for (size_t i = 0; i < line.glyphs.size(); ++i) {
        Glyph &g = line.glyphs[i];
        if (!g.synthetic)
            continue;
        const fz_point width = sub(g.after, g.origin);
        g.origin = i > 0 ? line.glyphs[i - 1].after : g.pen;
        g.after = i + 1 < line.glyphs.size() ? line.glyphs[i + 1].origin : add(g.origin, width);
        (void)ctx;
    }
}

} // namespace

std::vector<ItemPtr> itemsShowing(fz_context *ctx, std::vector<Line> &lines)
{
    std::vector<Run> runs;
    for (Line &l : lines) {
        std::vector<Glyph *> line;
        for (Glyph &g : l.glyphs)
            line.push_back(&g);
        cutRuns(ctx, line, &runs);
    }
    std::vector<ItemPtr> items;
    for (Run &run : runs)
        items.push_back(makeItem(ctx, run));
    return items;
}

// ---- applying ----

IPDFReversibleOperation *newEditRecord(const ParagraphPtr &paragraph, const EditChange &change,
                                   const Membership &membership)
{
    std::shared_ptr<LayoutShared> layout = paragraph ? paragraph->layout.lock() : nullptr;
    EngineDocPage *page = layout ? EngineDocPage::from(layout->page) : nullptr;
    fz_context *ctx = threadContext();
    if (!page || !ctx) {
        setLastError(Result::InvalidOperation);
        return nullptr;
    }
    EngineDocument *document = page->document();
    std::lock_guard<std::recursive_mutex> guard(document->lock());
    if (!page->isCurrent() || paragraph->stale) {
        setLastError(Result::InvalidOperation);
        return nullptr;
    }
    const ContentKey key{page->objectNumber(), false};
    ContentStore &store = ContentStore::of(document);
    const auto model = store.model(ctx, key);
    if (!model) {
        setLastError(Result::InvalidOperation);
        return nullptr;
    }

    // The paragraph's lines and each copy drawn over them take the same change.
    std::vector<EditLines> works(1 + paragraph->copies.size());
    for (size_t k = 0; k < works.size(); ++k) {
        EditLines &w = works[k];
        w.lines = k == 0 ? paragraph->lines : paragraph->copies[k - 1];
        w.reached.assign(w.lines.size(), false);
        w.keepUntil.assign(w.lines.size(), INT_MAX);
        for (size_t i = 0; i < w.lines.size(); ++i)
            w.source.push_back(int(i));
        w.hasFrame = paragraph->hasFrame;
        w.frame = paragraph->frame;
        w.style = paragraph->style;
        w.styleFrame = paragraph->styleFrame;
        w.styleOrigin = paragraph->styleOrigin;
        // A paragraph read from the page keeps the style of its text, so
        // that it can be typed in again once an edit has emptied it.
        if (!w.style)
            for (const Line &l : w.lines)
                if (!l.glyphs.empty() && l.glyphs.front().gs) {
                    w.style = l.glyphs.front().gs;
                    w.styleFrame = l.glyphs.front().frame;
                    w.styleOrigin = l.pen;
                    break;
                }
    }
    EditLines &work = works.front();
    // Objects the paragraph shows must still be the page's (not parsed again since).
    {
        std::set<const ContentItem *> present;
        for (const ItemPtr &item : model->items)
            present.insert(item.get());
        for (const EditLines &w : works)
            for (const Line &l : w.lines)
                for (const Glyph &g : l.glyphs)
                    if (g.item && !present.count(g.item.get())) {
                        setLastError(Result::InvalidOperation);
                        return nullptr;
                    }
    }
    RecordBuilder record(page->doc(), key, layout);
    record.snapshotBefore(paragraph, model->items);
    TextEncoder encoder(ctx, page->doc(), store.ownResources(ctx, key), &record, &layout->substitutes);
    fz_rect view = fz_infinite_rect;
    {
        const PDFRectF crop = page->GetCropBox();
        if (crop.right > crop.left && crop.top > crop.bottom)
            view = fz_make_rect(crop.left, crop.bottom, crop.right, crop.top);
    }
    for (EditLines &w : works) {
        w.encoder = &encoder;
        w.view = view;
        noteExtent(ctx, w);
        if (!change(ctx, w)) {
            record.dropFonts(ctx);
            setLastError(Result::InvalidArgument);
            return nullptr;
        }
    }

    for (EditLines &w : works) {
        for (size_t j = 0; j < w.lines.size(); ++j) {
            if (!w.reached[j])
                continue;
            Line &l = w.lines[j];
            looseLigatures(l.glyphs);
            for (int i = 0; i < int(l.glyphs.size()); ++i) {
                Glyph &g = l.glyphs[size_t(i)];
                if (!g.synthetic && g.bytes.empty() && g.part == 0 && !encoder.encode(g))
                    w.touch(int(j), i);
            }
            // Glyphs the fonts cannot show at all are left out.
            std::erase_if(l.glyphs, [](const Glyph &g) { return !g.synthetic && g.bytes.empty() && !g.item; });
            w.keepUntil[j] = std::min(w.keepUntil[j], int(l.glyphs.size()));
        }
    }
    // Layers of one picture (an icon's background and its sign): what is
    // typed is drawn once, in the top layer's style, and the other layers
    // move by its advance. The bottom layer writes it, so that it comes
    // first where readers take the layers in the order they are drawn.
    if (works.size() > 1 && !sameGlyphs(paragraph->lines, paragraph->copies.back())) {
        const EditLines &top = works.back();
        for (size_t k = 0; k + 1 < works.size(); ++k) {
            EditLines &w = works[k];
            for (size_t j = 0; j < w.lines.size(); ++j) {
                if (!w.reached[j])
                    continue;
                if (k > 0) {
                    typedAsGaps(ctx, w.lines[j]);
                    continue;
                }
                auto &glyphs = w.lines[j].glyphs;
                const auto *shown = j < top.lines.size() ? &top.lines[j].glyphs : nullptr;
                if (!shown || shown->size() != glyphs.size())
                    continue; // refused below: the layers no longer match
                for (size_t i = 0; i < glyphs.size(); ++i)
                    if (glyphs[i].seq < 0 && !glyphs[i].item && !glyphs[i].synthetic && !(*shown)[i].synthetic
                        && (*shown)[i].c == glyphs[i].c) {
                        glyphs[i].gs = (*shown)[i].gs;
                        glyphs[i].bytes = (*shown)[i].bytes;
                    }
            }
        }
        for (size_t j = 0; j < top.lines.size(); ++j)
            if (top.reached[j])
                typedAsGaps(ctx, works.back().lines[j]);
    }
    for (size_t k = 0; k < works.size(); ++k) {
        EditLines &w = works[k];
        for (size_t j = 0; j < w.lines.size(); ++j)
            if (w.reached[j])
                placeLine(ctx, w.lines[j], w.keepUntil[j]);
        if (paragraph->autoAlign)
            keepAlignment(ctx, k == 0 ? paragraph->lines : paragraph->copies[k - 1], w);
    }
    // A copy that came out otherwise than the paragraph (its font set the
    // letters apart) would no longer lie over it: the edit is refused.
    for (size_t k = 1; k < works.size(); ++k) {
        const EditLines &w = works[k];
        bool same = w.lines.size() == work.lines.size() && w.reached == work.reached;
        for (size_t j = 0; same && j < w.lines.size(); ++j) {
            const auto &a = work.lines[j].glyphs, &b = w.lines[j].glyphs;
            same = a.size() == b.size()
                   && std::equal(a.begin(), a.end(), b.begin(), [](const Glyph &x, const Glyph &y) { return x.c == y.c; });
        }
        if (!same) {
            record.dropFonts(ctx);
            setLastError(Result::InvalidOperation);
            return nullptr;
        }
    }

    // What the paragraph showed outside its intact lines is written again.
    std::set<const ContentItem *> owned;
    for (size_t k = 0; k < works.size(); ++k) {
        const EditLines &w = works[k];
        const std::vector<Line> &was = k == 0 ? paragraph->lines : paragraph->copies[k - 1];
        std::set<int> intact;
        for (size_t j = 0; j < w.lines.size(); ++j)
            if (!w.reached[j] && w.source[j] >= 0)
                intact.insert(w.source[j]);
        for (size_t o = 0; o < was.size(); ++o)
            if (!intact.count(int(o)))
                for (const Glyph &g : was[o].glyphs)
                    if (g.item)
                        owned.insert(g.item.get());
    }

    // Text that clips what follows it stays part of that clip, which an
    // edit cannot move with the letters: written again, the old letters
    // would go on clipping (and reading) where they were.
    for (const ItemPtr &item : model->items)
        if (owned.count(item.get()) && item->gs && item->gs->text.render >= 4) {
            record.dropFonts(ctx);
            setLastError(Result::InvalidOperation);
            return nullptr;
        }

    std::vector<std::vector<Glyph *>> groups;
    for (EditLines &w : works)
        for (size_t j = 0; j < w.lines.size(); ++j) {
            if (!w.reached[j])
                continue;
            std::vector<Glyph *> line;
            for (Glyph &g : w.lines[j].glyphs)
                line.push_back(&g);
            groups.push_back(std::move(line));
        }
    // Glyphs of untouched lines and other paragraphs in objects written again.
    std::vector<ParagraphPtr> others;
    auto collectForeign = [&](std::vector<Line> &lines, const std::vector<bool> *reached) {
        bool any = false;
        for (size_t j = 0; j < lines.size(); ++j) {
            if (reached && (*reached)[j])
                continue;
            std::vector<Glyph *> line;
            for (Glyph &g : lines[j].glyphs) {
                if (g.item && owned.count(g.item.get())) {
                    line.push_back(&g);
                } else if (!line.empty()) {
                    groups.push_back(std::move(line));
                    line.clear();
                }
            }
            any = any || !line.empty();
            if (!line.empty())
                groups.push_back(std::move(line));
        }
        return any;
    };
    for (EditLines &w : works)
        collectForeign(w.lines, &w.reached);
    for (const ParagraphPtr &other : layout->paragraphs) {
        if (!other || other == paragraph || other->stale)
            continue;
        record.snapshotOther(other);
        bool any = collectForeign(other->lines, nullptr);
        for (auto &copy : other->copies)
            any = collectForeign(copy, nullptr) || any;
        if (any)
            others.push_back(other);
        else
            record.dropOther(other);
    }

    size_t at = model->items.size();
    for (size_t i = 0; i < model->items.size(); ++i)
        if (owned.count(model->items[i].get()))
            at = std::min(at, i);
    std::vector<Run> runs;
    for (const auto &group : groups)
        cutRuns(ctx, group, &runs);
    std::vector<ItemPtr> made;
    for (Run &run : runs)
        made.push_back(makeItem(ctx, run));
    std::vector<size_t> slots;
    for (size_t i = 0; i < model->items.size(); ++i)
        if (owned.count(model->items[i].get()))
            slots.push_back(i);
    std::vector<ItemPtr> items;
    if (!made.empty() && made.size() == slots.size()) {
        // As many objects as before (a move or a scale): each takes the place
        // of one it replaces, so every other object keeps its index even
        // where the paragraph's text lies on both sides of it.
        items = model->items;
        for (size_t k = 0; k < slots.size(); ++k)
            items[slots[k]] = made[k];
    } else {
        items.reserve(model->items.size() + made.size());
        for (size_t i = 0; i < model->items.size(); ++i) {
            if (i == at)
                items.insert(items.end(), made.begin(), made.end());
            if (!owned.count(model->items[i].get()))
                items.push_back(model->items[i]);
        }
        if (at >= model->items.size())
            items.insert(items.end(), made.begin(), made.end());
    }
    model->items = std::move(items);
    model->changed = true;
    if (!store.commit(ctx, key, *model)) {
        record.restoreItems(model.get());
        record.dropFonts(ctx);
        setLastError(Result::InvalidOperation);
        return nullptr;
    }
    refreshGeometry(ctx, runs);
    auto settle = [&](std::vector<Line> &lines) {
        for (Line &l : lines) {
            settleSpaces(ctx, l);
            measureLine(l);
        }
    };
    for (EditLines &w : works)
        settle(w.lines);
    for (const ParagraphPtr &other : others) {
        settle(other->lines);
        for (auto &copy : other->copies)
            settle(copy);
    }
    paragraph->lines = std::move(work.lines);
    numberGlyphs(paragraph->lines);
    for (size_t k = 1; k < works.size(); ++k) {
        paragraph->copies[k - 1] = std::move(works[k].lines);
        numberGlyphs(paragraph->copies[k - 1]);
    }
    for (const ParagraphPtr &other : others) {
        numberGlyphs(other->lines);
        for (auto &copy : other->copies)
            numberGlyphs(copy);
    }
    if (!paragraph->lines.empty())
        paragraph->vertical = paragraph->lines.front().vertical;
    paragraph->hasFrame = work.hasFrame;
    paragraph->frame = work.frame;
    paragraph->style = work.style;
    paragraph->styleFrame = work.styleFrame;
    paragraph->styleOrigin = work.styleOrigin;
    ++paragraph->version;
    for (const ParagraphPtr &other : others)
        ++other->version;
    if (membership.set) {
        auto &list = layout->paragraphs;
        std::erase(list, paragraph);
        if (membership.after)
            list.push_back(paragraph);
        record.membership(paragraph, membership.indexBefore, membership.after);
    }
    return record.newRecord(paragraph, model->items, others);
}

} // namespace nsVellum::engine::text
