/*
 * Exposes the analysed text of one page through interface objects and tells whether a page may
 * hold vertical writing. A page layout runs the analysis, keeps the paragraphs in shared state and
 * hands out wrappers around them; cursors are integer places in a paragraph, from which
 * characters, carets, strings and bounds are read. Analysing again or destroying the layout marks
 * its paragraphs stale, while shared pointers keep their data alive for wrappers still held.
 * Serializing and the vertical-writing check take the document's lock, require a current page and
 * run inside fzGuard, so that a MuPDF error becomes a plain result.
 */
#include "EngineLayout.h"

#include "content/ContentStore.h"
#include "content/ContentWriter.h"
#include "content/EngineBuffer.h"
#include "content/EngineContentStates.h"

#include "core/EngineByteString.h"
#include "core/EngineContext.h"
#include "core/EngineWideString.h"
#include "page/EngineDocPage.h"

#include <cmath>
#include <cstring>
#include <mutex>
#include <new>
#include <set>

namespace nsVellum::engine::text {
namespace {

// A Type 0 font writes in the mode of its CMap; a CMap of the file that
// states no mode counts as vertical (its program may say so).
bool fontMayWriteVertically(fz_context *ctx, pdf_obj *font)
{
    // A simple font's Encoding maps codes to glyph names and has no writing mode, so only Type 0
    // goes on.
    if (!pdf_name_eq(ctx, pdf_dict_get(ctx, font, PDF_NAME(Subtype)), PDF_NAME(Type0)))
        return false;
    pdf_obj *encoding = pdf_dict_get(ctx, font, PDF_NAME(Encoding));
    if (pdf_is_name(ctx, encoding)) {
        if (pdf_name_eq(ctx, encoding, PDF_NAME(Identity_H)))
            return false;
        if (pdf_name_eq(ctx, encoding, PDF_NAME(Identity_V)))
            return true;
        // Other names are looked up among the CMaps built into MuPDF. An unknown name throws,
        // which ends the whole walk and makes PdfPageMayWriteVertically answer true.
        pdf_cmap *cmap = pdf_load_system_cmap(ctx, pdf_to_name(ctx, encoding));
        const int mode = pdf_cmap_wmode(ctx, cmap);
        pdf_drop_cmap(ctx, cmap);
        return mode != 0;
    }
    if (pdf_is_stream(ctx, encoding)) {
        pdf_obj *mode = pdf_dict_get(ctx, encoding, PDF_NAME(WMode));
        // Only an explicit integer 0 gives false here; 1, a missing entry and an entry of another
        // type all give true.
        return !pdf_is_int(ctx, mode) || pdf_to_int(ctx, mode) != 0;
    }
    return false;
}

// Each dictionary once: resources are shared and may refer to themselves.
bool firstVisit(fz_context *ctx, pdf_obj *obj, std::set<int> *seen)
{
    // Only an indirect object has a number to remember. A direct one counts as new at each visit,
    // which cannot loop, since a cycle has to pass through a reference.
    return !pdf_is_indirect(ctx, obj) || seen->insert(pdf_to_num(ctx, obj)).second;
}

// Throws on a damaged file. Nothing here owns C++ objects: it runs in fz_try.
bool resourcesMayWriteVertically(fz_context *ctx, pdf_obj *resources, std::set<int> *seen, int depth)
{
    if (!pdf_is_dict(ctx, resources) || !firstVisit(ctx, resources, seen))
        return false;
    // The page starts at depth 0, so levels 0 to 32 are walked and level 33 answers true unread.
    // True only means "may", so giving up this way cannot hide a vertical font.
    if (depth > 32)
        return true;
    pdf_obj *fonts = pdf_dict_get(ctx, resources, PDF_NAME(Font));
    // pdf_dict_len gives 0 for null or a non-dictionary, so resources without a Font entry skip
    // the loop.
    for (int i = 0, n = pdf_dict_len(ctx, fonts); i < n; ++i) {
        pdf_obj *font = pdf_dict_get_val(ctx, fonts, i);
        if (!pdf_is_dict(ctx, font) || !firstVisit(ctx, font, seen))
            continue;
        if (fontMayWriteVertically(ctx, font))
            return true;
        // Type 3 glyphs are content streams with resources of their own, so text drawn inside them
        // can use a further font.
        if (pdf_name_eq(ctx, pdf_dict_get(ctx, font, PDF_NAME(Subtype)), PDF_NAME(Type3))
            && resourcesMayWriteVertically(ctx, pdf_dict_get(ctx, font, PDF_NAME(Resources)), seen, depth + 1))
            return true;
    }
    // Forms and tiling patterns are content streams too and can bring fonts that the page's own
    // Font dictionary does not list.
    for (pdf_obj *kind : {PDF_NAME(XObject), PDF_NAME(Pattern)}) {
        pdf_obj *entries = pdf_dict_get(ctx, resources, kind);
        for (int i = 0, n = pdf_dict_len(ctx, entries); i < n; ++i) {
            pdf_obj *entry = pdf_dict_get_val(ctx, entries, i);
            if (!pdf_is_dict(ctx, entry) || !firstVisit(ctx, entry, seen))
                continue;
            // Images and shadings carry no resources.
            if (resourcesMayWriteVertically(ctx, pdf_dict_get(ctx, entry, PDF_NAME(Resources)), seen, depth + 1))
                return true;
        }
    }
    return false;
}

// Copies the corners by name because fz_quad stores them in another order (upper-left,
// upper-right, lower-left, lower-right).
TPDFQuadrangle<float> toQuad(const fz_quad &q)
{
    // Lower-left, lower-right, upper-right, upper-left.
    TPDFQuadrangle<float> out;
    out.points[0] = {q.ll.x, q.ll.y};
    out.points[1] = {q.lr.x, q.lr.y};
    out.points[2] = {q.ur.x, q.ur.y};
    out.points[3] = {q.ul.x, q.ul.y};
    return out;
}

// Output pointers are optional: a null one is skipped, so a caller can ask for the caret or the
// ascent alone.
void setPoint(TPDFPoint<float> *out, fz_point p)
{
    if (out)
        *out = {p.x, p.y};
}

// Here up is a vector, not a point: base (10, 20), up (0, 12) and factor 0.5 give (10, 26).
fz_point scaled(fz_point base, fz_point up, float factor)
{
    return fz_make_point(base.x + up.x * factor, base.y + up.y * factor);
}

// Owns its quads, so it stays readable after the paragraph changes. An index past the end gives a
// default quad and sets no error, unlike ParagraphList.
class QuadList final : public CPdfUnknown<IPDFQuadrangleList> {
public:
    explicit QuadList(std::vector<TPDFQuadrangle<float>> quads) : m_quads(std::move(quads)) {}
    uint32_t GetCount() override { return uint32_t(m_quads.size()); }
    TPDFQuadrangle<float> Get(uint32_t index) override { return index < m_quads.size() ? m_quads[index] : TPDFQuadrangle<float>{}; }

private:
    std::vector<TPDFQuadrangle<float>> m_quads;
};

// Keeps the set of paragraphs from the moment it was made. A later Initialize does not change the
// list, but marks the paragraphs in it stale.
class ParagraphList final : public CPdfUnknown<IPDFParagraphList> {
public:
    explicit ParagraphList(std::vector<ParagraphPtr> items) : m_items(std::move(items)) {}
    uint32_t GetCount() override { return uint32_t(m_items.size()); }
    IPDFParagraph *Get(uint32_t index) override
    {
        if (index >= m_items.size()) {
            setLastError(Result::IndexOutOfRange);
            return nullptr;
        }
        // Each call makes a new wrapper, so two calls with one index give different pointers; use
        // Equals to compare them.
        return new EngineParagraph(m_items[index]);
    }

private:
    std::vector<ParagraphPtr> m_items;
};

} // namespace

// ---- characters ----

TPDFQuadrangle<float> EngineChar::GetBound() { return toQuad(m_glyph.box); }

// Built from one UTF-32 unit, so a character above U+FFFF goes in whole and not as a surrogate
// pair.
IPDFWideString *EngineChar::GetUnicode() { return EngineWideString::create(std::u32string(1, m_glyph.c)); }

bool EngineChar::GetCaretBefore(TPDFPoint<float> *caret, TPDFPoint<float> *ascent, float factor)
{
    setPoint(caret, m_glyph.origin);
    setPoint(ascent, scaled(m_glyph.origin, m_glyph.up, factor));
    return true;
}

bool EngineChar::GetCaretAfter(TPDFPoint<float> *caret, TPDFPoint<float> *ascent, float factor)
{
    setPoint(caret, m_glyph.after);
    setPoint(ascent, scaled(m_glyph.after, m_glyph.up, factor));
    return true;
}

// Null when the thread has no MuPDF context or the glyph carries no graphics state.
IPDFColor *EngineChar::GetFillColor()
{
    fz_context *ctx = threadContext();
    return ctx && m_glyph.gs ? content::colorOf(ctx, m_glyph.gs->fill) : nullptr;
}

IPDFColor *EngineChar::GetStrokeColor()
{
    fz_context *ctx = threadContext();
    return ctx && m_glyph.gs ? content::colorOf(ctx, m_glyph.gs->stroke) : nullptr;
}

// The name hangs on a chain of glyph state, font descriptor and MuPDF font, each of which may be
// absent; an empty name also counts as none.
IPDFByteString *EngineChar::GetFontName()
{
    pdf_font_desc *font = m_glyph.gs ? m_glyph.gs->text.font.get() : nullptr;
    fz_context *ctx = threadContext();
    const char *name = font && font->font && ctx ? fz_font_name(ctx, font->font) : nullptr;
    if (!name || !*name)
        return nullptr;
    return EngineByteString::create(name, strlen(name));
}

// ---- cursor positions ----

bool EngineCursorPosition::Next()
{
    // A step along the text drops the kept place, even when it fails at the end, so the next move
    // 4 or 5 measures from the caret anew.
    m_keptAlong = NAN;
    // Places run from 0 to total() inclusive; total() is the caret behind the last glyph and
    // cannot be passed.
    if (m_position >= m_paragraph->total())
        return false;
    ++m_position;
    return true;
}

bool EngineCursorPosition::Previous()
{
    m_keptAlong = NAN;
    if (m_position <= 0)
        return false;
    --m_position;
    return true;
}

// Codes 0 and 1 go to the start and end of the line, 2 and 3 to those of the paragraph, 4 and 5 to
// the previous and next line. Repeated moves 4 and 5 share one kept place, so a caret that crosses
// a short line comes back to its old column. An unknown code sets InvalidArgument and changes
// nothing.
bool EngineCursorPosition::Move(int32_t code)
{
    const ParagraphData &p = *m_paragraph;
    if (p.lines.empty())
        return false;
    const int line = p.lineOf(m_position);
    switch (code) {
    case 0:
        m_position = p.lineStart(line);
        break;
    case 1:
        // The caret behind the line's last glyph: a line that starts at 12 and has 5 glyphs gives
        // 17.
        m_position = p.lineStart(line) + int(p.lines[size_t(line)].glyphs.size());
        break;
    case 2:
        m_position = 0;
        break;
    case 3:
        m_position = p.total();
        break;
    case 4:
    case 5: {
        const int target = code == 4 ? line - 1 : line + 1;
        // Without a neighbouring line the cursor and its kept place stay as they were, and no
        // error is set.
        if (target < 0 || target >= int(p.lines.size()))
            return false;
        fz_point base, ascent;
        p.caret(m_position, &base, &ascent);
        const Line &from = p.lines[size_t(line)];
        const Line &first = p.lines.front();
        // Measured only on the first of a run of such moves, as a projection on the first line's
        // direction. With its origin at (50, 700), direction (1, 0) and the caret at (90, 700),
        // the place is 40.
        if (std::isnan(m_keptAlong))
            m_keptAlong = (base.x - first.origin.x) * first.dir.x + (base.y - first.origin.y) * first.dir.y;
        (void)from;
        // The point on the target line at the kept place along the lines.
        const Line &to = p.lines[size_t(target)];
        // The kept place counts from the first line's origin, so the target line's own offset is
        // taken off. For a target origin of (65, 686) that offset is 15, which leaves 25 and gives
        // the point (90, 686), straight below the caret.
        const float along = m_keptAlong - ((to.origin.x - first.origin.x) * first.dir.x
                                           + (to.origin.y - first.origin.y) * first.dir.y);
        const float keep = m_keptAlong;
        m_position = p.nearestIn(target, fz_make_point(to.origin.x + to.dir.x * along, to.origin.y + to.dir.y * along));
        m_keptAlong = keep;
        return true;
    }
    default:
        setLastError(Result::InvalidArgument);
        return false;
    }
    m_keptAlong = NAN;
    return true;
}

bool EngineCursorPosition::ToPosition(const TPDFPoint<float> &point)
{
    m_keptAlong = NAN;
    if (m_paragraph->lines.empty())
        return false;
    m_position = m_paragraph->nearest(fz_make_point(point.x, point.y));
    return true;
}

uint32_t EngineCursorPosition::NextChars(uint32_t count)
{
    m_keptAlong = NAN;
    // Compared in 64 bits, so a count above the int range does not turn negative. At place 7 of 10
    // a count of 5 moves by 3, and 3 is returned.
    const int moved = std::min<int64_t>(count, m_paragraph->total() - m_position);
    m_position += moved;
    return uint32_t(moved);
}

uint32_t EngineCursorPosition::PreviousChars(uint32_t count)
{
    m_keptAlong = NAN;
    // Clamped at the start: from place 3 a count of 5 moves by 3.
    const int moved = std::min<int64_t>(count, m_position);
    m_position -= moved;
    return uint32_t(moved);
}

// The distance has no sign. 0 also stands for a null cursor or one of another paragraph, so only
// Equals proves that two places are the same.
uint32_t EngineCursorPosition::DiffChars(IPDFCursorPosition *other)
{
    auto *o = from(other);
    if (!o || o->m_paragraph != m_paragraph)
        return 0;
    return uint32_t(std::abs(o->m_position - m_position));
}

bool EngineCursorPosition::Equals(IPDFCursorPosition *other)
{
    auto *o = from(other);
    return o && o->m_paragraph == m_paragraph && o->m_position == m_position;
}

// False also when the two cannot be compared, so a false answer does not prove the opposite order.
bool EngineCursorPosition::LessThan(IPDFCursorPosition *other)
{
    auto *o = from(other);
    return o && o->m_paragraph == m_paragraph && m_position < o->m_position;
}

// Takes over the paragraph as well, so a cursor can pass from one paragraph to another. A null or
// foreign cursor leaves this one unchanged.
bool EngineCursorPosition::Assign(IPDFCursorPosition *other)
{
    auto *o = from(other);
    if (!o)
        return false;
    m_paragraph = o->m_paragraph;
    m_position = o->m_position;
    m_keptAlong = o->m_keptAlong;
    return true;
}

IPDFCursorPosition *EngineCursorPosition::Clone()
{
    auto *copy = new (std::nothrow) EngineCursorPosition(m_paragraph, m_position);
    // The copy goes on with the same run of moves 4 and 5, in the same column.
    if (copy)
        copy->m_keptAlong = m_keptAlong;
    return copy;
}

IPDFChar *EngineCursorPosition::GetCharBefore()
{
    // The glyph before place n has index n - 1 and the one after it index n; place 0 has none
    // before it.
    const Glyph *g = m_position > 0 ? m_paragraph->glyphAt(m_position - 1) : nullptr;
    return g ? new EngineChar(m_paragraph, *g) : nullptr;
}

IPDFChar *EngineCursorPosition::GetCharAfter()
{
    const Glyph *g = m_paragraph->glyphAt(m_position);
    return g ? new EngineChar(m_paragraph, *g) : nullptr;
}

// The line's size serves as its height. Without lines the answer is 0 and origin is left
// unwritten.
float EngineCursorPosition::GetLineHeightAndOrigin(TPDFPoint<float> *origin)
{
    if (m_paragraph->lines.empty())
        return 0;
    const Line &line = m_paragraph->lines[size_t(m_paragraph->lineOf(m_position))];
    setPoint(origin, line.origin);
    return line.size;
}

bool EngineCursorPosition::GetLineCaret(TPDFPoint<float> *caret, TPDFPoint<float> *ascent, float factor)
{
    fz_point base, up;
    m_paragraph->caret(m_position, &base, &up);
    setPoint(caret, base);
    // The paragraph gives the caret's two end points; their difference is the up vector that
    // scaled() expects.
    setPoint(ascent, scaled(base, fz_make_point(up.x - base.x, up.y - base.y), factor));
    return !m_paragraph->lines.empty();
}

// ---- paragraphs ----

IPDFCursorPosition *EngineParagraph::GetCursorPosition(const TPDFPoint<float> &point)
{
    if (m_data->lines.empty())
        return nullptr;
    return new (std::nothrow) EngineCursorPosition(m_data, m_data->nearest(fz_make_point(point.x, point.y)));
}

// Puts the two places in order, so callers may pass the cursors either way round: 9 and 4 give a =
// 4, b = 9. Paragraphs are compared by pointer, so equal text in another paragraph is refused.
bool EngineParagraph::range(IPDFCursorPosition *from, IPDFCursorPosition *to, int *a, int *b) const
{
    auto *f = EngineCursorPosition::from(from);
    auto *t = EngineCursorPosition::from(to);
    if (!f || !t || f->paragraph() != m_data || t->paragraph() != m_data) {
        setLastError(Result::InvalidArgument);
        return false;
    }
    *a = std::min(f->position(), t->position());
    *b = std::max(f->position(), t->position());
    return true;
}

IPDFWideString *EngineParagraph::GetString(IPDFCursorPosition *from, IPDFCursorPosition *to)
{
    int a = 0, b = 0;
    if (!range(from, to, &a, &b))
        return nullptr;
    return EngineWideString::create(m_data->text(a, b));
}

IPDFQuadrangleList *EngineParagraph::GetTextBounds(IPDFCursorPosition *from, IPDFCursorPosition *to)
{
    int a = 0, b = 0;
    if (!range(from, to, &a, &b))
        return nullptr;
    std::vector<TPDFQuadrangle<float>> quads;
    for (int line = 0; line < int(m_data->lines.size()); ++line) {
        const int start = m_data->lineStart(line);
        const int count = int(m_data->lines[size_t(line)].glyphs.size());
        // Clips the range to this line, then counts from the line's start. With a = 8, b = 20 and
        // a line of 10 glyphs from 5, lo is 8 and hi is 15, which means glyphs 3 up to but not
        // including 10.
        const int lo = std::max(a, start), hi = std::min(b, start + count);
        // Lines outside the range and empty ranges add nothing, so two cursors at one place give
        // an empty list, not null.
        if (lo < hi)
            quads.push_back(toQuad(m_data->quadOf(line, lo - start, hi - start)));
    }
    return new (std::nothrow) QuadList(std::move(quads));
}

TPDFQuadrangle<float> EngineParagraph::GetBound() { return toQuad(fz_quad_from_rect(m_data->bound())); }

TPDFQuadrangle<float> EngineParagraph::GetContentBound()
{
    const fz_rect r = m_data->textBound();
    // A paragraph whose text covers no area falls back to its whole bound.
    return toQuad(fz_quad_from_rect(fz_is_empty_rect(r) ? m_data->bound() : r));
}

bool EngineParagraph::Equals(IPDFParagraph *other)
{
    auto *o = dynamic_cast<EngineParagraph *>(other);
    return o && o->m_data == m_data;
}

// Writes the paragraph's glyphs as content of their own, once it is shown that they still belong
// to the page. Each check that fails sets InvalidOperation and returns null.
IPDFBuffer *EngineParagraph::Serialize()
{
    // The paragraph refers to its layout weakly, since the layout's shared state owns the
    // paragraphs and a strong pointer back would form a cycle. The locked pointer keeps the page
    // referenced until the return.
    std::shared_ptr<LayoutShared> layout = m_data->layout.lock();
    EngineDocPage *page = layout ? EngineDocPage::from(layout->page) : nullptr;
    fz_context *ctx = threadContext();
    if (!page || !ctx) {
        setLastError(Result::InvalidOperation);
        return nullptr;
    }
    // Held to the end, so that the checks and the writing see the same state of the document.
    std::lock_guard<std::recursive_mutex> guard(page->document()->lock());
    if (!page->isCurrent() || m_data->stale) {
        setLastError(Result::InvalidOperation);
        return nullptr;
    }
    // The page must still be in the document and still show the glyphs'
    // objects (its content not replaced since the analysis).
    int index = -1;
    std::shared_ptr<content::ContentModel> model;
    const content::ContentKey key{page->objectNumber(), false};
    if (!fzGuard(ctx, [&] {
            index = page->index(ctx);
            if (index >= 0)
                model = content::ContentStore::of(page->document()).model(ctx, key);
        })
        || index < 0 || !model) {
        setLastError(Result::InvalidOperation);
        return nullptr;
    }
    // Items are matched by address: a glyph whose item is not in the present model comes from
    // replaced content. Glyphs without an item are not tested.
    std::set<const content::ContentItem *> present;
    for (const content::ItemPtr &item : model->items)
        present.insert(item.get());
    for (const Line &l : m_data->lines)
        for (const Glyph &g : l.glyphs)
            if (g.item && !present.count(g.item.get())) {
                setLastError(Result::InvalidOperation);
                return nullptr;
            }

    // A copy, so the paragraph keeps its own lines whatever itemsShowing does to these.
    std::vector<Line> lines = m_data->lines;
    std::string bytes;
    // Lives outside the guarded call so that it is dropped after success and failure alike;
    // fz_drop_buffer accepts null.
    fz_buffer *buf = nullptr;
    const bool ok = fzGuard(ctx, [&] {
        std::vector<content::ItemPtr> items = itemsShowing(ctx, lines);
        buf = content::writeContent(ctx, page->doc()->pdf(), nullptr, items);
        unsigned char *data = nullptr;
        // The storage still belongs to buf, so the bytes are copied before the drop.
        const size_t len = fz_buffer_storage(ctx, buf, &data);
        bytes.assign(reinterpret_cast<const char *>(data), len);
    });
    fz_drop_buffer(ctx, buf);
    if (!ok)
        return nullptr;
    auto *answer = new (std::nothrow) content::EngineBuffer(std::move(bytes));
    if (!answer)
        setLastError(Result::OutOfMemory);
    return answer;
}

// ---- page layout ----

EnginePageLayout *EnginePageLayout::create(IPDFDocPage *page)
{
    if (!page || !EngineDocPage::from(page)) {
        setLastError(page ? Result::NotSupported : Result::InvalidPointer);
        return nullptr;
    }
    return new (std::nothrow) EnginePageLayout(page);
}

EnginePageLayout::EnginePageLayout(IPDFDocPage *page) : m_page(page), m_shared(std::make_shared<LayoutShared>(page))
{
    // This reference is separate from the one LayoutShared takes, because the two objects can end
    // at different times.
    m_page->AddRef();
}

EnginePageLayout::~EnginePageLayout()
{
    // Wrappers may outlive the layout; the flag makes IsValid on their cursors and Serialize fail
    // from now on.
    for (auto &p : m_shared->paragraphs)
        p->stale = true;
    m_page->Release();
}

LayoutShared::LayoutShared(IPDFDocPage *page) : page(page) { page->AddRef(); }

LayoutShared::~LayoutShared() { page->Release(); }

// Analyses into a local list, so a failure leaves the former paragraphs in use. On success the old
// ones must be marked stale before the move replaces the list, which may hold the last way to
// reach them.
bool EnginePageLayout::Initialize(int32_t kind, int32_t, IPDFProgress *)
{
    std::vector<ParagraphPtr> paragraphs;
    if (!analysePage(m_page, kind, &paragraphs))
        return false;
    for (auto &p : m_shared->paragraphs)
        p->stale = true;
    // Serialize finds its page through this link and fails without it.
    for (auto &p : paragraphs)
        p->layout = m_shared;
    m_shared->paragraphs = std::move(paragraphs);
    m_analysed = true;
    return true;
}

IPDFParagraphList *EnginePageLayout::GetParagraphs()
{
    // Analyses on first use with kind 2; later calls reuse the result until Initialize runs again.
    if (!m_analysed && !Initialize(2, 0, nullptr))
        return nullptr;
    return new (std::nothrow) ParagraphList(m_shared->paragraphs);
}

} // namespace nsVellum::engine::text

namespace nsVellum {

IPDFPageLayout *GetPdfPageLayout(IPDFDocPage *page) { return engine::text::EnginePageLayout::create(page); }

// False only after a complete walk that met no vertical font. A null or foreign page, a missing
// context, a page no longer current and a damaged file all give true.
bool PdfPageMayWriteVertically(IPDFDocPage *page)
{
    using namespace engine;
    EngineDocPage *engine = page ? EngineDocPage::from(page) : nullptr;
    fz_context *ctx = threadContext();
    if (!engine || !ctx)
        return true;
    std::lock_guard<std::recursive_mutex> guard(engine->document()->lock());
    if (!engine->isCurrent())
        return true;
    // Kept outside the guarded lambda, since a MuPDF error jumps out without running destructors.
    std::set<int> seen;
    bool vertical = true;
    if (!fzGuard(ctx, [&] {
            // A page may inherit Resources from its parents in the page tree; a plain lookup would
            // miss those fonts.
            pdf_obj *resources = pdf_dict_get_inheritable(ctx, engine->pageObject(ctx), PDF_NAME(Resources));
            vertical = text::resourcesMayWriteVertically(ctx, resources, &seen, 0);
        }))
        return true;
    return vertical;
}

} // namespace nsVellum
