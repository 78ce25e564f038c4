// The edits of paragraphs and page layouts.

#include "EngineLayout.h"

#include "TextEncoder.h"

#include "content/ContentOwner.h"
#include "core/EngineContext.h"
#include "core/EngineTypes.h"
#include "font/EnginePdfFont.h"
#include "page/EngineDocPage.h"

#include "vellum/Color.h"
#include "vellum/Ref.h"
#include "vellum/Strings.h"

#include <algorithm>
#include <map>
#include <new>

namespace nsVellum::engine::text {
namespace {

// Takes the smallest upright rectangle around the four corners, so their order does not matter and
// a rotated quadrangle gives its bounding box.
fz_rect rectOf(const TPDFQuadrangle<float> &q)
{
    fz_rect r = fz_make_rect(q.points[0].x, q.points[0].y, q.points[0].x, q.points[0].y);
    for (const auto &p : q.points)
        r = fz_make_rect(std::min(r.x0, p.x), std::min(r.y0, p.y), std::max(r.x1, p.x), std::max(r.y1, p.y));
    return r;
}

// A plain colour state from an engine colour (device grey, RGB or CMYK; others as RGB).
bool colorState(IPDFColor *color, content::ColorState *out)
{
    if (!color)
        return false;
    auto space = Ref<IPDFColorSpace>::adopt(color->GetColorSpace());
    int kind = space ? space->GetKind() : 0;
    // Starts at zero, so a component the colour does not fill in reads as 0 below.
    float v[FZ_MAX_COLORS] = {};
    const int n = std::min(color->GetComponentCount(), int(FZ_MAX_COLORS));
    if (n <= 0 || !color->GetComponents(v))
        return false;
    // A colour of another kind, or without a colour space, passes as RGB on its first three
    // components. With fewer than three there is nothing to read as RGB, and the colour is
    // refused.
    if (kind < 1 || kind > 3) {
        if (n < 3)
            return false;
        kind = 2;
    }
    out->op = kind == 1 ? content::ColorState::Gray : kind == 2 ? content::ColorState::RGB : content::ColorState::CMYK;
    out->space = kind == 1 ? "DeviceGray" : kind == 2 ? "DeviceRGB" : "DeviceCMYK";
    // The pattern and colour space are reset along with the components, so nothing that `out` held
    // before can outlive the new device colour.
    out->pattern.clear();
    out->colorspace = content::KeptColorspace();
    out->components.assign(v, v + (kind == 1 ? 1 : kind == 2 ? 3 : 4));
    return true;
}

// Typed text goes in its neighbour's marked content (a layer, a tag) but
// not in a span whose replacement text stands for the neighbour's letters.
std::shared_ptr<const content::MarkStack> typedMarks(const std::shared_ptr<const content::MarkStack> &marks)
{
    if (!marks)
        return marks;
    fz_context *ctx = threadContext();
    size_t keep = 0;
    // Counts the leading entries that may be kept, up to the first one with ActualText. That entry
    // and whatever is nested in it are dropped: a layer, a replaced span and a tag inside it leave
    // only the layer.
    for (; keep < marks->size(); ++keep) {
        pdf_obj *props = (*marks)[keep].properties.get();
        bool replaced = false;
        if (props && ctx)
            fzGuard(ctx, [&] { replaced = pdf_dict_get(ctx, props, PDF_NAME(ActualText)) != nullptr; });
        if (replaced)
            break;
    }
    // Nothing to drop: the neighbour's own stack is shared rather than copied.
    if (keep == marks->size())
        return marks;
    if (keep == 0)
        return nullptr;
    return std::make_shared<const content::MarkStack>(marks->begin(), marks->begin() + long(keep));
}

// The glyph to copy the style of for text typed at a place of a line.
Glyph styleAt(const EditLines &work, int line, int at)
{
    // The glyph before the place wins, so typing at index 3 copies glyph 2. At the start of a line
    // it is the glyph after. An empty line borrows the last glyph of the first line that has some,
    // and a paragraph without glyphs falls back to its own style, which may be null, so callers
    // check `gs`.
    const auto &glyphs = work.lines[size_t(line)].glyphs;
    Glyph g;
    if (at > 0 && at <= int(glyphs.size()))
        g = glyphs[size_t(at - 1)];
    else if (at < int(glyphs.size()))
        g = glyphs[size_t(at)];
    else {
        for (const Line &l : work.lines)
            if (!l.glyphs.empty()) {
                g = l.glyphs.back();
                break;
            }
        if (!g.gs) {
            g.gs = work.style;
            g.frame = work.styleFrame;
        }
    }
    // Only the look is copied. Without item, bytes and sequence number the glyph counts as typed:
    // it gets encoded anew, it is placed by the advance of the glyph before it, and
    // WordBreak::Apart can tell it from the text that was there.
    g.item = nullptr;
    g.bytes.clear();
    g.synthetic = false;
    g.part = 0;
    g.parts = 1;
    g.seq = -1;
    g.marks = typedMarks(g.marks);
    return g;
}

// Every edit that can change widths ends here, after its glyphs and lines are final. With
// automatic reflow all lines from `from` on are wrapped again; without it they stay as they are
// unless one now runs out of view.
void reflowIfAuto(fz_context *ctx, EditLines &work, bool autoReflow, int from)
{
    if (autoReflow)
        wrapLines(ctx, work, std::max(from, 0), wrapWidth(work));
    else
        keepInView(ctx, work, from);
}

} // namespace

// Gives -1 for a null position, one that belongs to another paragraph's data, or one that is no
// longer valid. Callers test for a negative place before they use it.
int EngineParagraph::placeOf(IPDFCursorPosition *position) const
{
    auto *p = position ? EngineCursorPosition::from(position) : nullptr;
    if (!p || p->paragraph() != m_data || !p->IsValid())
        return -1;
    return p->position();
}

// Reads the positions two by two as the ends of ranges, in either order. Places 7, 3, 5, 5, -1, 4,
// 9 give only (3, 7): the second pair is empty, the third has an invalid end, and the last place
// has no partner.
std::vector<std::pair<int, int>> EngineParagraph::rangesOf(IPDFCursorPositionList *ranges) const
{
    std::vector<std::pair<int, int>> out;
    if (!ranges)
        return out;
    std::vector<int> places;
    auto it = Ref<IPDFIterator<IPDFCursorPosition *>>::adopt(ranges->GetBegin());
    while (it && it->Next()) {
        auto position = Ref<IPDFCursorPosition>::adopt(it->Get());
        // An invalid position is stored as -1 and not skipped, since leaving it out would shift
        // the pairing of all that follow.
        places.push_back(placeOf(position.get()));
    }
    for (size_t i = 0; i + 1 < places.size(); i += 2) {
        const int a = std::min(places[i], places[i + 1]), b = std::max(places[i], places[i + 1]);
        if (a >= 0 && a < b)
            out.emplace_back(a, b);
    }
    return out;
}

// Only records the frame for later wrapping. Neither the text nor its line breaks change here, and
// no reversible operation is made; SetBound does that.
bool EngineParagraph::SetFrame(const TPDFQuadrangle<float> &bound)
{
    const fz_rect r = rectOf(bound);
    if (!std::isfinite(r.x0) || !std::isfinite(r.y0) || !std::isfinite(r.x1) || !std::isfinite(r.y1))
        return false;
    m_data->hasFrame = true;
    m_data->frame = r;
    return true;
}

IPDFReversibleOperation *EngineParagraph::SetBound(const TPDFQuadrangle<float> &bound)
{
    const fz_rect r = rectOf(bound);
    if (!std::isfinite(r.x0) || !std::isfinite(r.y0) || !std::isfinite(r.x1) || !std::isfinite(r.y1)) {
        setLastError(Result::Arithmetic);
        return nullptr;
    }
    const bool reflow = m_data->autoReflow;
    // The callback uses locals of this method by reference, here and in the other edits, so
    // newEditRecord has to run it before it returns and must not keep it.
    return newEditRecord(m_data, [&](fz_context *ctx, EditLines &work) {
        const fz_rect old = work.hasFrame ? work.frame : m_data->textBound();
        // The text moves with the frame's top-left corner.
        if (!fz_is_empty_rect(old) || work.hasFrame) {
            // Page space has y pointing up, so the top edge is y1. A frame going from (100, 500,
            // 300, 700) to (120, 480, 360, 690) moves the text by 20 and -10; the change in size
            // only shows in the wrapping.
            const float dx = r.x0 - old.x0, dy = r.y1 - old.y1;
            if (dx != 0 || dy != 0)
                transformLines(work, fz_translate(dx, dy));
        }
        // Set after the move, because transformLines shifts the frame too, and before the
        // wrapping, because wrapWidth measures from the first line's pen to this frame.
        work.hasFrame = true;
        work.frame = r;
        if (reflow)
            wrapLines(ctx, work, 0, wrapWidth(work));
        return true;
    });
}

// Puts the characters in one at a time as copies of a neighbour's style, splitting the line at
// each typed break. Typing "ab", a break and "cd" at index 3 of "xyzw" leaves "xyzab" and "cdw".
IPDFReversibleOperation *EngineParagraph::Insert(IPDFWideString *text, IPDFCursorPosition *position)
{
    const int place = placeOf(position);
    const std::u32string typed = typedText(text);
    if (place < 0 || typed.empty()) {
        setLastError(Result::InvalidArgument);
        return nullptr;
    }
    const bool reflow = m_data->autoReflow;
    return newEditRecord(m_data, [&](fz_context *ctx, EditLines &work) {
        // A paragraph without lines gets one at the style's origin. The four vectors run parallel,
        // one entry per line, so they have to grow together.
        if (work.lines.empty()) {
            work.lines.emplace_back();
            work.lines.back().pen = work.styleOrigin;
            work.reached.push_back(true);
            work.keepUntil.push_back(0);
            work.source.push_back(-1);
        }
        int line = work.lineOf(place);
        int at = place - work.lineStart(line);
        const int firstLine = line;
        // Taken once, before anything is inserted, so that all the typed text has the same style
        // and marks, also after a break.
        const Glyph style = styleAt(work, line, at);
        if (!style.gs)
            return false;
        work.touch(line, at);
        for (size_t i = 0; i < typed.size(); ++i) {
            const char32_t c = typed[i];
            // A carriage return followed by a line feed is one break; either of them alone is a
            // break as well.
            if (c == U'\r' || c == U'\n') {
                if (c == U'\r' && i + 1 < typed.size() && typed[i + 1] == U'\n')
                    ++i;
                work.split(line, at, true);
                ++line;
                at = 0;
                continue;
            }
            Glyph g = style;
            g.c = c;
            // Looked up again for each character: split inserts into `lines`, which can move every
            // line in memory.
            auto &glyphs = work.lines[size_t(line)].glyphs;
            glyphs.insert(glyphs.begin() + at, g);
            ++at;
        }
        // Starts at the line where typing began, as `line` has moved on by one for each break.
        reflowIfAuto(ctx, work, reflow, firstLine);
        return true;
    });
}

// Works from the last range back to the first, so that each removal leaves the positions of the
// ranges still to come unchanged.
IPDFReversibleOperation *EngineParagraph::Remove(IPDFCursorPositionList *ranges)
{
    auto list = rangesOf(ranges);
    if (list.empty()) {
        setLastError(Result::InvalidArgument);
        return nullptr;
    }
    std::sort(list.begin(), list.end(), [](const auto &x, const auto &y) { return x.first > y.first; });
    const bool reflow = m_data->autoReflow;
    return newEditRecord(m_data, [&](fz_context *ctx, EditLines &work) {
        int first = INT_MAX;
        int end = INT_MAX; // ranges may not overlap: each ends before the next one (in this order) starts
        for (auto [a, b] : list) {
            // Ranges (2, 6) and (4, 9) are handled as (4, 9) and then (2, 4), so the shared part
            // goes once. A repeated range becomes empty and is skipped. The total is asked for
            // each time because it shrinks with every removal.
            b = std::min({b, end, work.total()});
            if (a >= b)
                continue;
            end = a;
            const int la = work.lineOf(a), lb = work.lineOf(b);
            const int ia = a - work.lineStart(la), ib = b - work.lineStart(lb);
            auto &ga = work.lines[size_t(la)].glyphs;
            if (la == lb) {
                ga.erase(ga.begin() + ia, ga.begin() + ib);
            } else {
                // Across lines, the head of the first and the tail of the last remain. Both are
                // trimmed before any line is erased, since erasing moves the lines behind and
                // would leave `gb` pointing at the wrong one.
                auto &gb = work.lines[size_t(lb)].glyphs;
                gb.erase(gb.begin(), gb.begin() + ib);
                ga.erase(ga.begin() + ia, ga.end());
                for (int k = lb - 1; k > la; --k)
                    work.eraseLine(k);
                work.join(la);
            }
            work.touch(la, ia);
            first = std::min(first, la);
        }
        if (first == INT_MAX)
            return false;
        reflowIfAuto(ctx, work, reflow, first);
        return true;
    });
}

// Shared by the style edits: calls `change` on each glyph in the ranges and marks its line to be
// written again. `moves` tells whether the change can alter advances; if not, all glyphs keep
// their pens and nothing is wrapped.
IPDFReversibleOperation *EngineParagraph::newRestyled(IPDFCursorPositionList *ranges, bool moves,
                                                  const std::function<bool(fz_context *, EditLines &, Glyph &)> &change)
{
    const auto list = rangesOf(ranges);
    if (list.empty()) {
        setLastError(Result::InvalidArgument);
        return nullptr;
    }
    const bool reflow = m_data->autoReflow;
    return newEditRecord(m_data, [&](fz_context *ctx, EditLines &work) {
        int first = INT_MAX;
        for (auto [a, b] : list) {
            for (int p = a; p < b && p < work.total(); ++p) {
                const int line = work.lineOf(p);
                const int at = p - work.lineStart(line);
                auto &glyphs = work.lines[size_t(line)].glyphs;
                if (at < 0 || at >= int(glyphs.size()))
                    continue; // a line end
                Glyph &g = glyphs[size_t(at)];
                // One letter of a ligature cannot be restyled while its code stands for all of
                // them, so it is detached and encoded by itself. Letters outside the range still
                // count themselves as parts; looseLigatures frees those once it finds their run
                // incomplete.
                if (g.parts > 1) {
                    g.bytes.clear();
                    g.part = 0;
                    g.parts = 1;
                }
                // One glyph that cannot be changed ends the whole edit, not just its own part.
                if (!change(ctx, work, g))
                    return false;
                // The glyph no longer stands for its old item, but it keeps its bytes unless
                // `change` cleared them. It keeps its sequence number too, so it is not mistaken
                // for typed text.
                g.item = nullptr;
                // touch keeps the smallest index it is given, so the line is placed again from its
                // first changed glyph on. INT_MAX leaves every pen where it is.
                work.touch(line, moves ? at : INT_MAX);
                first = std::min(first, line);
            }
        }
        if (first == INT_MAX)
            return false;
        if (moves)
            reflowIfAuto(ctx, work, reflow, first);
        return true;
    });
}

namespace {

// One new style per old one, so that glyphs of one style stay in one object.
class Restyler {
public:
    // `edit` runs once per old state and its result serves every glyph sharing that state, so it
    // must not depend on anything that differs between such glyphs. `gs` must not be null. The
    // state is copied first because other glyphs may still use the old one.
    template <class F>
    std::shared_ptr<const content::GState> operator()(const std::shared_ptr<const content::GState> &gs, F &&edit)
    {
        auto &slot = m_made[gs.get()];
        if (!slot) {
            auto copy = std::make_shared<content::GState>(*gs);
            edit(*copy);
            slot = copy;
        }
        return slot;
    }

private:
    std::map<const content::GState *, std::shared_ptr<const content::GState>> m_made;
};

// Size of raised and lowered text relative to its base size. SetScriptKind multiplies by it to
// shrink and divides by it to get the base back, so text shrunk with another value would not
// return to its old size.
constexpr float kScriptSize = 0.58f;

} // namespace

IPDFReversibleOperation *EngineParagraph::SetCharSpace(IPDFCursorPositionList *ranges, float space)
{
    if (!std::isfinite(space))
        return nullptr;
    Restyler restyle;
    return newRestyled(ranges, true, [&](fz_context *, EditLines &, Glyph &g) {
        g.gs = restyle(g.gs, [&](content::GState &s) { s.text.charSpace = space; });
        return true;
    });
}

IPDFReversibleOperation *EngineParagraph::SetWordSpace(IPDFCursorPositionList *ranges, float space)
{
    if (!std::isfinite(space))
        return nullptr;
    Restyler restyle;
    return newRestyled(ranges, true, [&](fz_context *, EditLines &, Glyph &g) {
        g.gs = restyle(g.gs, [&](content::GState &s) { s.text.wordSpace = space; });
        return true;
    });
}

// Either colour may be missing or unusable, and that side of the style then stays as it was. The
// call fails only when neither can be used.
IPDFReversibleOperation *EngineParagraph::SetColor(IPDFColor *fill, IPDFColor *stroke, IPDFCursorPositionList *ranges)
{
    content::ColorState f, s;
    const bool hasFill = colorState(fill, &f), hasStroke = colorState(stroke, &s);
    if (!hasFill && !hasStroke) {
        setLastError(Result::InvalidArgument);
        return nullptr;
    }
    Restyler restyle;
    return newRestyled(ranges, false, [&](fz_context *, EditLines &, Glyph &g) {
        g.gs = restyle(g.gs, [&](content::GState &st) {
            if (hasFill)
                st.fill = f;
            if (hasStroke)
                st.stroke = s;
        });
        return true;
    });
}

IPDFReversibleOperation *EngineParagraph::SetFont(IPDFFont *font, IPDFCursorPositionList *ranges)
{
    return SetFontAndSize(font, ranges, -1);
}

IPDFReversibleOperation *EngineParagraph::SetFontSize(IPDFCursorPositionList *ranges, float size)
{
    if (!std::isfinite(size) || size <= 0) {
        setLastError(Result::InvalidArgument);
        return nullptr;
    }
    Restyler restyle;
    return newRestyled(ranges, true, [&](fz_context *, EditLines &, Glyph &g) {
        g.gs = restyle(g.gs, [&](content::GState &s) {
            const float factor = g.scriptKind() ? kScriptSize : 1.f;
            // The rise scales with the size and has to be computed first, while the old size is
            // still there. `size` means the base size: raised text of size 5.8 and rise 3.3 set to
            // 20 gets rise 3.3 / 10 * 20 = 6.6 and size 11.6.
            s.text.rise = s.text.rise / (s.text.size != 0 ? s.text.size / factor : 1.f) * size;
            s.text.size = size * factor;
        });
        return true;
    });
}

// A size of -1 keeps each glyph's own size, which is how SetFont uses this; any other size must be
// finite and positive.
IPDFReversibleOperation *EngineParagraph::SetFontAndSize(IPDFFont *font, IPDFCursorPositionList *ranges, float size)
{
    pdf_obj *dict = fontDictOf(font);
    if (!dict || (size != -1 && (!std::isfinite(size) || size <= 0))) {
        setLastError(Result::InvalidArgument);
        return nullptr;
    }
    // Caches one new state per old one as Restyler does, but here making the state can fail, and
    // that has to end the edit.
    std::map<const content::GState *, std::shared_ptr<const content::GState>> made;
    return newRestyled(ranges, true, [&](fz_context *, EditLines &work, Glyph &g) {
        auto &slot = made[g.gs.get()];
        if (!slot) {
            auto styled = work.encoder ? work.encoder->withFont(g.gs, dict) : nullptr;
            if (!styled)
                return false;
            auto copy = std::make_shared<content::GState>(*styled);
            if (size > 0) {
                const float factor = g.scriptKind() ? kScriptSize : 1.f;
                copy->text.rise = copy->text.rise / (copy->text.size != 0 ? copy->text.size / factor : 1.f) * size;
                copy->text.size = size * factor;
            }
            slot = copy;
        }
        g.gs = slot;
        g.bytes.clear(); // encoded again in the new font
        return true;
    });
}

IPDFReversibleOperation *EngineParagraph::SetRenderMode(int32_t mode, IPDFCursorPositionList *ranges)
{
    // PDF defines the text rendering modes 0 to 7.
    if (mode < 0 || mode > 7) {
        setLastError(Result::InvalidArgument);
        return nullptr;
    }
    Restyler restyle;
    return newRestyled(ranges, false, [&](fz_context *, EditLines &, Glyph &g) {
        g.gs = restyle(g.gs, [&](content::GState &s) { s.text.render = mode; });
        return true;
    });
}

// Kind 0 puts text back on the baseline, 1 raises it and 2 lowers it.
IPDFReversibleOperation *EngineParagraph::SetScriptKind(int32_t kind, IPDFCursorPositionList *ranges)
{
    if (kind < 0 || kind > 2) {
        setLastError(Result::InvalidArgument);
        return nullptr;
    }
    Restyler restyle;
    return newRestyled(ranges, true, [&](fz_context *, EditLines &, Glyph &g) {
        g.gs = restyle(g.gs, [&](content::GState &s) {
            // A rise other than 0 is taken as the sign that the text is already shrunk. Size 12
            // made kind 1 becomes 6.96 with rise 3.96; going to kind 2 then finds base 12 again
            // and gives rise -1.68 instead of shrinking twice.
            const float base = s.text.rise != 0 ? s.text.size / kScriptSize : s.text.size;
            s.text.size = kind == 0 ? base : base * kScriptSize;
            s.text.rise = kind == 0 ? 0 : kind == 1 ? 0.33f * base : -0.14f * base;
        });
        return true;
    });
}

// Maps the whole paragraph, with its frame and fallback style, and never wraps, so the line breaks
// stay as they are.
IPDFReversibleOperation *EngineParagraph::newTransformed(const fz_matrix &map)
{
    if (!content::finite(map)) {
        setLastError(Result::Arithmetic);
        return nullptr;
    }
    return newEditRecord(m_data, [&](fz_context *, EditLines &work) {
        transformLines(work, map);
        return true;
    });
}

IPDFReversibleOperation *EngineParagraph::Scale(const TPDFMatrix<float> &, const TPDFPoint<float> &point, float scaleX,
                                                float scaleY)
{
    // A factor of 0 would flatten the text onto a line or a point. Negative factors are accepted
    // and mirror it.
    if (!std::isfinite(scaleX) || !std::isfinite(scaleY) || scaleX == 0 || scaleY == 0) {
        setLastError(Result::InvalidArgument);
        return nullptr;
    }
    // fz_concat applies its left matrix first: the fixed point goes to the origin, the scale acts
    // there, and the point goes back. Scaling by 2 around (100, 200) takes (110, 200) to (120,
    // 200).
    return newTransformed(fz_concat(fz_concat(fz_translate(-point.x, -point.y), fz_scale(scaleX, scaleY)),
                               fz_translate(point.x, point.y)));
}

IPDFReversibleOperation *EngineParagraph::Translate(const TPDFMatrix<float> &, float x, float y)
{
    return newTransformed(fz_translate(x, y));
}

IPDFReversibleOperation *EngineParagraph::Rotate(const TPDFMatrix<float> &, const TPDFPoint<float> &point, float angle)
{
    // Same order as in Scale, so `point` stays in place. fz_rotate takes degrees.
    return newTransformed(
        fz_concat(fz_concat(fz_translate(-point.x, -point.y), fz_rotate(angle)), fz_translate(point.x, point.y)));
}

IPDFReversibleOperation *EngineParagraph::BreakLine(IPDFCursorPosition *position)
{
    const int place = placeOf(position);
    // Unlike Insert, this makes no first line for an empty paragraph, and split needs a line that
    // exists.
    if (place < 0 || m_data->lines.empty()) {
        setLastError(Result::InvalidArgument);
        return nullptr;
    }
    const bool reflow = m_data->autoReflow;
    return newEditRecord(m_data, [&](fz_context *ctx, EditLines &work) {
        const int line = work.lineOf(place);
        // Split as a hard break, so that the wrapping that may follow keeps it instead of joining
        // the two lines again.
        work.split(line, place - work.lineStart(line), true);
        reflowIfAuto(ctx, work, reflow, line);
        return true;
    });
}

IPDFReversibleOperation *EngineParagraph::ReflowFrom(IPDFCursorPosition *position)
{
    const int place = placeOf(position);
    if (place < 0 || m_data->lines.empty()) {
        setLastError(Result::InvalidArgument);
        return nullptr;
    }
    return newEditRecord(m_data, [&](fz_context *ctx, EditLines &work) {
        // Wraps whether or not automatic reflow is on. Lines above the position stay untouched;
        // from its line on, soft line ends are dissolved and set anew while hard breaks remain.
        wrapLines(ctx, work, work.lineOf(place), wrapWidth(work));
        return true;
    });
}

} // namespace nsVellum::engine::text
