#include "PageChanges.h"

#include <unordered_set>

namespace nsVellum::engine {
namespace {

// MuPDF's calls that can throw are made one at a time inside their own
// fz_try, so that no error jump crosses a frame holding C++ objects.

bool printed(fz_context *ctx, pdf_obj *obj, std::string *out)
{
    char *text = nullptr;
    size_t length = 0;
    fz_var(text);
    fz_try(ctx) text = pdf_sprint_obj(ctx, nullptr, 0, &length, obj, 1, 1);
    fz_catch(ctx) return false;
    out->append(text, length);
    fz_free(ctx, text);
    out->push_back('\n');
    return true;
}

pdf_obj *resolved(fz_context *ctx, pdf_obj *obj, bool *ok)
{
    pdf_obj *answer = nullptr;
    fz_var(answer);
    fz_try(ctx) answer = pdf_resolve_indirect_chain(ctx, obj);
    fz_catch(ctx) *ok = false;
    return answer;
}

pdf_obj *inherited(fz_context *ctx, pdf_obj *page, pdf_obj *key, bool *ok)
{
    pdf_obj *answer = nullptr;
    fz_var(answer);
    fz_try(ctx) answer = pdf_dict_get_inheritable(ctx, page, key);
    fz_catch(ctx) *ok = false;
    return answer;
}

// A new reference to object `num` of `doc` (dropped by the caller); null
// when it cannot be made.
pdf_obj *reference(fz_context *ctx, pdf_document *doc, int num)
{
    pdf_obj *ref = nullptr;
    fz_var(ref);
    fz_try(ctx) ref = pdf_new_indirect(ctx, doc, num, 0);
    fz_catch(ctx) ref = nullptr;
    return ref;
}

// Page attributes a page inherits from its tree; what the drawing reads of
// the tree.
pdf_obj *const kInheritable[] = {PDF_NAME(Resources), PDF_NAME(MediaBox), PDF_NAME(CropBox), PDF_NAME(Rotate)};

// The attributes the page takes from its ancestors, printed (those it holds
// itself go with the page object); `values` receives them. False when they
// cannot be read.
bool inheritedSignature(fz_context *ctx, pdf_obj *page, std::string *out, std::vector<pdf_obj *> *values)
{
    bool ok = true;
    for (pdf_obj *key : kInheritable) {
        if (pdf_dict_get(ctx, page, key)) {
            out->append("own\n");
            continue;
        }
        pdf_obj *value = inherited(ctx, page, key, &ok);
        if (!ok || !printed(ctx, value, out))
            return false;
        if (values && value)
            values->push_back(value);
    }
    return true;
}

// What the drawing of any page reads from the catalog: the optional-content
// configuration, the output intents, and the form defaults used when a
// field's appearance is made. False when they cannot be read.
bool documentSignature(fz_context *ctx, pdf_document *doc, std::string *out, std::vector<pdf_obj *> *values)
{
    pdf_obj *root = pdf_dict_get(ctx, pdf_trailer(ctx, doc), PDF_NAME(Root));
    if (!printed(ctx, root, out))
        return false;
    bool ok = true;
    pdf_obj *catalog = resolved(ctx, root, &ok);
    pdf_obj *form = pdf_dict_get(ctx, catalog, PDF_NAME(AcroForm));
    const std::pair<pdf_obj *, const char *> read[] = {
        {catalog, "OCProperties"}, {catalog, "OutputIntents"}, {form, "DA"},
        {form, "DR"},              {form, "NeedAppearances"},  {form, "Q"},
    };
    for (const auto &[dict, key] : read) {
        pdf_obj *value = pdf_dict_gets(ctx, dict, key);
        if (!printed(ctx, value, out))
            return false;
        if (values && value)
            values->push_back(value);
    }
    return ok;
}

bool isName(fz_context *ctx, pdf_obj *dict, pdf_obj *key, pdf_obj *name)
{
    return pdf_name_eq(ctx, pdf_dict_get(ctx, dict, key), name);
}

// True when no object reachable from `roots` was changed; `objects`
// receives those read, but for `page`. Other pages and the page tree are not entered
// (annotations point back at pages, links at other pages): their drawing is
// not this one's. Of `page`, its /Parent is left to the inherited values.
// Stream data is not loaded.
bool reachesNoChange(fz_context *ctx, pdf_document *doc, std::vector<pdf_obj *> stack, int page,
                     std::vector<int> *objects)
{
    std::unordered_set<int> seen;
    bool ok = true;
    while (!stack.empty()) {
        pdf_obj *obj = stack.back();
        stack.pop_back();
        int num = 0;
        if (pdf_is_indirect(ctx, obj)) {
            num = pdf_to_num(ctx, obj);
            if (!seen.insert(num).second)
                continue;
            // The page object itself goes by the caller's signature.
            if (num != page) {
                objects->push_back(num);
                if (PageChanges::changedObject(doc, num))
                    return false;
            }
            obj = resolved(ctx, obj, &ok);
            if (!ok)
                return false;
            if (num != page && pdf_is_dict(ctx, obj)
                && (isName(ctx, obj, PDF_NAME(Type), PDF_NAME(Page))
                    || isName(ctx, obj, PDF_NAME(Type), PDF_NAME(Pages))))
                continue;
        }
        if (pdf_is_dict(ctx, obj)) {
            const int n = pdf_dict_len(ctx, obj);
            for (int i = 0; i < n; ++i) {
                if (page > 0 && num == page && pdf_name_eq(ctx, pdf_dict_get_key(ctx, obj, i), PDF_NAME(Parent)))
                    continue;
                stack.push_back(pdf_dict_get_val(ctx, obj, i));
            }
        } else if (pdf_is_array(ctx, obj)) {
            const int n = pdf_array_len(ctx, obj);
            for (int i = 0; i < n; ++i)
                stack.push_back(pdf_array_get(ctx, obj, i));
        }
    }
    return true;
}

bool entrySet(const pdf_xref &xref, int num)
{
    if (num <= 0 || num >= xref.num_objects)
        return false;
    for (const pdf_xref_subsec *sub = xref.subsec; sub; sub = sub->next)
        if (num >= sub->start && num < sub->start + sub->len && sub->table[num - sub->start].type)
            return true;
    return false;
}

} // namespace

PageChanges::State PageChanges::state(fz_context *ctx, pdf_document *doc)
{
    // MuPDF never takes an object back out of its incremental sections
    // (short of a journal or a repair, refused below): one object found
    // changed answers for later calls without reading every entry again.
    if (!changedObject(doc, m_changedHint)) {
        m_changedHint = 0;
        for (int j = 0; j < doc->num_incremental_sections && !m_changedHint; ++j)
            for (const pdf_xref_subsec *sub = doc->xref_sections[j].subsec; sub && !m_changedHint; sub = sub->next)
                for (int k = 0; k < sub->len; ++k)
                    if (sub->table[k].type && sub->start + k > 0) {
                        m_changedHint = sub->start + k;
                        break;
                    }
    }
    if (!m_changedHint) {
        int dirty = 1;
        fz_var(dirty);
        fz_try(ctx) dirty = pdf_has_unsaved_changes(ctx, doc);
        fz_catch(ctx) dirty = 1;
        if (!dirty)
            return State::Unchanged;
    }
    // A repair rebuilds the sections; a journal can take changes back out
    // of them; an open local section or a view of an older version puts
    // changes elsewhere.
    const bool trusted = m_changedHint && doc->xref_base == 0 && !doc->disallow_new_increments && !doc->journal
                         && !(doc->local_xref && doc->local_xref_nesting > 0) && !pdf_was_repaired(ctx, doc);
    return trusted ? State::Tracked : State::Untracked;
}

int64_t PageChanges::countChanged(pdf_document *doc)
{
    int64_t count = 0;
    for (int j = 0; j < doc->num_incremental_sections; ++j)
        for (const pdf_xref_subsec *sub = doc->xref_sections[j].subsec; sub; sub = sub->next)
            for (int k = 0; k < sub->len; ++k)
                count += sub->table[k].type != 0;
    return count;
}

bool PageChanges::changedObject(pdf_document *doc, int num)
{
    for (int j = 0; j < doc->num_incremental_sections; ++j)
        if (entrySet(doc->xref_sections[j], num))
            return true;
    return false;
}

bool PageChanges::Verdict::holds(pdf_document *doc, const std::string &now) const
{
    if (signature != now)
        return false;
    // Changed objects stay changed.
    if (!unchanged)
        return true;
    for (int num : objects)
        if (changedObject(doc, num))
            return false;
    return true;
}

void PageChanges::clear()
{
    m_bytes = nullptr;
    m_changedHint = 0;
    m_document.reset();
    m_copyDocument.reset();
    m_pages.clear();
    m_copyPages.clear();
}

bool PageChanges::unchanged(fz_context *ctx, pdf_document *doc, uint64_t generation, int objectNumber,
                            fz_context *copyCtx, pdf_document *copy, const void *copyBytes)
{
    if (objectNumber <= 0)
        return false;
    if (generation != m_generation || copyBytes != m_bytes) {
        const int hint = m_changedHint;
        clear();
        m_changedHint = hint;
        m_generation = generation;
        m_bytes = copyBytes;
    }
    // An answer holds while none of the objects it read has changed since:
    // a new reference needs a change to one of them. Changed objects can
    // change again unseen, so what the drawing reads through them (the
    // catalog, a changed page-tree node) is compared by value every time.
    std::vector<pdf_obj *> values;
    std::string signature;
    if (!documentSignature(ctx, doc, &signature, &values))
        return false;
    if (!m_document || !m_document->holds(doc, signature)) {
        Verdict found{false, signature, {}};
        found.unchanged = reachesNoChange(ctx, doc, values, 0, &found.objects);
        m_document = std::move(found);
    }
    if (!m_document->unchanged)
        return false;
    if (!m_copyDocument) {
        std::string copied;
        m_copyDocument = documentSignature(copyCtx, copy, &copied, nullptr) ? copied : std::string("?");
    }
    if (*m_copyDocument != signature)
        return false;

    pdf_obj *ref = reference(ctx, doc, objectNumber);
    if (!ref)
        return false;
    bool ok = true;
    pdf_obj *page = resolved(ctx, ref, &ok);
    values.clear();
    signature.clear();
    ok = ok && pdf_is_dict(ctx, page) && inheritedSignature(ctx, page, &signature, &values);
    // A page object changed in a way that left it as it was (a move within
    // its node puts its /Parent back) is compared by value, every time.
    const bool pageChanged = changedObject(doc, objectNumber);
    if (ok && pageChanged) {
        signature.append("page\n");
        ok = printed(ctx, page, &signature);
    }
    if (ok) {
        auto known = m_pages.find(objectNumber);
        if (known == m_pages.end() || !known->second.holds(doc, signature)) {
            values.push_back(ref);
            Verdict found{false, signature, {}};
            found.unchanged = reachesNoChange(ctx, doc, values, objectNumber, &found.objects);
            known = m_pages.insert_or_assign(objectNumber, std::move(found)).first;
        }
        ok = known->second.unchanged;
    }
    pdf_drop_obj(ctx, ref);
    if (!ok)
        return false;

    auto copied = m_copyPages.find(objectNumber);
    if (copied == m_copyPages.end()) {
        CopyPage read{"?", "?"};
        if (pdf_obj *copyRef = reference(copyCtx, copy, objectNumber)) {
            bool copyOk = true;
            pdf_obj *copyPage = resolved(copyCtx, copyRef, &copyOk);
            std::string inherited, whole("page\n");
            if (copyOk && pdf_is_dict(copyCtx, copyPage) && inheritedSignature(copyCtx, copyPage, &inherited, nullptr)
                && printed(copyCtx, copyPage, &whole))
                read = CopyPage{inherited, inherited + whole};
            pdf_drop_obj(copyCtx, copyRef);
        }
        copied = m_copyPages.emplace(objectNumber, std::move(read)).first;
    }
    return (pageChanged ? copied->second.withPage : copied->second.inherited) == signature;
}

} // namespace nsVellum::engine
