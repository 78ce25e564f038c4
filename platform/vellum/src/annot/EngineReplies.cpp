/*
 * Keeps replies and reviews as annotations that name their parent in /IRT, and finds them again by
 * scanning the page's /Annots array. Answers made by EngineReviewFactory start off the page;
 * replies given to such a reply wait in its /QWReplies array until place() puts them on the page
 * with it. Setters gather and check the given objects first, then edit inside fzGuard. The helpers
 * that take a context do no locking, so callers hold the document lock. Since /IRT links in a file
 * can form loops, walks are bounded by depth and tested for cycles.
 */
#include "EngineReplies.h"

#include "action/EngineCollections.h"

#include <algorithm>
#include <string_view>

namespace nsVellum::engine {
namespace {

// Bounds both the walk up through /IRT and the recursion down through answers.
constexpr int kMaxDepth = 64;

bool inArray(fz_context *ctx, pdf_obj *annots, pdf_obj *obj)
{
    for (int i = 0, n = pdf_array_len(ctx, annots); i < n; ++i)
        if (sameObject(ctx, pdf_array_get(ctx, annots, i), obj))
            return true;
    return false;
}

// Whether candidate is parent or one of the dictionaries parent answers
// (walked up through /IRT): such an answer would close a cycle.
bool closesCycle(fz_context *ctx, pdf_obj *parent, pdf_obj *candidate)
{
    pdf_obj *at = parent;
    // The limit matters for a loop that does not contain candidate: with B answering C and C
    // answering B, the walk stops after 64 steps and reports no cycle.
    for (int depth = 0; at && depth < kMaxDepth; ++depth) {
        if (sameObject(ctx, at, candidate))
            return true;
        at = pdf_dict_gets(ctx, pdf_resolve_indirect(ctx, at), "IRT");
    }
    return false;
}

void removeFromList(fz_context *ctx, pdf_obj *annots, pdf_obj *obj)
{
    // Runs from the end because a deletion shifts the later entries down. It does not stop at the
    // first match, so duplicate entries go too.
    for (int i = pdf_array_len(ctx, annots) - 1; i >= 0; --i)
        if (sameObject(ctx, pdf_array_get(ctx, annots, i), obj))
            pdf_array_delete(ctx, annots, i);
}

// Collects obj's replies and reviews, and theirs, into out (reads only).
void collectSubtree(fz_context *ctx, pdf_obj *annots, pdf_obj *obj, int depth, std::vector<pdf_obj *> *out)
{
    if (depth > kMaxDepth)
        return;
    // The first pass takes replies, the second reviews. Children follow their parent in out: if A
    // has reply B and B has review C, the result is B, C.
    for (int r = 0; r < 2; ++r)
        for (pdf_obj *child : answersOf(ctx, annots, obj, r == 1)) {
            out->push_back(child);
            collectSubtree(ctx, annots, child, depth + 1, out);
        }
}

// Puts an answer on the page under parent, then the replies it kept while
// it was not placed; may throw.
void place(fz_context *ctx, pdf_obj *page, pdf_obj *annots, pdf_obj *parent, pdf_obj *answer, int depth)
{
    // Tested before the first change, so a skipped answer keeps its old /IRT and stays out of the
    // array.
    if (depth > kMaxDepth || closesCycle(ctx, parent, answer))
        return;
    pdf_obj *dict = pdf_resolve_indirect(ctx, answer);
    pdf_dict_puts(ctx, dict, "IRT", parent);
    // Without /RT the annotation counts as a plain reply; a leftover Group value would make it
    // part of its parent instead.
    pdf_dict_dels(ctx, dict, "RT");
    pdf_dict_put(ctx, dict, PDF_NAME(P), page);
    if (!pdf_dict_get(ctx, dict, PDF_NAME(Rect))) {
        pdf_obj *rect = pdf_dict_get(ctx, pdf_resolve_indirect(ctx, parent), PDF_NAME(Rect));
        // A copy, so that parent and answer do not share one array and moving one leaves the other
        // alone.
        if (rect)
            pdf_dict_put_drop(ctx, dict, PDF_NAME(Rect), pdf_deep_copy_obj(ctx, rect));
    }
    // An answer that is already listed keeps its position and is not entered twice.
    if (!inArray(ctx, annots, answer))
        pdf_array_push(ctx, annots, answer);
    // Kept because deleting the key below may drop the last other reference to the list while it
    // is still being walked.
    pdf_obj *pending = pdf_keep_obj(ctx, pdf_dict_gets(ctx, dict, "QWReplies"));
    fz_try(ctx)
    {
        // Once placed, a reply's answers are found through /Annots, so the waiting list is removed
        // before its entries are placed.
        pdf_dict_dels(ctx, dict, "QWReplies");
        for (int i = 0, n = pdf_array_len(ctx, pending); i < n; ++i)
            place(ctx, page, annots, answer, pdf_array_get(ctx, pending, i), depth + 1);
    }
    fz_always(ctx) pdf_drop_obj(ctx, pending);
    fz_catch(ctx) fz_rethrow(ctx);
}

// Makes an answer that is not yet on a page: /IRT and /P are left for place(). A null state gives
// a reply, any other a review. The caller drops the returned reference.
pdf_obj *newTextAnnot(fz_context *ctx, pdf_document *doc, const char *state)
{
    pdf_obj *dict = pdf_new_dict(ctx, doc, 8);
    pdf_obj *ref = nullptr;
    fz_try(ctx)
    {
        pdf_dict_put(ctx, dict, PDF_NAME(Type), PDF_NAME(Annot));
        pdf_dict_put(ctx, dict, PDF_NAME(Subtype), PDF_NAME(Text));
        pdf_dict_put_int(ctx, dict, PDF_NAME(F), 28); // print, no zoom, no rotate
        pdf_obj *rect = pdf_dict_put_array(ctx, dict, PDF_NAME(Rect), 4);
        for (int i = 0; i < 4; ++i)
            pdf_array_push_int(ctx, rect, 0);
        if (state) {
            pdf_dict_puts_drop(ctx, dict, "State", pdf_new_name(ctx, state));
            // The model follows from the state: Marked and Unmarked belong to the Marked model,
            // while a state such as Accepted gets Review.
            pdf_dict_puts_drop(ctx, dict, "StateModel",
                               pdf_new_name(ctx, std::string_view(state) == "Marked" || std::string_view(state) == "Unmarked"
                                                     ? "Marked"
                                                     : "Review"));
        }
        ref = pdf_add_object(ctx, doc, dict);
    }
    fz_always(ctx) pdf_drop_obj(ctx, dict);
    fz_catch(ctx) fz_rethrow(ctx);
    return ref;
}

template <class Interface, class Handle>
Interface *handleOn(const DocHandlePtr &doc, pdf_obj *obj)
{
    // The handle has its own hold on the object, so callers may drop theirs afterwards.
    AnnotObjectPtr owner = keepAnnotObject(doc, obj);
    return owner ? new (std::nothrow) Handle(std::move(owner)) : nullptr;
}

template <class Interface, class Handle>
IPDFReadOnlyCollection<Interface *> *collectionOf(const DocHandlePtr &doc, const std::vector<pdf_obj *> &dicts)
{
    std::vector<Ref<Interface>> items;
    for (pdf_obj *d : dicts) {
        auto item = Ref<Interface>::adopt(handleOn<Interface, Handle>(doc, d));
        // All or nothing: the items made so far are released with the vector.
        if (!item)
            return nullptr;
        items.push_back(std::move(item));
    }
    return new (std::nothrow) RefFullCollection<Interface>(std::move(items));
}

} // namespace

std::vector<pdf_obj *> answersOf(fz_context *ctx, pdf_obj *annots, pdf_obj *parent, bool reviews)
{
    std::vector<pdf_obj *> out;
    for (int i = 0, n = pdf_array_len(ctx, annots); i < n; ++i) {
        pdf_obj *a = pdf_array_get(ctx, annots, i);
        pdf_obj *dict = pdf_resolve_indirect(ctx, a);
        if (!isReplyDict(ctx, dict) || isReviewDict(ctx, dict) != reviews)
            continue;
        // The cycle test leaves out an answer that is also an ancestor of parent. If A and B name
        // each other in /IRT, B is not listed under A, nor A under B, which keeps collectSubtree
        // from going round in circles.
        if (sameObject(ctx, pdf_dict_gets(ctx, dict, "IRT"), parent) && !closesCycle(ctx, parent, a))
            out.push_back(a);
    }
    return out;
}

IPDFReplyCollection *newReplyCollection(const DocHandlePtr &doc, const std::vector<pdf_obj *> &dicts)
{
    return collectionOf<IPDFReply, EngineReply>(doc, dicts);
}

IPDFReviewCollection *newReviewCollection(const DocHandlePtr &doc, const std::vector<pdf_obj *> &dicts)
{
    return collectionOf<IPDFReview, EngineReview>(doc, dicts);
}

bool replaceAnswers(fz_context *ctx, pdf_obj *page, pdf_obj *parent, const std::vector<pdf_obj *> &answers,
                    bool reviews)
{
    pdf_obj *pageDict = pdf_resolve_indirect(ctx, page);
    pdf_obj *annots = pdf_dict_get(ctx, pageDict, PDF_NAME(Annots));
    // Old answers leave /Annots (those not given again with their own
    // answers); the given ones come back in order at the end. What goes is
    // gathered first, so the edit itself runs on plain arrays.
    std::vector<pdf_obj *> leaving;
    if (pdf_is_array(ctx, annots)) {
        // With old answers R1, R2 and given R2, R3, both old ones leave the array, R1 together
        // with its own answers. R2 and R3 are then appended in that order, and the answers of R2
        // stay where they are.
        for (pdf_obj *old : answersOf(ctx, annots, parent, reviews)) {
            bool kept = false;
            for (pdf_obj *a : answers)
                kept = kept || sameObject(ctx, a, old);
            leaving.push_back(old);
            if (!kept)
                collectSubtree(ctx, annots, old, 0, &leaving);
        }
    }
    // Entries are kept while the array drops its own references.
    for (pdf_obj *&obj : leaving)
        obj = pdf_keep_obj(ctx, obj);
    pdf_obj *const *gone = leaving.data();
    const size_t goneCount = leaving.size();
    pdf_obj *const *given = answers.data();
    const size_t givenCount = answers.size();
    const bool ok = fzGuard(ctx, [&] {
        pdf_obj *list = pdf_dict_get(ctx, pageDict, PDF_NAME(Annots));
        // A page without /Annots gets the array here, with room for the given answers.
        if (!pdf_is_array(ctx, list))
            list = pdf_dict_put_array(ctx, pageDict, PDF_NAME(Annots), int(givenCount));
        for (size_t i = 0; i < goneCount; ++i)
            removeFromList(ctx, list, gone[i]);
        for (size_t i = 0; i < givenCount; ++i)
            place(ctx, page, list, parent, given[i], 0);
    });
    // Balances the keeps above whether or not the edit succeeded.
    for (pdf_obj *obj : leaving)
        pdf_drop_obj(ctx, obj);
    return ok;
}

namespace {
template <class Interface, class Objects>
bool objectsOf(fz_context *ctx, const DocHandlePtr &doc, IPDFReadOnlyCollection<Interface *> *list,
               std::vector<pdf_obj *> *out, Objects objectOf)
{
    // The pointers put in out are borrowed from the handles in list, so they are good only while
    // those live. After a false return, out may hold the entries accepted so far.
    out->clear();
    for (auto &item : collectElements(list)) {
        AnnotObject *obj = objectOf(item.get());
        // Three cases are refused: a handle of another implementation, an object of another
        // document, whose reference would mean something else here, and a direct object, which
        // /Annots and /IRT could not share by reference.
        if (!obj || obj->doc()->pdf() != doc->pdf() || !pdf_is_indirect(ctx, obj->object())) {
            setLastError(Result::InvalidArgument);
            return false;
        }
        out->push_back(obj->object());
    }
    return true;
}
} // namespace

bool replyObjects(fz_context *ctx, const DocHandlePtr &doc, IPDFReplyCollection *list, std::vector<pdf_obj *> *out)
{
    return objectsOf(ctx, doc, list, out, &EngineReply::objectOf);
}

bool reviewObjects(fz_context *ctx, const DocHandlePtr &doc, IPDFReviewCollection *list, std::vector<pdf_obj *> *out)
{
    return objectsOf(ctx, doc, list, out, &EngineReview::objectOf);
}

AnnotObject *EngineReply::objectOf(IPDFReply *reply)
{
    // A foreign implementation gives null, which objectsOf turns into InvalidArgument.
    auto *engine = dynamic_cast<EngineReply *>(reply);
    return engine ? engine->m_owner.get() : nullptr;
}

AnnotObject *EngineReview::objectOf(IPDFReview *review)
{
    auto *engine = dynamic_cast<EngineReview *>(review);
    return engine ? engine->m_owner.get() : nullptr;
}

IPDFReplyCollection *EngineReply::GetReplies()
{
    std::vector<pdf_obj *> dicts;
    ANNOT_LOCK_OR(m_owner, nullptr)
    pdf_obj *dict = m_owner->dict(ctx);
    pdf_obj *annots = pdf_dict_get(ctx, pdf_dict_get(ctx, dict, PDF_NAME(P)), PDF_NAME(Annots));
    // A reply on a page finds its answers in /Annots. Before that, or when /P is missing, the
    // answers are those waiting in /QWReplies.
    if (inArray(ctx, annots, m_owner->object())) {
        dicts = answersOf(ctx, annots, m_owner->object(), false);
    } else {
        pdf_obj *pending = pdf_dict_gets(ctx, dict, "QWReplies");
        for (int i = 0, n = pdf_array_len(ctx, pending); i < n; ++i)
            if (!closesCycle(ctx, m_owner->object(), pdf_array_get(ctx, pending, i)))
                dicts.push_back(pdf_array_get(ctx, pending, i));
    }
    return newReplyCollection(m_owner->doc(), dicts);
}

bool EngineReply::SetReplies(IPDFReplyCollection *replies)
{
    ANNOT_LOCK_OR(m_owner, false)
    std::vector<pdf_obj *> given;
    if (!pdf_is_indirect(ctx, m_owner->object()) || !replyObjects(ctx, m_owner->doc(), replies, &given))
        return false;
    pdf_obj *self = m_owner->object();
    // Checked for the whole list before anything is written. place() would silently skip such a
    // reply, whereas here the caller gets an error.
    for (pdf_obj *g : given)
        if (closesCycle(ctx, self, g)) {
            setLastError(Result::InvalidArgument);
            return false;
        }
    pdf_obj *dict = m_owner->dict(ctx);
    pdf_obj *page = pdf_dict_get(ctx, dict, PDF_NAME(P));
    if (inArray(ctx, pdf_dict_get(ctx, page, PDF_NAME(Annots)), self))
        return replaceAnswers(ctx, page, self, given, false);
    pdf_document *doc = m_owner->doc()->pdf();
    const std::vector<pdf_obj *> *list = &given;
    return fzGuard(ctx, [&] {
        pdf_obj *pending = pdf_new_array(ctx, doc, int(list->size()));
        // The dictionary takes over the new array before it is filled, so a throw in the loop does
        // not leak it. An earlier waiting list is replaced.
        pdf_dict_puts_drop(ctx, dict, "QWReplies", pending);
        for (pdf_obj *g : *list) {
            pdf_array_push(ctx, pending, g);
            // Setting /IRT already now lets closesCycle walk up from replies that are not on a
            // page yet.
            pdf_dict_puts(ctx, pdf_resolve_indirect(ctx, g), "IRT", self);
        }
    });
}

IPDFReply *EngineReply::Clone()
{
    auto annot = Ref<IPDFAnnot>::adopt(GetAnnot());
    auto copy = Ref<IPDFAnnot>::adopt(annot ? annot->Clone() : nullptr);
    AnnotObject *obj = copy ? EngineAnnot::objectOf(copy.get()) : nullptr;
    if (!obj)
        return nullptr;
    // The waiting replies name the original in /IRT, so the copy must not carry them; it starts
    // without /QWReplies.
    ANNOT_LOCK_OR(m_owner, nullptr)
    removeKey(ctx, obj->dict(ctx), "QWReplies");
    return handleOn<IPDFReply, EngineReply>(m_owner->doc(), obj->object());
}

uint32_t EngineReview::GetReviewKind()
{
    ANNOT_LOCK_OR(m_owner, 0)
    return reviewStateCode(ctx, m_owner->dict(ctx));
}

IPDFReview *EngineReview::Clone()
{
    auto annot = Ref<IPDFAnnot>::adopt(new (std::nothrow) EngineAnnot(m_owner));
    auto copy = Ref<IPDFAnnot>::adopt(annot ? annot->Clone() : nullptr);
    AnnotObject *obj = copy ? EngineAnnot::objectOf(copy.get()) : nullptr;
    if (!obj)
        return nullptr;
    // No key is removed as in EngineReply::Clone, because waiting answers are stored by
    // EngineReply::SetReplies, on replies.
    return handleOn<IPDFReview, EngineReview>(m_owner->doc(), obj->object());
}

template <class Interface, class Handle>
Interface *EngineReviewFactory::newAnswer(const char *state)
{
    AnnotLock locked = m_doc->lockAlive();
    fz_context *ctx = locked.ctx;
    // No context means the document could not be locked, and nothing has been created yet.
    if (!ctx)
        return nullptr;
    pdf_document *doc = m_doc->pdf();
    pdf_obj *ref = nullptr;
    fz_var(ref);
    if (!fzGuard(ctx, [&] { ref = newTextAnnot(ctx, doc, state); }))
        return nullptr;
    Interface *answer = handleOn<Interface, Handle>(m_doc, ref);
    // The local reference goes whether or not a handle was made.
    pdf_drop_obj(ctx, ref);
    return answer;
}

IPDFReply *EngineReviewFactory::NewReply() { return newAnswer<IPDFReply, EngineReply>(nullptr); }

IPDFReview *EngineReviewFactory::NewReview(uint32_t state)
{
    const char *name = reviewStateName(state);
    // A state code without a name is refused here, so a null name cannot reach newAnswer, where it
    // would produce a reply.
    if (!name) {
        setLastError(Result::InvalidArgument);
        return nullptr;
    }
    return newAnswer<IPDFReview, EngineReview>(name);
}

} // namespace nsVellum::engine
