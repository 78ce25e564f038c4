#include "ReplacedForms.h"

#include "content/ContentStore.h"
#include "document/EngineDocument.h"

#include <algorithm>
#include <vector>

namespace nsVellum::engine {
namespace {

// Keys whose arrays the format defines as numbers (or arrays of them): point
// lists, boxes, colours and widths, most of what an annotation holds. A form
// in one would be no form drawn, so those direct arrays are not looked into.
bool holdsNumbersOnly(pdf_obj *key)
{
    for (pdf_obj *name : {PDF_NAME(QuadPoints), PDF_NAME(InkList), PDF_NAME(Vertices), PDF_NAME(Rect),
                          PDF_NAME(BBox), PDF_NAME(Matrix), PDF_NAME(C), PDF_NAME(IC), PDF_NAME(L),
                          PDF_NAME(Widths), PDF_NAME(W)})
        if (key == name)
            return true;
    return false;
}

// The numbers looked for, sorted, and which of them were found.
class Targets {
public:
    explicit Targets(std::vector<int> nums) : m_nums(std::move(nums)), m_found(m_nums.size(), false)
    {
        m_left = m_nums.size();
    }
    // Notes num; true once every number was found.
    bool see(int num)
    {
        const auto it = std::lower_bound(m_nums.begin(), m_nums.end(), num);
        if (it != m_nums.end() && *it == num && !m_found[size_t(it - m_nums.begin())]) {
            m_found[size_t(it - m_nums.begin())] = true;
            --m_left;
        }
        return m_left == 0;
    }
    bool all() const { return m_left == 0; }
    bool has(int num) const { return std::binary_search(m_nums.begin(), m_nums.end(), num); }
    bool found(size_t i) const { return m_found[i]; }
    const std::vector<int> &nums() const { return m_nums; }

private:
    std::vector<int> m_nums;
    std::vector<bool> m_found;
    size_t m_left = 0;
};

// Notes the references to the targets that the container obj (an array or
// a dictionary) holds, not following references; true once all are found.
// Each value is looked at once, scalars (numbers of widths, boxes, point
// lists: most of what is searched) with the fewest questions; containers
// nested deeper than 64 are not searched.
bool notesReferences(fz_context *ctx, pdf_obj *obj, bool array, Targets &targets, int depth)
{
    const int n = array ? pdf_array_len(ctx, obj) : pdf_dict_len(ctx, obj);
    for (int i = 0; i < n; ++i) {
        pdf_obj *value = array ? pdf_array_get(ctx, obj, i) : pdf_dict_get_val(ctx, obj, i);
        if (pdf_is_indirect(ctx, value)) {
            if (targets.see(pdf_to_num(ctx, value)))
                return true;
            continue;
        }
        // Scalars (most values) are told by the two questions below alone.
        const bool isArray = pdf_is_array(ctx, value);
        if ((!isArray && !pdf_is_dict(ctx, value)) || depth >= 64)
            continue;
        if (isArray && !array && holdsNumbersOnly(pdf_dict_get_key(ctx, obj, i)))
            continue;
        if (notesReferences(ctx, value, isArray, targets, depth + 1))
            return true;
    }
    return false;
}

bool notes(fz_context *ctx, pdf_obj *obj, Targets &targets)
{
    if (!obj)
        return false;
    if (pdf_is_indirect(ctx, obj))
        return targets.see(pdf_to_num(ctx, obj));
    const bool array = pdf_is_array(ctx, obj);
    return (array || pdf_is_dict(ctx, obj)) && notesReferences(ctx, obj, array, targets, 0);
}

// Marks in targets the numbers something in memory still refers to.
void findUses(fz_context *ctx, DocHandle &doc, Targets &targets)
{
    pdf_document *pdf = doc.pdf();
    if (notes(ctx, pdf_trailer(ctx, pdf), targets))
        return;
    // MuPDF moves an object of the file into its newest section when it is
    // changed: what is still in the file's own sections is as loaded.
    const bool filesUntouched = pdf->num_incremental_sections > 0 && !pdf->disallow_new_increments
                                && pdf->xref_base == 0 && !(pdf->local_xref && pdf->local_xref_nesting > 0);
    // A font's width arrays alone can outweigh the rest of the search.
    const std::set<int> &fontData = doc.fontDataObjects();
    const int n = pdf_xref_len(ctx, pdf);
    // A form's own dictionary does not make it used.
    auto searched = [&](int i, const pdf_xref_entry *entry) {
        if (!entry || entry->type == 'f' || !entry->obj || fontData.count(i))
            return false;
        if (!targets.has(i))
            return notes(ctx, entry->obj, targets);
        std::vector<int> rest;
        for (int t : targets.nums())
            if (t != i)
                rest.push_back(t);
        // Rare (a replaced form refers to another): searched for the others only.
        Targets inner(rest);
        notes(ctx, entry->obj, inner);
        for (size_t k = 0; k < inner.nums().size(); ++k)
            if (inner.found(k) && targets.see(inner.nums()[k]))
                return true;
        return false;
    };
    if (pdf->local_xref && pdf->local_xref_nesting > 0) {
        for (int i = 1; i < n; ++i)
            if (searched(i, pdf_get_xref_entry(ctx, pdf, i)))
                return;
        return;
    }
    // The sections read directly, newest first, each number's first set
    // entry being its current one (as pdf_get_xref_entry finds it): asking
    // for each number searches the sections again.
    std::vector<bool> seen(size_t(std::max(n, 0)), false);
    for (int j = pdf->xref_base; j < pdf->num_xref_sections; ++j) {
        // From the file's own sections on, everything current is as loaded
        // and older entries are shadowed: nothing further can refer to them.
        if (filesUntouched && j >= pdf->num_incremental_sections)
            break;
        for (const pdf_xref_subsec *sub = pdf->xref_sections[j].subsec; sub; sub = sub->next) {
            for (int k = 0; k < sub->len; ++k) {
                const int i = sub->start + k;
                const pdf_xref_entry *entry = &sub->table[k];
                if (i < 1 || i >= n || i >= pdf->xref_sections[j].num_objects || seen[size_t(i)] || !entry->type)
                    continue;
                seen[size_t(i)] = true;
                if (searched(i, entry))
                    return;
            }
        }
    }
}

void releaseNow(fz_context *ctx, DocHandle &doc, std::vector<int> candidates)
{
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    candidates.erase(std::remove_if(candidates.begin(), candidates.end(),
                                    [&](int num) { return !doc.madeForms().count(num) || doc.liveHandles().count(num); }),
                     candidates.end());
    if (candidates.empty())
        return;
    Targets targets(candidates);
    if (!fzGuard(ctx, [&] { findUses(ctx, doc, targets); }))
        return;
    for (size_t k = 0; k < targets.nums().size(); ++k) {
        const int num = targets.nums()[k];
        if (targets.found(k) || !fzGuard(ctx, [&] { pdf_delete_object(ctx, doc.pdf(), num); }))
            continue;
        // What the form's writer drew and its parsed content go with it.
        if (EngineDocument *engine = doc.engine())
            content::ContentStore::of(engine).forget({num, true});
        doc.madeForms().erase(num);
        doc.releasedFormNumbers().push_back(num);
    }
}

} // namespace

std::vector<int> appearanceFormNumbers(fz_context *ctx, pdf_obj *entry)
{
    std::vector<int> numbers;
    fzGuard(ctx, [&] {
        if (pdf_is_indirect(ctx, entry))
            numbers.push_back(pdf_to_num(ctx, entry));
        else if (pdf_is_dict(ctx, entry))
            for (int i = 0, n = pdf_dict_len(ctx, entry); i < n; ++i)
                if (pdf_obj *value = pdf_dict_get_val(ctx, entry, i); pdf_is_indirect(ctx, value))
                    numbers.push_back(pdf_to_num(ctx, value));
    });
    return numbers;
}

void releaseReplacedForms(fz_context *ctx, DocHandle &doc, const std::vector<int> &replaced)
{
    if (doc.formReleaseHolds() > 0) {
        for (int num : replaced)
            if (doc.madeForms().count(num))
                doc.heldFormReleases().push_back(num);
        return;
    }
    releaseNow(ctx, doc, replaced);
}

void holdFormRelease(fz_context *ctx, DocHandle &doc, bool hold)
{
    int &holds = doc.formReleaseHolds();
    if (hold) {
        ++holds;
        return;
    }
    if (holds == 0 || --holds > 0)
        return;
    std::vector<int> waiting;
    waiting.swap(doc.heldFormReleases());
    releaseNow(ctx, doc, std::move(waiting));
}

pdf_obj *newRecycledForm(fz_context *ctx, DocHandle &doc, fz_rect bbox, pdf_obj *resources, fz_buffer *content)
{
    pdf_document *pdf = doc.pdf();
    auto &released = doc.releasedFormNumbers();
    // A number whose entry something else has taken since is not used again.
    while (!released.empty()) {
        const int num = released.back();
        released.pop_back();
        pdf_xref_entry *entry = num < pdf_xref_len(ctx, pdf) ? pdf_get_xref_entry(ctx, pdf, num) : nullptr;
        if (!entry || entry->obj || entry->type == 'n' || entry->type == 'o')
            continue;
        pdf_obj *dict = pdf_new_dict(ctx, pdf, 5);
        pdf_obj *form = nullptr;
        fz_var(form);
        fz_try(ctx)
        {
            pdf_dict_put(ctx, dict, PDF_NAME(Type), PDF_NAME(XObject));
            pdf_dict_put(ctx, dict, PDF_NAME(Subtype), PDF_NAME(Form));
            pdf_dict_put_rect(ctx, dict, PDF_NAME(BBox), bbox);
            pdf_dict_put_matrix(ctx, dict, PDF_NAME(Matrix), fz_identity);
            if (resources)
                pdf_dict_put(ctx, dict, PDF_NAME(Resources), resources);
            pdf_update_object(ctx, pdf, num, dict);
            // A full save writes the number afresh: generation 0 as before.
            pdf_get_xref_entry_no_null(ctx, pdf, num)->gen = 0;
            form = pdf_new_indirect(ctx, pdf, num, 0);
            pdf_update_stream(ctx, pdf, form, content, 0);
        }
        fz_always(ctx) pdf_drop_obj(ctx, dict);
        fz_catch(ctx)
        {
            pdf_drop_obj(ctx, form);
            fz_rethrow(ctx);
        }
        return form;
    }
    return pdf_new_xobject(ctx, pdf, bbox, fz_identity, resources, content);
}

} // namespace nsVellum::engine
