// Edits that take content away for good: text cuts, copies of form
// XObjects for one placement, and the resources nothing names any more.

#include "ContentApi.h"
#include "EngineContentObject.h"

#include "core/EngineTypes.h"
#include "page/EngineDocPage.h"
#include "resources/EngineImage.h"
#include "core/EngineContext.h"
#include "vellum/StructTree.h"

#include <set>
#include <string>

namespace nsVellum::engine::content {

namespace {

// Text that stands for the sequence's content (what readers extract in place
// of the glyphs) goes when text is taken out of the sequence.
bool hasStandIn(fz_context *ctx, pdf_obj *dict)
{
    return pdf_dict_get(ctx, dict, PDF_NAME(ActualText)) || pdf_dict_get(ctx, dict, PDF_NAME(Alt))
        || pdf_dict_get(ctx, dict, PDF_NAME(E));
}

} // namespace

// Works on the whole marked sequence, not just on `cut`: each property dictionary on its mark
// stack that carries ActualText, Alt or E is replaced by a stripped copy, in `cut` and in the
// model's items that hold the same property object. Neighbours in the sequence thus go on sharing
// one property object after the cut. An item with no marks is left as it is.
void dropStandInText(fz_context *ctx, ContentOwner &owner, ContentItem &cut)
{
    if (!cut.marks || cut.marks->empty())
        return;
    pdf_obj *res = ContentStore::of(owner.document).resources(ctx, owner.key);
    // A copy of the stack, since replaceIn(cut) below puts a new stack in cut.marks while this
    // loop still runs. The copy also keeps each old property object alive, so comparing pointers
    // with `old` stays valid after the items have let go of it.
    const MarkStack marks = *cut.marks;
    for (const MarkEntry &entry : marks) {
        pdf_obj *old = entry.properties.get();
        if (!old)
            continue;
        pdf_obj *stripped = nullptr;
        fz_var(stripped);
        fz_try(ctx)
        {
            pdf_obj *dict = old;
            // Properties given as a name stand for an entry of the content's Properties resource.
            // The entry in the stack then changes from that name to the stripped dictionary
            // itself, while the resource keeps its own dictionary.
            if (pdf_is_name(ctx, old))
                dict = pdf_dict_get(ctx, pdf_dict_get(ctx, res, PDF_NAME(Properties)), old);
            if (pdf_is_dict(ctx, dict) && hasStandIn(ctx, dict)) {
                stripped = pdf_copy_dict(ctx, dict);
                pdf_dict_del(ctx, stripped, PDF_NAME(ActualText));
                pdf_dict_del(ctx, stripped, PDF_NAME(Alt));
                pdf_dict_del(ctx, stripped, PDF_NAME(E));
            }
        }
        fz_catch(ctx)
            stripped = nullptr;
        if (!stripped)
            continue;
        KeptObj kept(ctx, stripped);
        pdf_drop_obj(ctx, stripped);
        // Mark stacks are shared between items and const, so a changed stack is built aside and
        // swapped in only on a hit. Entries match by pointer: a separate object with equal
        // contents is not touched.
        auto replaceIn = [&](ContentItem &item) {
            if (!item.marks)
                return;
            MarkStack copy = *item.marks;
            bool hit = false;
            for (MarkEntry &e : copy)
                if (e.properties.get() == old) {
                    e.properties = kept;
                    hit = true;
                }
            if (hit)
                item.marks = std::make_shared<const MarkStack>(std::move(copy));
        };
        if (owner.model)
            for (const ItemPtr &item : owner.model->items)
                replaceIn(*item);
        replaceIn(cut);
    }
}

// Names are gathered from the model's items first, then entries of XObject and Shading that are
// not among them are deleted; other kinds, such as Font, are not looked at. The callers here give
// either a page or a form and null for the other. The result is true also when there was nothing
// to delete, and false when the content has no key or model or MuPDF throws.
bool dropUnusedResources(IPDFDocPage *page, IPDFForm *form)
{
    EngineDocument *document = nullptr;
    ContentKey key;
    if (!(page ? pageKey(page, &document, &key) : formKey(form, &document, &key)))
        return false;
    fz_context *ctx = threadContext();
    std::lock_guard guard(document->lock());
    auto model = ContentStore::of(document).model(ctx, key);
    if (!model)
        return false;
    std::set<std::string> xobjects;
    std::set<std::string> shadings;
    for (const ItemPtr &item : model->items) {
        // An item without a name uses no entry of the resource dictionaries, so it has nothing to
        // protect from deletion.
        if (item->name.empty())
            continue;
        if (item->kind == PDFContentShade)
            shadings.insert(item->name);
        else if (item->kind == PDFContentImage || item->kind == PDFContentForm)
            xobjects.insert(item->name);
    }
    pdf_document *doc = document->pdf();
    pdf_obj *obj = nullptr;
    bool ok = true;
    fz_var(obj);
    fz_var(ok);
    fz_try(ctx)
    {
        obj = pdf_load_object(ctx, doc, key.object);
        // Reads the object's own entry only: Resources inherited from a parent page node are not
        // found here, and then nothing is deleted.
        pdf_obj *res = pdf_dict_get(ctx, obj, PDF_NAME(Resources));
        if (pdf_is_dict(ctx, res)) {
            // Other pages may share the dictionaries: this content gets its own.
            if (pdf_is_indirect(ctx, res)) {
                pdf_dict_put_drop(ctx, obj, PDF_NAME(Resources), pdf_copy_dict(ctx, res));
                res = pdf_dict_get(ctx, obj, PDF_NAME(Resources));
            }
            const std::pair<pdf_obj *, const std::set<std::string> *> kinds[] = {{PDF_NAME(XObject), &xobjects},
                                                                               {PDF_NAME(Shading), &shadings}};
            for (const auto &[kind, used] : kinds) {
                pdf_obj *dict = pdf_dict_get(ctx, res, kind);
                if (!pdf_is_dict(ctx, dict))
                    continue;
                if (pdf_is_indirect(ctx, dict)) {
                    pdf_dict_put_drop(ctx, res, kind, pdf_copy_dict(ctx, dict));
                    dict = pdf_dict_get(ctx, res, kind);
                }
                // Counts down because a deletion moves other entries: only positions from i on can
                // change, and those have been looked at. With entries A, B, C and only A used, i =
                // 2 deletes C, i = 1 deletes B and i = 0 keeps A.
                for (int i = pdf_dict_len(ctx, dict) - 1; i >= 0; --i) {
                    const char *name = pdf_to_name(ctx, pdf_dict_get_key(ctx, dict, i));
                    if (!used->count(name))
                        pdf_dict_dels(ctx, dict, name);
                }
            }
        }
    }
    fz_always(ctx)
        pdf_drop_obj(ctx, obj);
    fz_catch(ctx)
    {
        reportFzError(ctx);
        ok = false;
    }
    return ok;
}

} // namespace nsVellum::engine::content

namespace nsVellum::engine {

using namespace content;

IPDFContentObjectList *EngineDocPage::GetContentList() { return pageContentList(this); }
bool EngineDocPage::GenerateContent() { return generatePageContent(this); }
bool EngineDocPage::DropUnusedResources() { return dropUnusedResources(this, nullptr); }

// Deletes the Thumb entry from the page dictionary, as the thumbnail is a separate picture that
// would go on showing the page as it was before an edit. A page without one gives true as well,
// since deleting a missing key does nothing.
bool EngineDocPage::RemoveThumbnail()
{
    fz_context *ctx = threadContext();
    if (!ctx || !isCurrent())
        return false;
    std::lock_guard guard(document()->lock());
    pdf_obj *obj = nullptr;
    bool ok = true;
    fz_var(obj);
    fz_var(ok);
    fz_try(ctx)
    {
        obj = pdf_load_object(ctx, document()->pdf(), objectNumber());
        pdf_dict_dels(ctx, obj, "Thumb");
    }
    fz_always(ctx)
        pdf_drop_obj(ctx, obj);
    fz_catch(ctx)
        ok = false;
    return ok;
}

IPDFContentObjectList *EngineForm::GetContentList() { return formContentList(this); }
bool EngineForm::GenerateContent() { return generateFormContent(this); }
bool EngineForm::ParseContent() { return parseFormContent(this); }
bool EngineForm::DropUnusedResources() { return dropUnusedResources(nullptr, this); }

// Adds a new form object to the same document with the source's dictionary and stream bytes, so
// that one placement can be edited apart from the others. Null when the document is gone or MuPDF
// throws. `locked` has to live to the end of the function, as it holds the document for the work
// below.
IPDFForm *EngineForm::Copy()
{
    DocHandle::Locked locked = doc()->lockAlive();
    fz_context *ctx = locked.ctx;
    pdf_document *pdf = doc()->pdf();
    if (!ctx || !pdf)
        return nullptr;
    pdf_obj *dict = nullptr;
    pdf_obj *ref = nullptr;
    fz_buffer *raw = nullptr;
    fz_var(dict);
    fz_var(ref);
    fz_var(raw);
    IPDFForm *made = nullptr;
    fz_var(made);
    fz_try(ctx)
    {
        pdf_obj *source = object();
        dict = pdf_copy_dict(ctx, source);
        // Its own resources, so that names added to the copy stay in it.
        pdf_obj *res = pdf_dict_get(ctx, source, PDF_NAME(Resources));
        if (pdf_is_dict(ctx, res)) {
            // pdf_copy_dict copies one level only, so the dictionaries inside would still be the
            // source's. XObject and Shading are copied one level further because those are the two
            // that dropUnusedResources deletes from; `own` stays usable after the put, as `dict`
            // now holds it.
            pdf_obj *own = pdf_copy_dict(ctx, res);
            pdf_dict_put_drop(ctx, dict, PDF_NAME(Resources), own);
            for (pdf_obj *kind : {PDF_NAME(XObject), PDF_NAME(Shading)}) {
                pdf_obj *sub = pdf_dict_get(ctx, own, kind);
                if (pdf_is_dict(ctx, sub))
                    pdf_dict_put_drop(ctx, own, kind, pdf_copy_dict(ctx, sub));
            }
        }
        // The stream is taken still encoded and stored with the compressed flag set to 1, so the
        // Filter entries copied with the dictionary go on describing it. The object has to be
        // added first, as the stream is attached to its number.
        raw = pdf_load_raw_stream(ctx, source);
        ref = pdf_add_object(ctx, pdf, dict);
        pdf_update_stream(ctx, pdf, ref, raw, 1);
        made = new EngineForm(doc(), ref);
    }
    fz_always(ctx)
    {
        fz_drop_buffer(ctx, raw);
        pdf_drop_obj(ctx, ref);
        pdf_drop_obj(ctx, dict);
    }
    fz_catch(ctx)
    {
        reportFzError(ctx);
        made = nullptr;
    }
    return made;
}

} // namespace nsVellum::engine

namespace nsVellum::engine::content {

namespace {

// Finds the item by address, not by content, and erases one entry at most. This gives up the
// model's reference, so a caller that uses the item afterwards needs an ItemPtr of its own.
void eraseItem(ContentModel *model, const ContentItem *item)
{
    if (!model)
        return;
    auto &items = model->items;
    for (auto it = items.begin(); it != items.end(); ++it)
        if (it->get() == item) {
            items.erase(it);
            return;
        }
}

} // namespace

// Split leaves the head in this object and gives the tail as a new one. The tail is then erased
// from the model (`discard`) or stays in it, handed out through `rest` if the caller asked for it.
// `rest` is nulled first, so it is null on failure and after a discard.
bool EngineContentText::CutKeepHead(uint32_t index, bool discard, IPDFContentText **rest)
{
    if (rest)
        *rest = nullptr;
    auto tail = Ref<IPDFContentText>::adopt(Split(index));
    if (!tail)
        return false;
    return locked(false, [&](fz_context *ctx) {
        dropStandInText(ctx, *m_owner, *m_item);
        if (discard)
            eraseItem(m_owner->model.get(), itemOf(tail.get()).get());
        else if (rest)
            *rest = tail.detach();
        return changed(ctx);
    });
}

// The mirror of CutKeepHead: the caller's object ends up with the text after `index`, and the part
// before it is what gets discarded or handed out. As Split gives the parts the other way round,
// their text and text matrix are exchanged; an object whose item can't be found counts as a failed
// split.
bool EngineContentText::CutKeepTail(uint32_t index, bool discard, IPDFContentText **rest)
{
    if (rest)
        *rest = nullptr;
    auto other = Ref<IPDFContentText>::adopt(Split(index));
    ItemPtr head = other ? itemOf(other.get()) : nullptr;
    if (!head)
        return false;
    return locked(false, [&](fz_context *ctx) {
        // Split left the head here and the tail after it: this object takes
        // the tail, and the head goes before it.
        std::swap(m_item->text, head->text);
        std::swap(m_item->tm, head->tm);
        // Comes before eraseItem on purpose: the function walks the model's items, so while the
        // head is still among them its marks are stripped too. Between the erase and the insert it
        // would be passed over and come back with its old marks.
        dropStandInText(ctx, *m_owner, *m_item);
        if (ContentModel *model = m_owner->model.get()) {
            eraseItem(model, head.get());
            if (!discard) {
                // Asked for only after the erase, so the index fits the shortened list. From [A,
                // this, head] the erase leaves [A, this], `at` is 1, and the insert gives [A,
                // head, this]: the head is drawn before the tail, as in the text before the cut.
                // An item not found puts the head at the end.
                const int at = m_owner->indexOf(m_item.get());
                model->items.insert(at < 0 ? model->items.end() : model->items.begin() + at, head);
            }
        }
        // The exchange gave the head another text and matrix, so the box it had no longer fits.
        head->bbox = computeBound(ctx, *head, fz_identity);
        if (!discard && rest)
            *rest = other.detach();
        return changed(ctx);
    });
}

} // namespace nsVellum::engine::content

namespace nsVellum {

namespace {

using engine::EngineDocPage;

// An annotation counts as listed if the resolved objects compare equal, which also covers one held
// directly in the array, or if both are references with the same object number. A page without
// Annots has length 0 here, so nothing is listed.
bool listsAnnot(fz_context *ctx, pdf_obj *annots, pdf_obj *annot)
{
    for (int i = 0, n = pdf_array_len(ctx, annots); i < n; ++i)
        if (pdf_objcmp_resolve(ctx, pdf_array_get(ctx, annots, i), annot) == 0
            || (pdf_is_indirect(ctx, annot) && pdf_to_num(ctx, pdf_array_get(ctx, annots, i)) == pdf_to_num(ctx, annot)))
            return true;
    return false;
}

// An object reference to an annotation of `page` that `annots` no longer holds.
bool isStaleReference(fz_context *ctx, pdf_obj *kid, pdf_obj *page, pdf_obj *annots)
{
    // `kid` is expected resolved. Marked content ids are plain integers and child elements have
    // another Type, so both leave here.
    if (!pdf_is_dict(ctx, kid) || std::string(pdf_to_name(ctx, pdf_dict_get(ctx, kid, PDF_NAME(Type)))) != "OBJR")
        return false;
    pdf_obj *target = pdf_dict_gets(ctx, kid, "Obj");
    pdf_obj *dict = pdf_resolve_indirect(ctx, target);
    // An OBJR can also point to an XObject, which may have a Subtype but has no Rect; such a
    // reference is kept. The test reads the annotation's dictionary, so that has to be still in
    // the document.
    if (!pdf_is_dict(ctx, dict) || !pdf_dict_get(ctx, dict, PDF_NAME(Subtype)) || !pdf_dict_get(ctx, dict, PDF_NAME(Rect)))
        return false;
    // The page named by the reference itself goes before the annotation's P entry. If neither is
    // there the reference is kept, as nothing ties it to this page.
    pdf_obj *on = pdf_dict_gets(ctx, kid, "Pg");
    if (!on)
        on = pdf_dict_get(ctx, dict, PDF_NAME(P));
    if (!on || pdf_to_num(ctx, on) != pdf_to_num(ctx, page))
        return false;
    return !listsAnnot(ctx, annots, target);
}

// Drops the stale references below `element`; collects the struct parent
// numbers of the annotations they named.
void pruneElement(fz_context *ctx, pdf_obj *element, pdf_obj *page, pdf_obj *annots, std::set<int> &seen,
                  std::set<int> &parents)
{
    pdf_obj *dict = pdf_resolve_indirect(ctx, element);
    if (!pdf_is_dict(ctx, dict))
        return;
    // The structure tree can reach an object twice or in a loop; the object number stops the
    // second visit. Direct dictionaries have no number and are just walked.
    if (pdf_is_indirect(ctx, element) && !seen.insert(pdf_to_num(ctx, element)).second)
        return;
    pdf_obj *kids = pdf_dict_get(ctx, dict, PDF_NAME(K));
    // StructParent is the annotation's key in the parent tree. It has to be read before the
    // reference is deleted, since the way to the annotation leads through the reference.
    auto note = [&](pdf_obj *kid) {
        pdf_obj *target = pdf_resolve_indirect(ctx, pdf_dict_gets(ctx, kid, "Obj"));
        pdf_obj *number = pdf_dict_get(ctx, target, PDF_NAME(StructParent));
        if (pdf_is_int(ctx, number))
            parents.insert(pdf_to_int(ctx, number));
    };
    if (pdf_is_array(ctx, kids)) {
        // Goes backwards so that a deletion doesn't shift the kids still to be visited. An array
        // that becomes empty stays, and so does its element.
        for (int i = pdf_array_len(ctx, kids) - 1; i >= 0; --i) {
            pdf_obj *kid = pdf_array_get(ctx, kids, i);
            if (isStaleReference(ctx, pdf_resolve_indirect(ctx, kid), page, annots)) {
                note(pdf_resolve_indirect(ctx, kid));
                pdf_array_delete(ctx, kids, i);
            } else {
                pruneElement(ctx, kid, page, annots, seen, parents);
            }
        }
    } else if (kids) {
        // K may hold a single kid instead of an array; then dropping the reference means dropping
        // the key.
        if (isStaleReference(ctx, pdf_resolve_indirect(ctx, kids), page, annots)) {
            note(pdf_resolve_indirect(ctx, kids));
            pdf_dict_del(ctx, dict, PDF_NAME(K));
        } else {
            pruneElement(ctx, kids, page, annots, seen, parents);
        }
    }
}

// Removes the number-tree entries of `parents` from the parent tree.
void pruneParentTree(fz_context *ctx, pdf_obj *node, const std::set<int> &parents, std::set<int> &seen)
{
    node = pdf_resolve_indirect(ctx, node);
    if (!pdf_is_dict(ctx, node) || !seen.insert(pdf_to_num(ctx, node)).second)
        return;
    pdf_obj *nums = pdf_dict_get(ctx, node, PDF_NAME(Nums));
    // Nums is a flat list of key and value pairs, so i steps over the keys from the last one back.
    // The value goes first, while the key is still at i: with [0 a 1 b 2 c] and parent 1, i = 2
    // deletes index 3 and then 2, leaving [0 a 2 c].
    for (int i = pdf_array_len(ctx, nums) - 2; i >= 0; i -= 2)
        if (parents.count(pdf_to_int(ctx, pdf_array_get(ctx, nums, i)))) {
            pdf_array_delete(ctx, nums, i + 1);
            pdf_array_delete(ctx, nums, i);
        }
    pdf_obj *kids = pdf_dict_get(ctx, node, PDF_NAME(Kids));
    for (int i = 0, n = pdf_array_len(ctx, kids); i < n; ++i)
        pruneParentTree(ctx, pdf_array_get(ctx, kids, i), parents, seen);
}

} // namespace

// Works in two passes: the element tree is pruned first, which yields the parent numbers, and
// these are then looked up in the parent tree. It compares with the page's present Annots, so the
// annotations have to be off that list before the call. A document without a structure tree gives
// true with nothing done.
bool DropStructureReferencesToRemovedAnnots(IPDFDocPage *page)
{
    EngineDocPage *engine = EngineDocPage::from(page);
    fz_context *ctx = engine ? engine::threadContext() : nullptr;
    if (!ctx || !engine->isCurrent())
        return false;
    std::lock_guard guard(engine->document()->lock());
    pdf_document *doc = engine->document()->pdf();
    pdf_obj *pageObj = nullptr;
    bool ok = true;
    fz_var(pageObj);
    fz_var(ok);
    fz_try(ctx)
    {
        pdf_obj *root = pdf_dict_get(ctx, pdf_trailer(ctx, doc), PDF_NAME(Root));
        pdf_obj *tree = pdf_dict_gets(ctx, root, "StructTreeRoot");
        if (pdf_is_dict(ctx, tree)) {
            // A reference made from the page's number, since isStaleReference compares pages by
            // object number and a resolved dictionary has none.
            pageObj = pdf_new_indirect(ctx, doc, engine->objectNumber(), 0);
            pdf_obj *annots = pdf_dict_get(ctx, pdf_resolve_indirect(ctx, pageObj), PDF_NAME(Annots));
            std::set<int> seen;
            std::set<int> parents;
            pruneElement(ctx, tree, pageObj, annots, seen, parents);
            if (!parents.empty()) {
                std::set<int> visited;
                pruneParentTree(ctx, pdf_dict_gets(ctx, tree, "ParentTree"), parents, visited);
            }
        }
    }
    fz_always(ctx)
        pdf_drop_obj(ctx, pageObj);
    fz_catch(ctx)
        ok = false;
    return ok;
}

} // namespace nsVellum
