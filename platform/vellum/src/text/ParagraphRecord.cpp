/*
 * Undoes and redoes a paragraph edit by exchanging page objects, font names and paragraph state
 * between a before and an after snapshot. The builder collects the before side while an edit runs;
 * after the page is written and the live paragraphs are updated, it reads the after side and hands
 * both to the operation. The operation runs one routine for both directions: objects are exchanged
 * in a copy of the page's list, fonts are named or unnamed, the page is committed, and the
 * paragraphs change last.
 */
#include "ParagraphRecord.h"

#include "core/EngineContext.h"

#include <algorithm>
#include <mutex>
#include <new>
#include <set>

namespace nsVellum::engine::text {

using content::ContentItem;
using content::ItemPtr;

namespace {

bool sameMatrix(const fz_matrix &a, const fz_matrix &b) { return content::sameMatrix(a, b); }

// Text objects equal by what they show: for a model parsed again since.
bool sameItem(const ContentItem &a, const ContentItem &b)
{
    // An object of another kind never matches by content, so it can be found by its pointer alone.
    if (a.kind != b.kind || a.kind != 1 || !sameMatrix(a.tm, b.tm) || a.text.size() != b.text.size())
        return false;
    if (!a.gs || !b.gs || !sameMatrix(a.gs->ctm, b.gs->ctm) || a.gs->text.fontName != b.gs->text.fontName)
        return false;
    // Strings must agree byte for byte; offsets, in thousandths of the text size, may differ by
    // rounding: -120.0004 equals -120.
    for (size_t i = 0; i < a.text.size(); ++i)
        if (a.text[i].isString != b.text[i].isString || a.text[i].bytes != b.text[i].bytes
            || std::fabs(a.text[i].adjust - b.text[i].adjust) > 0.001f)
            return false;
    return true;
}

// Replaces in `items` the objects of `from` missing in `to` by those of
// `to` missing in `from`, at the place of the first one replaced.
bool swapItems(std::vector<ItemPtr> &items, const std::vector<ItemPtr> &from, const std::vector<ItemPtr> &to)
{
    // Nothing changed since: the page gets back exactly what it had, every
    // object at its own index.
    if (items == from) {
        items = to;
        return true;
    }
    // Objects standing in both lists were not part of the edit and stay put. With `from` A X Y C,
    // `to` A B C and a page now holding A X Y C D, X and Y go, B comes in at index 1, and the
    // result is A B C D.
    std::set<const ContentItem *> inFrom, inTo;
    for (const ItemPtr &i : from)
        inFrom.insert(i.get());
    for (const ItemPtr &i : to)
        inTo.insert(i.get());
    std::vector<ItemPtr> gone, come;
    for (const ItemPtr &i : from)
        if (!inTo.count(i.get()))
            gone.push_back(i);
    for (const ItemPtr &i : to)
        if (!inFrom.count(i.get()))
            come.push_back(i);
    std::vector<bool> drop(items.size(), false);
    std::vector<size_t> slots;
    size_t at = items.size();
    // The same pointer is looked for through the whole list before a lookalike is accepted. Places
    // already claimed are skipped, so two equal objects take two different slots. `items` is still
    // untouched if one is not found.
    for (const ItemPtr &g : gone) {
        size_t found = items.size();
        for (size_t k = 0; k < items.size() && found == items.size(); ++k)
            if (!drop[k] && items[k] == g)
                found = k;
        for (size_t k = 0; k < items.size() && found == items.size(); ++k)
            if (!drop[k] && sameItem(*items[k], *g))
                found = k;
        if (found == items.size())
            return false; // the page no longer shows what the edit made
        drop[found] = true;
        slots.push_back(found);
        at = std::min(at, found);
    }
    if (!gone.empty() && gone.size() == come.size()) {
        // One for one (a move or a scale undone or redone): each object takes
        // the place of one it replaces, so every other keeps its index.
        std::sort(slots.begin(), slots.end());
        // The slots were found in the order of `from`, which need not be the page's; sorted, they
        // receive the new objects in the order of `to`.
        for (size_t k = 0; k < slots.size(); ++k)
            items[slots[k]] = come[k];
        return true;
    }
    if (gone.empty()) {
        // Nothing to replace: where the first new object stood in `to`.
        at = items.size();
        for (size_t k = 0; k < to.size(); ++k)
            if (!come.empty() && to[k] == come.front()) {
                // The page's list may have become shorter since, so the index is held to its end.
                at = std::min(k, items.size());
                break;
            }
    }
    std::vector<ItemPtr> out;
    out.reserve(items.size() + come.size());
    // Runs one step past the last object so that an insertion at the very end also happens.
    for (size_t k = 0; k <= items.size(); ++k) {
        if (k == at)
            out.insert(out.end(), come.begin(), come.end());
        if (k < items.size() && !drop[k])
            out.push_back(items[k]);
    }
    items = std::move(out);
    return true;
}

// The edit is already on the page when its record is made, so Revert comes first and Commit serves
// as the redo.
class ParagraphRecord final : public CPdfUnknown<IPDFReversibleOperation> {
public:
    explicit ParagraphRecord(RecordData data) : m_data(std::move(data)) {}
    bool Commit(IPDFProgress *) override { return apply(true); }
    bool Revert(IPDFProgress *) override { return apply(false); }

private:
    ~ParagraphRecord() override
    {
        // Clearing m_data also drops its handle, so this copy keeps the document reachable;
        // declared before the guard, it outlives the lock.
        const DocHandlePtr doc = m_data.doc;
        // Objects and fonts are dropped under the document's lock.
        auto guard = doc->lock();
        m_data = RecordData();
    }

    bool apply(bool forward)
    {
        fz_context *ctx = threadContext();
        if (!ctx)
            return false;
        EngineDocument *document = m_data.document;
        auto guard = m_data.doc->lock();
        if (!m_data.doc->alive()) {
            setLastError(Result::InvalidOperation);
            return false;
        }
        content::ContentStore &store = content::ContentStore::of(document);
        auto model = store.model(ctx, m_data.key);
        if (!model) {
            setLastError(Result::InvalidOperation);
            return false;
        }
        // The exchange works on a copy, so a refusal leaves the model as it was.
        std::vector<ItemPtr> items = model->items;
        if (!swapItems(items, forward ? m_data.before : m_data.after, forward ? m_data.after : m_data.before)) {
            setLastError(Result::InvalidOperation);
            return false;
        }
        pdf_obj *res = store.ownResources(ctx, m_data.key);
        pdf_document *pdf = document->pdf();
        const auto &fonts = m_data.fonts;
        const bool named = res && fzGuard(ctx, [&] {
            pdf_obj *dict = pdf_dict_get(ctx, res, PDF_NAME(Font));
            if (!pdf_is_dict(ctx, dict))
                dict = pdf_dict_put_dict(ctx, res, PDF_NAME(Font), 4);
            for (const auto &[name, num] : fonts) {
                // Fonts are kept by object number, so a redo names the same object again. An undo
                // removes a name just if it still leads to that object, leaving a name since given
                // to another font alone.
                if (forward)
                    pdf_dict_puts_drop(ctx, dict, name.c_str(), pdf_new_indirect(ctx, pdf, num, 0));
                else if (pdf_to_num(ctx, pdf_dict_gets(ctx, dict, name.c_str())) == num)
                    pdf_dict_dels(ctx, dict, name.c_str());
            }
        });
        if (!named)
            return false;
        model->items = std::move(items);
        model->changed = true;
        if (!store.commit(ctx, m_data.key, *model))
            return false;
        // Reached after a successful commit, so paragraphs never run ahead of the page. The
        // version counts up on an undo too, so it does not return to an earlier number.
        for (const ParagraphSnapshot &s : m_data.paragraphs) {
            (forward ? s.after : s.before).applyTo(*s.paragraph);
            ++s.paragraph->version;
        }
        if (m_data.member && m_data.layout) {
            auto &list = m_data.layout->paragraphs;
            std::erase(list, m_data.member);
            // A negative index means the paragraph was absent before the edit, so undoing takes it
            // out of the list; this is settled before the index is cast to an unsigned one.
            const bool present = forward ? m_data.memberAfter : m_data.memberIndex >= 0;
            if (present) {
                // A redo appends, as the edit itself did. An undo goes back to the old index, held
                // to the list's end: index 4 in a list now of 2 becomes 2.
                const size_t at = forward ? list.size() : std::min(size_t(m_data.memberIndex), list.size());
                list.insert(list.begin() + ptrdiff_t(at), m_data.member);
            }
        }
        return true;
    }

    RecordData m_data;
};

} // namespace

ParagraphState ParagraphState::of(const ParagraphData &p)
{
    return {p.lines, p.copies, p.hasFrame, p.frame, p.style, p.styleFrame, p.styleOrigin};
}

void ParagraphState::applyTo(ParagraphData &p) const
{
    p.lines = lines;
    p.copies = copies;
    p.hasFrame = hasFrame;
    p.frame = frame;
    p.style = style;
    p.styleFrame = styleFrame;
    p.styleOrigin = styleOrigin;
}

RecordBuilder::RecordBuilder(const DocHandlePtr &doc, content::ContentKey key, std::shared_ptr<LayoutShared> layout)
{
    m_data.doc = doc;
    m_data.document = doc->engine();
    m_data.key = key;
    m_data.layout = std::move(layout);
}

void RecordBuilder::snapshotBefore(const ParagraphPtr &paragraph, const std::vector<ItemPtr> &items)
{
    m_data.before = items;
    // The edited paragraph must be the first entry, since dropOther recognises it by that place.
    // Its after state stays empty until newRecord.
    m_data.paragraphs.push_back({paragraph, ParagraphState::of(*paragraph), {}});
}

void RecordBuilder::snapshotOther(const ParagraphPtr &paragraph)
{
    // Must be taken before new objects are made, because that rewrites the glyph indices of
    // paragraphs sharing an object with the edited text.
    m_data.paragraphs.push_back({paragraph, ParagraphState::of(*paragraph), {}});
}

void RecordBuilder::dropOther(const ParagraphPtr &paragraph)
{
    // The first entry is never removed or shifted, so the test can keep reading it while later
    // entries close up.
    std::erase_if(m_data.paragraphs, [&](const ParagraphSnapshot &s) { return s.paragraph == paragraph && s.paragraph != m_data.paragraphs.front().paragraph; });
}

void RecordBuilder::fontNamed(const std::string &name, int object)
{
    // The first object registered under a name stands; repeats are ignored.
    for (const auto &f : m_data.fonts)
        if (f.first == name)
            return;
    m_data.fonts.emplace_back(name, object);
}

void RecordBuilder::membership(const ParagraphPtr &paragraph, int indexBefore, bool presentAfter)
{
    m_data.member = paragraph;
    m_data.memberIndex = indexBefore;
    m_data.memberAfter = presentAfter;
}

void RecordBuilder::dropFonts(fz_context *ctx)
{
    if (m_data.fonts.empty())
        return;
    pdf_obj *res = content::ContentStore::of(m_data.document).ownResources(ctx, m_data.key);
    const auto fonts = m_data.fonts;
    fzGuard(ctx, [&] {
        pdf_obj *dict = pdf_dict_get(ctx, res, PDF_NAME(Font));
        for (const auto &[name, num] : fonts)
            if (pdf_to_num(ctx, pdf_dict_gets(ctx, dict, name.c_str())) == num)
                pdf_dict_dels(ctx, dict, name.c_str());
    });
    // With the list empty, a second call does nothing.
    m_data.fonts.clear();
}

void RecordBuilder::restoreItems(content::ContentModel *model) const
{
    model->items = m_data.before;
    // The list is again the one the edit started from, so nothing is left to write.
    model->changed = false;
}

IPDFReversibleOperation *RecordBuilder::newRecord(const ParagraphPtr &paragraph, const std::vector<ItemPtr> &after,
                                               const std::vector<ParagraphPtr> &others)
{
    (void)paragraph;
    m_data.after = after;
    // Keeps the edited paragraph and those whose glyphs were written again; the others have no
    // state to restore.
    std::erase_if(m_data.paragraphs, [&](const ParagraphSnapshot &s) {
        return s.paragraph != paragraph && std::find(others.begin(), others.end(), s.paragraph) == others.end();
    });
    // Read from the live paragraphs, so their new lines, numbering and style must be in place by
    // now.
    for (ParagraphSnapshot &s : m_data.paragraphs)
        s.after = ParagraphState::of(*s.paragraph);
    // Moving the data out uses up the builder; it cannot make a second record.
    auto *record = new (std::nothrow) ParagraphRecord(std::move(m_data));
    if (!record)
        setLastError(Result::OutOfMemory);
    return record;
}

} // namespace nsVellum::engine::text
