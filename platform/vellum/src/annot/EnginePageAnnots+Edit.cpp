// Adding, inserting and removing elements of a page's /Annots, and copies.
// An element leaves with everything that hangs off it (its pop-up, the
// replies and reviews answering it and their pop-ups, a replace's
// strike-out), so that a removed annotation leaves no orphan behind, and it
// comes back with them.

#include "EnginePageAnnots.h"

#include "action/EngineCollections.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace nsVellum::engine {
namespace {

// Positions in annots of the entries that are elements.
std::vector<int> elementPositions(fz_context *ctx, pdf_obj *annots, const std::vector<pdf_obj *> &elements)
{
    // Both lists are walked in step and compared by pointer, so elements has to hold this array's
    // own entries in array order. With annots A, x, B and elements A, B the result is 0, 2, which
    // lets callers turn an element index into an array position.
    std::vector<int> out;
    out.reserve(elements.size());
    size_t next = 0;
    for (int i = 0, n = pdf_array_len(ctx, annots); i < n && next < elements.size(); ++i)
        if (pdf_array_get(ctx, annots, i) == elements[next]) {
            out.push_back(i);
            ++next;
        }
    return out;
}

// Positions (ascending) of the entries that belong to the entry at `at`:
// its pop-up and, transitively, every entry naming one of them by /IRT or
// /Parent. One pass to index, one walk; loops end at entries already taken.
std::vector<int> companionPositions(fz_context *ctx, pdf_obj *annots, int at)
{
    const int n = pdf_array_len(ctx, annots);
    std::unordered_multimap<uint64_t, int> namedBy; // target id -> entries naming it
    std::unordered_map<uint64_t, int> positionOf;
    for (int i = 0; i < n; ++i) {
        pdf_obj *entry = pdf_array_get(ctx, annots, i);
        pdf_obj *dict = pdf_resolve_indirect(ctx, entry);
        if (!pdf_is_dict(ctx, dict))
            continue;
        // If an object is listed twice, emplace keeps the first position.
        positionOf.emplace(idOf(ctx, entry), i);
        for (const char *key : {"IRT", "Parent"}) {
            pdf_obj *target = pdf_dict_gets(ctx, dict, key);
            if (pdf_is_dict(ctx, target))
                namedBy.emplace(idOf(ctx, target), i);
        }
    }
    // The start counts as taken from the outset, so a reply chain leading back to it ends there.
    // Take entry 0 with pop-up 1, a reply 2 naming 0 by /IRT, and 3 as the pop-up of 2: starting
    // at 0, the walk collects 1, 2 and 3.
    std::unordered_set<int> taken{at};
    std::vector<int> queue{at};
    auto take = [&](int i) {
        if (taken.insert(i).second)
            queue.push_back(i);
    };
    while (!queue.empty()) {
        const int i = queue.back();
        queue.pop_back();
        pdf_obj *entry = pdf_array_get(ctx, annots, i);
        pdf_obj *popup = pdf_dict_get(ctx, pdf_resolve_indirect(ctx, entry), PDF_NAME(Popup));
        // Follows the link from an annotation to its pop-up, for pop-ups that do not name their
        // parent. A pop-up outside this array has no position and is passed over.
        if (pdf_is_dict(ctx, popup)) {
            auto found = positionOf.find(idOf(ctx, popup));
            if (found != positionOf.end())
                take(found->second);
        }
        auto [first, last] = namedBy.equal_range(idOf(ctx, entry));
        for (auto it = first; it != last; ++it)
            take(it->second);
    }
    // The caller handles the start entry itself; leaving it in would make RemoveAnnot delete that
    // position twice.
    taken.erase(at);
    std::vector<int> out(taken.begin(), taken.end());
    std::sort(out.begin(), out.end());
    return out;
}

// Null for a null pointer and for an implementation of the interface other than the engine's.
EnginePageAnnot *engineElement(IPDFPageAnnot *annot)
{
    return dynamic_cast<EnginePageAnnot *>(annot);
}

} // namespace

// A null target means the element's own page. The copy is tied to that page but this method does
// not list it in /Annots; placing it is left to AddAnnot or InsertAnnot.
IPDFPageAnnot *EnginePageAnnot::cloneTo(IPDFDocPage *target)
{
    AnnotObjectPtr page = target ? pageObjectOf(target) : m_page;
    if (!page)
        return nullptr;
    auto annot = Ref<EngineAnnot>::adopt(new (std::nothrow) EngineAnnot(m_owner));
    auto copy = Ref<EngineAnnot>::adopt(annot ? annot->cloneInto(page->doc()) : nullptr);
    return copy ? new (std::nothrow) EnginePageAnnot(copy->owner(), std::move(page)) : nullptr;
}

// Returns the existing pop-up if there is one, so repeated calls do not pile up pop-ups. A new one
// is linked both ways, /Parent on the pop-up and /Popup on the annotation, which
// companionPositions can follow from either side.
IPDFAnnot *EnginePageAnnot::CreatePopup()
{
    if (IPDFAnnot *existing = GetPopup())
        return existing;
    {
        ANNOT_LOCK_OR(m_owner, nullptr)
        pdf_document *doc = m_owner->doc()->pdf();
        pdf_obj *parent = m_owner->object();
        pdf_obj *parentDict = m_owner->dict(ctx);
        // The pop-up has to refer to its parent by reference, which a direct object cannot offer.
        if (!pdf_is_indirect(ctx, parent) || !pdf_is_dict(ctx, parentDict)) {
            setLastError(Result::InvalidOperation);
            return nullptr;
        }
        pdf_obj *annots = pdf_dict_get(ctx, m_page->dict(ctx), PDF_NAME(Annots));
        // Stays -1 when the annotation is not in the page's /Annots, which decides below whether
        // the pop-up is listed now or kept for later.
        int at = -1;
        for (int i = 0, n = pdf_array_len(ctx, annots); i < n && at < 0; ++i)
            if (sameObject(ctx, pdf_array_get(ctx, annots, i), parent))
                at = i;
        pdf_obj *ref = nullptr;
        const bool ok = fzGuard(ctx, [&] {
            pdf_obj *dict = pdf_new_dict(ctx, doc, 6);
            // The document now holds the dictionary, so dict stays usable for the entries below
            // while ref is the counted reference to give back.
            ref = pdf_add_object_drop(ctx, doc, dict);
            pdf_dict_put(ctx, dict, PDF_NAME(Type), PDF_NAME(Annot));
            pdf_dict_put(ctx, dict, PDF_NAME(Subtype), PDF_NAME(Popup));
            pdf_dict_put(ctx, dict, PDF_NAME(Parent), parent);
            pdf_dict_put_rect(ctx, dict, PDF_NAME(Rect), fz_make_rect(0, 0, 0, 0));
            pdf_dict_put_bool(ctx, dict, PDF_NAME(Open), 0);
            if (pdf_obj *page = pdf_dict_get(ctx, parentDict, PDF_NAME(P)))
                pdf_dict_put(ctx, dict, PDF_NAME(P), page);
            pdf_dict_put(ctx, parentDict, PDF_NAME(Popup), ref);
            // Placed right behind its parent: for an annotation at position 2 the pop-up goes to
            // 3.
            if (at >= 0)
                pdf_array_insert(ctx, annots, ref, at + 1);
        });
        if (!ok) {
            pdf_drop_obj(ctx, ref);
            return nullptr;
        }
        AnnotObjectPtr popupOwner = keepAnnotObject(m_owner->doc(), ref);
        // The local reference is given back once popupOwner has been built on the object; the
        // failure path above drops it too.
        pdf_drop_obj(ctx, ref);
        if (!popupOwner)
            return nullptr;
        // An element not on its page yet takes its pop-up along when added.
        if (at < 0)
            m_detached.push_back(popupOwner);
        return new (std::nothrow) EngineAnnot(popupOwner);
    }
}

// Returns a snapshot: later changes to /Annots do not alter a collection already handed out. If
// one wrapper cannot be allocated the whole call gives null instead of a shortened list.
IPDFPageAnnotCollection *EnginePageAnnots::GetAnnots()
{
    std::vector<Ref<IPDFPageAnnot>> items;
    {
        ANNOT_LOCK_OR(m_page, nullptr)
        const auto all = elements(ctx, pdf_dict_get(ctx, m_page->dict(ctx), PDF_NAME(Annots)));
        items.reserve(all.size());
        for (pdf_obj *entry : all) {
            AnnotObjectPtr owner = keepAnnotObject(m_page->doc(), entry);
            auto *item = owner ? new (std::nothrow) EnginePageAnnot(std::move(owner), m_page) : nullptr;
            if (!item)
                return nullptr;
            items.push_back(Ref<IPDFPageAnnot>::adopt(item));
        }
    }
    return new (std::nothrow) RefCollection<IPDFPageAnnotCollection, IPDFPageAnnot>(std::move(items));
}

// Counts elements, not raw /Annots entries: with elements at array positions 0 and 2, the second
// has index 1. An element of another document sets InvalidArgument, while one that is simply not
// on this page gives -1 without setting an error here.
int32_t EnginePageAnnots::IndexOf(IPDFPageAnnot *annot)
{
    EnginePageAnnot *element = engineElement(annot);
    if (!element || element->owner()->doc()->pdf() != m_page->doc()->pdf()) {
        setLastError(Result::InvalidArgument);
        return -1;
    }
    ANNOT_LOCK_OR(m_page, -1)
    const auto all = elements(ctx, pdf_dict_get(ctx, m_page->dict(ctx), PDF_NAME(Annots)));
    for (size_t i = 0; i < all.size(); ++i)
        if (sameObject(ctx, all[i], element->owner()->object()))
            return int32_t(i);
    return -1;
}

IPDFPageAnnot *EnginePageAnnots::AddAnnot(IPDFPageAnnot *annot)
{
    return newPlacement(-1, annot);
}

IPDFPageAnnot *EnginePageAnnots::InsertAnnot(int32_t index, IPDFPageAnnot *annot)
{
    // Any negative index is folded into -1, which newPlacement treats as append.
    return newPlacement(index < 0 ? -1 : index, annot);
}

// Shared by AddAnnot and InsertAnnot. The annotation must belong to the same document as the page
// and must not be listed on it yet. The result is a new element on the same annotation, bound to
// this page.
IPDFPageAnnot *EnginePageAnnots::newPlacement(int32_t index, IPDFPageAnnot *annot)
{
    EnginePageAnnot *element = engineElement(annot);
    if (!element || element->owner()->doc()->pdf() != m_page->doc()->pdf()) {
        setLastError(Result::InvalidArgument);
        return nullptr;
    }
    {
        ANNOT_LOCK_OR(m_page, nullptr)
        pdf_obj *page = m_page->dict(ctx);
        pdf_obj *object = element->owner()->object();
        pdf_obj *annots = pdf_dict_get(ctx, page, PDF_NAME(Annots));
        // Checks raw entries, not just elements, so that one object is not listed twice.
        for (int i = 0, n = pdf_array_len(ctx, annots); i < n; ++i)
            if (sameObject(ctx, pdf_array_get(ctx, annots, i), object)) {
                setLastError(Result::InvalidOperation);
                return nullptr;
            }
        // The annotation goes first, followed by the companions kept by RemoveAnnot or
        // CreatePopup.
        std::vector<pdf_obj *> moving{object};
        for (const AnnotObjectPtr &c : element->detached())
            moving.push_back(c->object());
        const bool ok = fzGuard(ctx, [&] {
            if (!pdf_is_array(ctx, annots))
                annots = pdf_dict_put_array(ctx, page, PDF_NAME(Annots), int(moving.size()));
            int at = pdf_array_len(ctx, annots);
            // Turns the element index into an array position. With elements at 0 and 2 and a
            // pop-up at 1, index 1 inserts at 2, behind the pop-up. An index past the last element
            // keeps the append position.
            if (index >= 0) {
                const auto all = elements(ctx, annots);
                if (size_t(index) < all.size())
                    at = elementPositions(ctx, annots, all)[size_t(index)];
            }
            for (pdf_obj *m : moving) {
                pdf_obj *dict = pdf_resolve_indirect(ctx, m);
                if (pdf_is_dict(ctx, dict))
                    pdf_dict_put(ctx, dict, PDF_NAME(P), m_page->object());
                // Advancing the position keeps the group together and in order, where a fixed one
                // would reverse it.
                pdf_array_insert(ctx, annots, m, at++);
            }
        });
        if (!ok)
            return nullptr;
        // Cleared after success alone, so a failed placement still has its companions for another
        // try.
        element->detached().clear();
    }
    return new (std::nothrow) EnginePageAnnot(element->owner(), m_page);
}

// Takes the annotation and its companions out of /Annots and keeps the companions on the element
// passed in. Adding that same element again brings them back; another wrapper of the annotation
// does not carry them.
bool EnginePageAnnots::RemoveAnnot(IPDFPageAnnot *annot)
{
    EnginePageAnnot *element = engineElement(annot);
    if (!element || element->owner()->doc()->pdf() != m_page->doc()->pdf()) {
        setLastError(Result::InvalidArgument);
        return false;
    }
    ANNOT_LOCK_OR(m_page, false)
    pdf_obj *annots = pdf_dict_get(ctx, m_page->dict(ctx), PDF_NAME(Annots));
    const auto all = elements(ctx, annots);
    const auto positions = elementPositions(ctx, annots, all);
    int at = -1;
    for (size_t i = 0; i < all.size() && at < 0; ++i)
        if (sameObject(ctx, all[i], element->owner()->object()))
            at = positions[i];
    if (at < 0) {
        setLastError(Result::InvalidArgument);
        return false;
    }
    // Positions refer to the array as it stands, so companions are found and kept before the first
    // deletion.
    const std::vector<int> companions = companionPositions(ctx, annots, at);
    std::vector<AnnotObjectPtr> detached;
    for (int i : companions)
        if (AnnotObjectPtr kept = keepAnnotObject(m_page->doc(), pdf_array_get(ctx, annots, i)))
            detached.push_back(std::move(kept));
    std::vector<int> going = companions;
    going.push_back(at);
    // Deleting from the highest position down leaves the remaining positions valid: for 2 with
    // companions 3 and 5 the order is 5, 3, 2.
    std::sort(going.begin(), going.end(), std::greater<>());
    const bool ok = fzGuard(ctx, [&] {
        for (int i : going)
            pdf_array_delete(ctx, annots, i);
    });
    if (ok)
        element->detached() = std::move(detached);
    return ok;
}

// Clears the page of everything but widgets, which belong to form fields. Pop-ups and other
// entries that are not elements go too, and no companions are kept for a later AddAnnot. A page
// without an /Annots array counts as done.
bool EnginePageAnnots::RemoveAll()
{
    ANNOT_LOCK_OR(m_page, false)
    pdf_obj *annots = pdf_dict_get(ctx, m_page->dict(ctx), PDF_NAME(Annots));
    if (!pdf_is_array(ctx, annots))
        return true;
    return fzGuard(ctx, [&] {
        // Runs backwards so that a deletion does not shift entries still to be visited.
        for (int i = pdf_array_len(ctx, annots) - 1; i >= 0; --i)
            if (subtypeCode(ctx, pdf_resolve_indirect(ctx, pdf_array_get(ctx, annots, i))) != AnnotSubtype::Widget)
                pdf_array_delete(ctx, annots, i);
    });
}

} // namespace nsVellum::engine
