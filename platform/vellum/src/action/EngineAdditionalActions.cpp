/*
 * Reads, replaces and removes the action chains that an annotation starts, both its own /A and
 * those under /AA for a trigger. A trigger number selects a key and the dictionary whose /AA holds
 * it: the annotation, its page, its form field or the document catalog. Reading and editing both
 * go through holder for that choice, then through newActionList or linkActionChain for the chain
 * itself. The free functions find the annotation by page and index with the document locked. The
 * object they return keeps the dictionaries rather than the index, so it stays with the same
 * annotation.
 */
#include "action/EngineAdditionalActions.h"

#include "action/EngineAction.h"

#include "page/EngineDocPage.h"

#include <new>

namespace nsVellum::engine {

namespace {

// Indexed by trigger number, and the order is fixed by the limits in holder: 0 to 9, 10 and 11, 12
// to 15, and from 16 on. "C" stands at both 11 and 15; only the dictionary chosen there tells the
// two apart.
constexpr const char *kTriggerKeys[IPDFAdditionalActions::TriggerCount] = {
    "E", "X", "D", "U", "Fo", "Bl", "PO", "PC", "PV", "PI", // annotation
    "O", "C",                                              // page
    "K", "F", "V", "C",                                    // form field
    "WC", "WS", "DS", "WP", "DP",                          // document
};

// The field dictionary of a widget: the widget itself when it carries field
// entries, else its parent.
pdf_obj *fieldOf(fz_context *ctx, pdf_obj *annot)
{
    if (pdf_dict_get(ctx, annot, PDF_NAME(FT)) || pdf_dict_get(ctx, annot, PDF_NAME(T)))
        return annot;
    // Goes up one level only, and stays with the annotation when there is no parent dictionary.
    pdf_obj *parent = pdf_dict_get(ctx, annot, PDF_NAME(Parent));
    return pdf_is_dict(ctx, parent) ? parent : annot;
}

} // namespace

// Copies doc for m_annot and moves it into m_page, which relies on m_annot being declared first.
EngineAdditionalActions::EngineAdditionalActions(DocHandlePtr doc, pdf_obj *annot, pdf_obj *page)
    : m_annot(doc, annot), m_page(std::move(doc), page)
{
}

// Call it inside a guard with the document locked, as the dictionary it hands out is borrowed.
// Trigger 11 gives the page and "C", trigger 15 the field and "C". It answers false for a number
// out of range or when the place holds no dictionary.
bool EngineAdditionalActions::holder(fz_context *ctx, uint32_t kind, pdf_obj **dict, const char **key)
{
    if (kind >= TriggerCount) {
        setLastError(Result::ArgumentOutOfRange);
        return false;
    }
    *key = kTriggerKeys[kind];
    pdf_obj *annot = m_annot.dict(ctx);
    if (kind <= 9)
        *dict = annot;
    else if (kind <= 11)
        *dict = m_page.dict(ctx);
    else if (kind <= 15)
        *dict = fieldOf(ctx, annot);
    else
        *dict = pdf_dict_get(ctx, pdf_trailer(ctx, m_annot.doc()->pdf()), PDF_NAME(Root));
    return pdf_is_dict(ctx, *dict);
}

// Runs edit on the trigger's dictionary under the lock and inside a guard, so edit should make
// MuPDF calls only and let no C++ exception out.
template <class Edit>
bool EngineAdditionalActions::editHolder(uint32_t kind, Edit edit)
{
    auto lock = m_annot.doc()->lock();
    fz_context *ctx = threadContext();
    bool found = false;
    const bool ok = fzGuard(ctx, [&] {
        pdf_obj *dict = nullptr;
        const char *key = nullptr;
        if (!holder(ctx, kind, &dict, &key))
            return;
        found = true;
        edit(ctx, dict, key);
    });
    // Both are needed: a missing holder ends the guard normally, and a MuPDF error can come after
    // found was set.
    return ok && found;
}

IPDFActionList *EngineAdditionalActions::GetActions(uint32_t kind)
{
    // Held until newActionList has taken its references, since first is only borrowed. A missing
    // /AA leaves first null.
    auto lock = m_annot.doc()->lock();
    fz_context *ctx = threadContext();
    pdf_obj *first = nullptr;
    fzGuard(ctx, [&] {
        pdf_obj *dict = nullptr;
        const char *key = nullptr;
        if (holder(ctx, kind, &dict, &key))
            first = pdf_dict_gets(ctx, pdf_dict_get(ctx, dict, PDF_NAME(AA)), key);
    });
    return first ? newActionList(m_annot.doc(), first) : nullptr;
}

bool EngineAdditionalActions::SetActions(uint32_t kind, IPDFActionList *actions)
{
    // Collected before the guard, because the vector inside grows and may throw.
    const ActionCores cores = actionCores(m_annot.doc(), actions);
    if (!cores.valid) {
        setLastError(Result::InvalidArgument);
        return false;
    }
    // An empty chain has no first action to store, so the key is removed instead.
    if (cores.cores.empty())
        return Clear(kind);
    return editHolder(kind, [&](fz_context *ctx, pdf_obj *dict, const char *key) {
        pdf_obj *aa = pdf_dict_get(ctx, dict, PDF_NAME(AA));
        if (!pdf_is_dict(ctx, aa))
            aa = pdf_dict_put_dict(ctx, dict, PDF_NAME(AA), 2);
        // Passing dict as the owner keeps its old link to these actions from counting as a foreign
        // one, which would force a copy.
        pdf_dict_puts(ctx, aa, key, linkActionChain(ctx, cores, dict));
    });
}

bool EngineAdditionalActions::Clear(uint32_t kind)
{
    return editHolder(kind, [](fz_context *ctx, pdf_obj *dict, const char *key) {
        pdf_obj *aa = pdf_dict_get(ctx, dict, PDF_NAME(AA));
        if (!pdf_is_dict(ctx, aa))
            return;
        // Leaves the chains of other triggers alone; /AA itself goes only when this was its last
        // key. Clearing a trigger that is not set also succeeds.
        pdf_dict_dels(ctx, aa, key);
        if (pdf_dict_len(ctx, aa) == 0)
            pdf_dict_del(ctx, dict, PDF_NAME(AA));
    });
}

namespace {

// The annotation dictionary at an index of the page's /Annots, with the page.
bool annotOf(IPDFDocPage *page, uint32_t index, DocObject *annot, DocObject *pageObj)
{
    EngineDocPage *enginePage = page ? EngineDocPage::from(page) : nullptr;
    if (!enginePage || !enginePage->isCurrent()) {
        setLastError(Result::InvalidArgument);
        return false;
    }
    DocHandlePtr doc = DocHandle::of(enginePage->document());
    if (!doc)
        return false;
    fz_context *ctx = threadContext();
    pdf_obj *a = nullptr;
    pdf_obj *p = nullptr;
    const bool ok = fzGuard(ctx, [&] {
        p = enginePage->pageObject(ctx);
        // An index past the end gives null, which the dictionary check below turns into a failure.
        a = pdf_array_get(ctx, pdf_dict_get(ctx, p, PDF_NAME(Annots)), int(index));
    });
    if (!ok || !p || !pdf_is_dict(ctx, a))
        return false;
    *annot = DocObject(doc, a);
    *pageObj = DocObject(std::move(doc), p);
    return true;
}

// Runs use(doc, annot, pageObj) on an annotation of the page with its document
// locked; answers failure when the page or the annotation is not there.
template <class R, class F>
R withAnnot(IPDFDocPage *page, uint32_t annotIndex, R failure, F &&use)
{
    // Declared before the lock: the last reference to the document may go
    // with these, and its lock must be free by then.
    DocObject annot;
    DocObject pageObj;
    EngineDocPage *enginePage = page ? EngineDocPage::from(page) : nullptr;
    if (!enginePage)
        return failure;
    // DocHandle::of, called through annotOf, locks the same mutex again; that works because it is
    // recursive.
    std::lock_guard guard(enginePage->document()->lock());
    if (!annotOf(page, annotIndex, &annot, &pageObj))
        return failure;
    return use(annot.doc(), annot.get(), pageObj.get());
}

} // namespace

} // namespace nsVellum::engine

using namespace nsVellum;

IPDFAdditionalActions *nsVellum::GetPdfAnnotAdditionalActions(IPDFDocPage *page, uint32_t annotIndex)
{
    return engine::withAnnot<IPDFAdditionalActions *>(
        page, annotIndex, nullptr, [](const engine::DocHandlePtr &doc, pdf_obj *annot, pdf_obj *pageObj) {
            // The new object takes its own references, as those in withAnnot end with the call.
            return new (std::nothrow) engine::EngineAdditionalActions(doc, annot, pageObj);
        });
}

IPDFActionList *nsVellum::GetPdfAnnotActions(IPDFDocPage *page, uint32_t annotIndex)
{
    return engine::withAnnot<IPDFActionList *>(
        page, annotIndex, nullptr, [](const engine::DocHandlePtr &doc, pdf_obj *annot, pdf_obj *) {
            fz_context *ctx = engine::threadContext();
            pdf_obj *first = nullptr;
            // first stays valid after the guard because withAnnot still holds the lock.
            engine::fzGuard(ctx, [&] { first = pdf_dict_get(ctx, annot, PDF_NAME(A)); });
            return first ? engine::newActionList(doc, first) : nullptr;
        });
}

bool nsVellum::SetPdfAnnotActions(IPDFDocPage *page, uint32_t annotIndex, IPDFActionList *actions)
{
    return engine::withAnnot<bool>(
        page, annotIndex, false, [actions](const engine::DocHandlePtr &doc, pdf_obj *annot, pdf_obj *) {
            const engine::ActionCores cores = engine::actionCores(doc, actions);
            fz_context *ctx = engine::threadContext();
            // A list with an invalid action fails here before anything is linked, so the
            // annotation keeps its old chain.
            return cores.valid && engine::fzGuard(ctx, [&] {
                // An empty list gives null, and /A is then removed rather than set.
                pdf_obj *first = engine::linkActionChain(ctx, cores, annot);
                if (first)
                    pdf_dict_put(ctx, annot, PDF_NAME(A), first);
                else
                    pdf_dict_del(ctx, annot, PDF_NAME(A));
            });
        });
}
