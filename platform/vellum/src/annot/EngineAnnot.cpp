/*
 * Reads and edits one annotation dictionary directly through MuPDF, without cached values, and
 * builds new handles on the objects it links to. The annotation handle passes its m_owner to its
 * markup part and its appearance, so all of them act on the same dictionary. Calls that suit only
 * some subtypes check subtypeIn first, then take the document lock with ANNOT_LOCK_OR, which
 * supplies ctx. Edits that may throw run inside fzGuard, which turns a throw into false. Setters
 * that store a reference to another annotation, a file specification or a URI action accept it
 * only from the same document.
 */
#include "EngineAnnot.h"

#include "AnnotCopy.h"

#include "action/EngineAction.h"
#include "action/EngineAdditionalActions.h"
#include "action/EngineCollections.h"
#include "action/EngineDestination.h"
#include "attachment/EngineFileSpec.h"
#include "core/EngineText.h"
#include "document/EngineDocument.h"

#include <cstring>
#include <functional>

namespace nsVellum::engine {

// Only the name Group counts as a group. A missing /RT, a value that is not a name and an unknown
// name all read as Reply, which is why the setters can delete /RT to mean Reply.
uint32_t relationOf(fz_context *ctx, pdf_obj *annot)
{
    pdf_obj *rt = pdf_dict_gets(ctx, annot, "RT");
    return pdf_is_name(ctx, rt) && std::strcmp(pdf_to_name(ctx, rt), "Group") == 0 ? ReplyRelation::Group
                                                                                    : ReplyRelation::Reply;
}

EngineAnnot *EngineAnnot::create(const DocHandlePtr &doc, pdf_obj *obj)
{
    // The handle takes over the kept reference, so callers that own obj must still drop their own.
    AnnotObjectPtr owner = keepAnnotObject(doc, obj);
    return owner ? new (std::nothrow) EngineAnnot(std::move(owner)) : nullptr;
}

AnnotObject *EngineAnnot::objectOf(IPDFAnnot *annot)
{
    // The cast yields null both for a null pointer and for a handle of another implementation. The
    // result is borrowed from the handle, so the handle must outlive its use.
    auto *engine = dynamic_cast<EngineAnnot *>(annot);
    return engine ? engine->m_owner.get() : nullptr;
}

bool EngineAnnot::subtypeIn(std::initializer_list<uint32_t> codes)
{
    // GetKind takes and releases the lock by itself, so callers run this check before their own
    // lock. When the lock cannot be had the kind is Unknown, which none of the callers list, and
    // the call ends in InvalidOperation as well.
    const uint32_t kind = GetKind();
    for (uint32_t c : codes)
        if (c == kind)
            return true;
    setLastError(Result::InvalidOperation);
    return false;
}

uint32_t EngineAnnot::GetFlags()
{
    ANNOT_LOCK_OR(m_owner, 0)
    return uint32_t(readInt(ctx, m_owner->dict(ctx), "F", 0));
}

bool EngineAnnot::SetFlags(uint32_t flags)
{
    // The cast to 64 bits keeps the top flag bit from turning into a sign: 0x80000000 is passed on
    // as 2147483648.
    ANNOT_LOCK_OR(m_owner, false)
    return writeInt(ctx, m_owner->dict(ctx), "F", int64_t(flags));
}

IPDFMarkupDesc *EngineAnnot::GetMarkupDesc()
{
    // Null is the plain answer for an annotation that is not markup; no error is set here.
    if (!isMarkupSubtype(GetKind()))
        return nullptr;
    return new (std::nothrow) EngineMarkupDesc(m_owner);
}

IPDFAP *EngineAnnot::GetAP() { return new (std::nothrow) EngineAP(m_owner); }

uint32_t EngineAnnot::GetKind()
{
    ANNOT_LOCK_OR(m_owner, AnnotSubtype::Unknown)
    return subtypeCode(ctx, m_owner->dict(ctx));
}

IPDFAnnot *EngineAnnot::Clone() { return cloneInto(m_owner->doc()); }

EngineAnnot *EngineAnnot::cloneInto(const DocHandlePtr &target)
{
    // Copies the dictionary under the locks of both documents, then wraps the copy in a handle on
    // the target once those locks are released.
    const DocHandlePtr &source = m_owner->doc();
    if (!target) {
        setLastError(Result::InvalidArgument);
        return nullptr;
    }
    pdf_obj *copy = nullptr;
    {
        // Two documents are locked in one order, whoever copies.
        const bool sourceFirst = source == target || std::less<>()(source.get(), target.get());
        // Addresses decide the order, so a copy from A to B and one from B to A on another thread
        // both lock the same document first and cannot wait for each other. Within one document
        // the lock is taken once and second stays empty, hence the check of second.ctx only for
        // two documents.
        AnnotLock first = (sourceFirst ? source : target)->lockAlive();
        AnnotLock second = source == target ? AnnotLock{} : (sourceFirst ? target : source)->lockAlive();
        fz_context *ctx = first.ctx;
        if (!ctx || (source != target && !second.ctx))
            return nullptr;
        pdf_obj *from = m_owner->object();
        pdf_document *fromDoc = source->pdf();
        pdf_document *toDoc = target->pdf();
        // copy is assigned inside the guarded call; fz_var keeps its value reliable if MuPDF jumps
        // out on an error.
        fz_var(copy);
        if (!fzGuard(ctx, [&] { copy = copyAnnotDict(ctx, from, fromDoc, toDoc); }))
            return nullptr;
    }
    EngineAnnot *result = create(target, copy);
    // The handle keeps its own reference, so the one returned by the copy is dropped here whether
    // or not create succeeded. The earlier locks ended with their block, so the target is locked
    // again for the drop.
    auto guard = target->lock();
    pdf_drop_obj(threadContext(), copy);
    return result;
}

int32_t EngineAnnot::GetPageNumber()
{
    ANNOT_LOCK_OR(m_owner, -1)
    pdf_obj *page = pdf_dict_get(ctx, m_owner->dict(ctx), PDF_NAME(P));
    // The result is -1 without a /P entry, when the lock fails and when the lookup throws. The
    // page map is searched by object number, so a /P that is not an indirect reference also goes
    // to MuPDF's lookup.
    const DocHandlePtr &handle = m_owner->doc();
    int number = -1;
    // The open document's page map answers at once; a closed generation
    // keeps MuPDF's lookup.
    if (!page || !fzGuard(ctx, [&] {
            number = handle->alive() && pdf_is_indirect(ctx, page)
                         ? handle->engine()->pageIndexOfObject(ctx, pdf_to_num(ctx, page))
                         : pdf_lookup_page_number(ctx, handle->pdf(), page);
        }))
        return -1;
    return number;
}

IPDFActionList *EngineAnnot::GetActions()
{
    if (!subtypeIn({AnnotSubtype::Link, AnnotSubtype::Widget}))
        return nullptr;
    const DocHandlePtr &handle = m_owner->doc();
    // The entry is borrowed from the dictionary. An annotation without /A gives null rather than
    // an empty list.
    pdf_obj *first = nullptr;
    {
        ANNOT_LOCK_OR(m_owner, nullptr)
        first = pdf_dict_get(ctx, m_owner->dict(ctx), PDF_NAME(A));
        if (!first)
            return nullptr;
    }
    return newActionList(handle, first);
}

bool EngineAnnot::SetActions(IPDFActionList *actions)
{
    if (!subtypeIn({AnnotSubtype::Link, AnnotSubtype::Widget}))
        return false;
    const DocHandlePtr &handle = m_owner->doc();
    // The list is checked before the annotation is locked or changed, so a refused list leaves the
    // old /A in place.
    ActionCores cores = actionCores(handle, actions);
    if (!cores.valid) {
        setLastError(Result::InvalidArgument);
        return false;
    }
    ANNOT_LOCK_OR(m_owner, false)
    pdf_obj *dict = m_owner->dict(ctx);
    return fzGuard(ctx, [&] {
        // A list that yields no chain removes /A, so clearing the actions leaves no empty entry
        // behind.
        pdf_obj *chain = linkActionChain(ctx, cores, dict);
        if (chain)
            pdf_dict_put(ctx, dict, PDF_NAME(A), chain);
        else
            pdf_dict_del(ctx, dict, PDF_NAME(A));
    });
}

IPDFDestination *EngineAnnot::GetDest()
{
    if (!subtypeIn({AnnotSubtype::Link}))
        return nullptr;
    // Only the annotation's own /Dest is read; a target held by a GoTo action in /A is reached
    // through GetActions.
    ANNOT_LOCK_OR(m_owner, nullptr)
    pdf_obj *dest = pdf_dict_get(ctx, m_owner->dict(ctx), PDF_NAME(Dest));
    return dest ? newDestinationFromPdf(ctx, m_owner->doc()->pdf(), dest) : nullptr;
}

bool EngineAnnot::SetDest(IPDFDestination *dest)
{
    if (!subtypeIn({AnnotSubtype::Link}))
        return false;
    ANNOT_LOCK_OR(m_owner, false)
    pdf_obj *dict = m_owner->dict(ctx);
    if (!dest)
        return removeKey(ctx, dict, "Dest");
    // value is a reference owned here. The dictionary takes its own on success, so this one is
    // dropped after the guard in both outcomes.
    pdf_obj *value = pdfFromDestination(ctx, m_owner->doc()->pdf(), dest);
    if (!value)
        return false;
    const bool ok = fzGuard(ctx, [&] { pdf_dict_put(ctx, dict, PDF_NAME(Dest), value); });
    pdf_drop_obj(ctx, value);
    return ok;
}

IPDFAction *EngineAnnot::GetURI()
{
    if (!subtypeIn({AnnotSubtype::Link}))
        return nullptr;
    const DocHandlePtr &handle = m_owner->doc();
    ANNOT_LOCK_OR(m_owner, nullptr)
    pdf_obj *a = pdf_dict_get(ctx, m_owner->dict(ctx), PDF_NAME(A));
    // /A may hold an action of another kind; that gives null here, and GetActions still returns
    // it.
    if (!a || actionKindOf(ctx, a) != IPDFAction::KindURI)
        return nullptr;
    return newActionFor(handle, ctx, a);
}

bool EngineAnnot::SetURI(IPDFAction *action)
{
    if (!subtypeIn({AnnotSubtype::Link}))
        return false;
    // A null action and an action of another implementation both leave core null. The first is a
    // request to remove the entry and is handled before core is tested; the second is refused.
    ActionCore *core = action ? actionCoreOf(action) : nullptr;
    ANNOT_LOCK_OR(m_owner, false)
    pdf_obj *dict = m_owner->dict(ctx);
    if (!action)
        return removeKey(ctx, dict, "A");
    // An indirect reference is an object number within one document, so storing one from another
    // document would point at an unrelated object.
    if (!core || core->doc()->pdf() != m_owner->doc()->pdf()
        || actionKindOf(ctx, core->dict(ctx)) != IPDFAction::KindURI) {
        setLastError(Result::InvalidArgument);
        return false;
    }
    return fzGuard(ctx, [&] { pdf_dict_put(ctx, dict, PDF_NAME(A), core->indirectRef(ctx)); });
}

IPDFAdditionalActions *EngineAnnot::GetAdditionalActions()
{
    if (!subtypeIn({AnnotSubtype::Widget}))
        return nullptr;
    const DocHandlePtr &handle = m_owner->doc();
    ANNOT_LOCK_OR(m_owner, nullptr)
    // The widget as held (its reference), not the resolved dictionary.
    pdf_obj *dict = m_owner->dict(ctx);
    return new (std::nothrow) EngineAdditionalActions(handle, m_owner->get(), pdf_dict_get(ctx, dict, PDF_NAME(P)));
}

IPDFFileSpecification *EngineAnnot::GetFileSpec()
{
    if (!subtypeIn({AnnotSubtype::FileAttachment}))
        return nullptr;
    const DocHandlePtr &handle = m_owner->doc();
    ANNOT_LOCK_OR(m_owner, nullptr)
    pdf_obj *fs = pdf_dict_get(ctx, m_owner->dict(ctx), PDF_NAME(FS));
    return fs ? new (std::nothrow) EngineFileSpec(handle, fs) : nullptr;
}

bool EngineAnnot::SetFileSpec(IPDFFileSpecification *spec)
{
    if (!subtypeIn({AnnotSubtype::FileAttachment}))
        return false;
    // As in SetURI, a null spec removes the entry, while a spec that is not an EngineFileSpec or
    // belongs to another document is refused.
    EngineFileSpec *engine = spec ? dynamic_cast<EngineFileSpec *>(spec) : nullptr;
    ANNOT_LOCK_OR(m_owner, false)
    pdf_obj *dict = m_owner->dict(ctx);
    if (!spec)
        return removeKey(ctx, dict, "FS");
    if (!engine || engine->doc()->pdf() != m_owner->doc()->pdf()) {
        setLastError(Result::InvalidArgument);
        return false;
    }
    return fzGuard(ctx, [&] { pdf_dict_put(ctx, dict, PDF_NAME(FS), engine->indirectRef(ctx)); });
}

bool EngineAnnot::GetOpenStatus()
{
    if (!subtypeIn({AnnotSubtype::Popup, AnnotSubtype::Text}))
        return false;
    // A missing or non-boolean /Open reads as false, so false alone does not tell a closed note
    // from one without the entry.
    ANNOT_LOCK_OR(m_owner, false)
    return pdf_to_bool(ctx, pdf_dict_get(ctx, m_owner->dict(ctx), PDF_NAME(Open)));
}

bool EngineAnnot::SetOpenStatus(bool open)
{
    if (!subtypeIn({AnnotSubtype::Popup, AnnotSubtype::Text}))
        return false;
    ANNOT_LOCK_OR(m_owner, false)
    return writeBool(ctx, m_owner->dict(ctx), "Open", open);
}

IPDFAnnot *EngineAnnot::GetParentAnnot()
{
    if (!subtypeIn({AnnotSubtype::Popup}))
        return nullptr;
    ANNOT_LOCK_OR(m_owner, nullptr)
    pdf_obj *parent = pdf_dict_get(ctx, m_owner->dict(ctx), PDF_NAME(Parent));
    // pdf_is_dict looks through a reference, but the entry is passed on unresolved. The new handle
    // therefore keeps the indirect reference that SetParentAnnot and SetPopupAnnot demand of their
    // argument.
    return pdf_is_dict(ctx, parent) ? create(m_owner->doc(), parent) : nullptr;
}

bool EngineAnnot::SetParentAnnot(IPDFAnnot *parent)
{
    if (!subtypeIn({AnnotSubtype::Popup}))
        return false;
    AnnotObject *other = parent ? objectOf(parent) : nullptr;
    ANNOT_LOCK_OR(m_owner, false)
    pdf_obj *dict = m_owner->dict(ctx);
    if (!parent)
        return removeKey(ctx, dict, "Parent");
    // The parent must be an indirect object, since /Parent has to refer to the annotation itself
    // and not embed its dictionary a second time.
    if (!other || other->doc()->pdf() != m_owner->doc()->pdf() || !pdf_is_indirect(ctx, other->object())) {
        setLastError(Result::InvalidArgument);
        return false;
    }
    pdf_obj *ref = other->object();
    return fzGuard(ctx, [&] { pdf_dict_put(ctx, dict, PDF_NAME(Parent), ref); });
}

uint32_t EngineAnnot::GetStateModel()
{
    if (!subtypeIn({AnnotSubtype::Text}))
        return 0;
    ANNOT_LOCK_OR(m_owner, 0)
    pdf_obj *dict = m_owner->dict(ctx);
    // An explicit /StateModel wins: Marked gives ModelMarked and any other name gives ModelReview.
    // Without one the model is derived from /State, and an annotation with neither entry reports
    // ModelNone.
    pdf_obj *model = pdf_dict_gets(ctx, dict, "StateModel");
    if (pdf_is_name(ctx, model))
        return std::strcmp(pdf_to_name(ctx, model), "Marked") == 0 ? ReviewState::ModelMarked : ReviewState::ModelReview;
    return pdf_dict_gets(ctx, dict, "State") ? ReviewState::modelOf(reviewStateCode(ctx, dict)) : ReviewState::ModelNone;
}

bool EngineAnnot::SetStateModel(uint32_t model)
{
    if (!subtypeIn({AnnotSubtype::Text}))
        return false;
    ANNOT_LOCK_OR(m_owner, false)
    pdf_obj *dict = m_owner->dict(ctx);
    // Removing the model leaves /State alone, so GetStateModel then derives its answer from the
    // state that remains.
    if (model == ReviewState::ModelNone)
        return removeKey(ctx, dict, "StateModel");
    if (model != ReviewState::ModelMarked && model != ReviewState::ModelReview) {
        setLastError(Result::InvalidArgument);
        return false;
    }
    return writeName(ctx, dict, "StateModel", model == ReviewState::ModelMarked ? "Marked" : "Review");
}

uint32_t EngineAnnot::GetState()
{
    if (!subtypeIn({AnnotSubtype::Text}))
        return 0;
    ANNOT_LOCK_OR(m_owner, 0)
    return reviewStateCode(ctx, m_owner->dict(ctx));
}

bool EngineAnnot::SetState(uint32_t state)
{
    if (!subtypeIn({AnnotSubtype::Text}))
        return false;
    // name is null for a code without a state name; that is refused below, after None has been
    // handled as removal.
    const char *name = reviewStateName(state);
    ANNOT_LOCK_OR(m_owner, false)
    pdf_obj *dict = m_owner->dict(ctx);
    if (state == ReviewState::None)
        return removeKey(ctx, dict, "State");
    if (!name) {
        setLastError(Result::InvalidArgument);
        return false;
    }
    // The model follows from the state and is written with it, so a caller need not call
    // SetStateModel as well. An earlier model is overwritten.
    const char *model = ReviewState::modelOf(state) == ReviewState::ModelMarked ? "Marked" : "Review";
    return writeName(ctx, dict, "State", name) && writeName(ctx, dict, "StateModel", model);
}

// ---- markup part ----

IPDFAnnot *EngineMarkupDesc::GetPopupAnnot()
{
    ANNOT_LOCK_OR(m_owner, nullptr)
    pdf_obj *popup = pdf_dict_get(ctx, m_owner->dict(ctx), PDF_NAME(Popup));
    // A /Popup that is missing or does not resolve to a dictionary gives null without an error.
    return pdf_is_dict(ctx, popup) ? EngineAnnot::create(m_owner->doc(), popup) : nullptr;
}

bool EngineMarkupDesc::SetPopupAnnot(IPDFAnnot *popup)
{
    AnnotObject *other = popup ? EngineAnnot::objectOf(popup) : nullptr;
    ANNOT_LOCK_OR(m_owner, false)
    pdf_obj *dict = m_owner->dict(ctx);
    if (!popup)
        return removeKey(ctx, dict, "Popup");
    if (!other || other->doc()->pdf() != m_owner->doc()->pdf() || !pdf_is_indirect(ctx, other->object())) {
        setLastError(Result::InvalidArgument);
        return false;
    }
    pdf_obj *ref = other->object();
    pdf_obj *self = m_owner->object();
    // Both directions are written together: /Popup here and /Parent in the popup, so
    // GetParentAnnot on the popup finds this annotation. The back link needs a reference to this
    // annotation, so it is left out when the annotation is a direct object.
    return fzGuard(ctx, [&] {
        pdf_dict_put(ctx, dict, PDF_NAME(Popup), ref);
        if (pdf_is_indirect(ctx, self))
            pdf_dict_put(ctx, pdf_resolve_indirect(ctx, ref), PDF_NAME(Parent), self);
    });
}

IPDFReadOnlyCollection<IPDFAnnot *> *EngineMarkupDesc::GetIRTNotes()
{
    // /IRT names a single annotation, so the collection holds one item at most. Without a usable
    // /IRT it is empty, and null is returned only when the lock or the allocation fails.
    std::vector<Ref<IPDFAnnot>> items;
    {
        ANNOT_LOCK_OR(m_owner, nullptr)
        pdf_obj *irt = pdf_dict_gets(ctx, m_owner->dict(ctx), "IRT");
        if (pdf_is_dict(ctx, irt))
            items.push_back(Ref<IPDFAnnot>::adopt(EngineAnnot::create(m_owner->doc(), irt)));
    }
    return new (std::nothrow) RefFullCollection<IPDFAnnot>(std::move(items));
}

bool EngineMarkupDesc::ClearIRTNotes(uint32_t relation)
{
    ANNOT_LOCK_OR(m_owner, false)
    pdf_obj *dict = m_owner->dict(ctx);
    // Clears only when the stored relation is the one asked for. Clearing Reply on an annotation
    // with /RT Group returns false and changes nothing.
    if (!pdf_dict_gets(ctx, dict, "IRT") || relationOf(ctx, dict) != relation)
        return false;
    return fzGuard(ctx, [&] {
        pdf_dict_dels(ctx, dict, "IRT");
        pdf_dict_dels(ctx, dict, "RT");
    });
}

bool EngineMarkupDesc::SetIRTNotes(uint32_t relation, IPDFReadOnlyCollection<IPDFAnnot *> *notes)
{
    auto items = collectElements(notes);
    // More than one note is refused because /IRT has room for one target. The relation is checked
    // even when the list is empty and nothing will be stored.
    if (items.size() > 1 || (relation != ReplyRelation::Reply && relation != ReplyRelation::Group)) {
        setLastError(Result::InvalidArgument);
        return false;
    }
    AnnotObject *target = items.empty() ? nullptr : EngineAnnot::objectOf(items.front().get());
    ANNOT_LOCK_OR(m_owner, false)
    pdf_obj *dict = m_owner->dict(ctx);
    // An empty list removes the link whatever its relation was, unlike ClearIRTNotes, which
    // compares the relation first.
    if (items.empty())
        return fzGuard(ctx, [&] {
            pdf_dict_dels(ctx, dict, "IRT");
            pdf_dict_dels(ctx, dict, "RT");
        });
    // Besides a foreign or direct target, the annotation itself is refused, since a reply to
    // itself would make a loop.
    if (!target || target->doc()->pdf() != m_owner->doc()->pdf() || !pdf_is_indirect(ctx, target->object())
        || sameObject(ctx, target->object(), m_owner->object())) {
        setLastError(Result::InvalidArgument);
        return false;
    }
    pdf_obj *ref = target->object();
    const bool group = relation == ReplyRelation::Group;
    return fzGuard(ctx, [&] {
        pdf_dict_puts(ctx, dict, "IRT", ref);
        // A reply is stored by deleting /RT, which also clears a Group left from before;
        // relationOf reads the missing entry as Reply.
        if (group)
            pdf_dict_puts_drop(ctx, dict, "RT", pdf_new_name(ctx, "Group"));
        else
            pdf_dict_dels(ctx, dict, "RT");
    });
}

uint32_t EngineMarkupDesc::GetRelationShipKind()
{
    ANNOT_LOCK_OR(m_owner, 0)
    pdf_obj *dict = m_owner->dict(ctx);
    // relationOf answers Reply even for an annotation that replies to nothing, so /IRT is tested
    // first and 0 stands for no link.
    return pdf_dict_gets(ctx, dict, "IRT") ? relationOf(ctx, dict) : 0;
}

} // namespace nsVellum::engine
