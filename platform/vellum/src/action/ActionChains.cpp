// Action chains: reading one from its /Next entries and linking a list of
// actions into one.

#include "action/EngineAction.h"

#include "action/EngineCollections.h"
#include "core/EngineContext.h"

#include <algorithm>
#include <new>
#include <vector>

namespace nsVellum::engine {

// Walks the /Next tree with an explicit stack. Taking the last entry each time and pushing arrays
// backwards gives the run order: for A with /Next [B C] and B with /Next D, the result is A, B, D,
// C. It takes no lock itself, so the caller must hold the document's.
IPDFActionList *newActionList(const DocHandlePtr &doc, pdf_obj *first)
{
    // The containers grow outside the MuPDF guards: an allocation failure
    // must not throw through fz_try.
    fz_context *ctx = threadContext();
    std::vector<pdf_obj *> chain;
    std::vector<pdf_obj *> seen;
    std::vector<pdf_obj *> pending{first};
    bool ok = true;
    while (ok && !pending.empty()) {
        pdf_obj *obj = pending.back();
        pending.pop_back();
        pdf_obj *d = nullptr;
        pdf_obj *next = nullptr;
        int count = 0;
        ok = fzGuard(ctx, [&] {
            d = pdf_resolve_indirect(ctx, obj);
            if (!pdf_is_dict(ctx, d)) {
                d = nullptr;
                return;
            }
            // Next: one action or an array run in order; depth first.
            next = pdf_dict_get(ctx, d, PDF_NAME(Next));
            // -1 marks a single entry, 0 nothing to follow, and a positive count the length of an
            // array.
            count = pdf_is_array(ctx, next) ? pdf_array_len(ctx, next) : next ? -1 : 0;
        });
        // Comparing resolved dictionaries stops cycles even when an action is reached through
        // different references. Nothing more is added once seen holds over 1000 dictionaries.
        if (!ok || !d || seen.size() > 1000 || std::find(seen.begin(), seen.end(), d) != seen.end())
            continue;
        seen.push_back(d);
        chain.push_back(nullptr);
        fzGuard(ctx, [&] { chain.back() = pdf_keep_obj(ctx, obj); });
        if (count < 0)
            pending.push_back(next);
        // Backwards, because the stack gives back the last entry pushed first.
        for (int i = count - 1; ok && i >= 0; --i) {
            pdf_obj *e = nullptr;
            ok = fzGuard(ctx, [&] { e = pdf_array_get(ctx, next, i); });
            pending.push_back(e);
        }
    }
    std::vector<Ref<IPDFAction>> actions;
    if (ok) {
        for (pdf_obj *obj : chain)
            actions.push_back(Ref<IPDFAction>::adopt(newActionFor(doc, ctx, obj)));
    }
    // Runs after a failure too, to release what was collected; the action objects hold references
    // of their own.
    for (pdf_obj *obj : chain)
        pdf_drop_obj(ctx, obj);
    if (!ok || actions.empty())
        return nullptr;
    return new (std::nothrow) EngineActionList(std::move(actions));
}

// The cores are borrowed from the action objects, so these must stay alive until the chain is
// linked. An action without an engine core or from another document clears valid, and the caller
// must then link nothing. A core listed twice keeps its first place: A, B, A gives A, B.
ActionCores actionCores(const DocHandlePtr &doc, IPDFActionList *list)
{
    ActionCores result;
    for (const auto &action : collectElements(list)) {
        ActionCore *core = actionCoreOf(action.get());
        if (!core || core->doc()->pdf() != doc->pdf()) {
            result.valid = false;
            continue;
        }
        bool dup = false;
        for (ActionCore *c : result.cores)
            dup = dup || c == core;
        if (!dup)
            result.cores.push_back(core);
    }
    return result;
}

namespace {

// References to object num in obj's own structure (indirect objects are not
// followed). Plain C: runs inside fz_try.
int referencesTo(fz_context *ctx, pdf_obj *obj, int num, int depth)
{
    if (!obj || depth > 32)
        return 0;
    if (pdf_is_indirect(ctx, obj))
        return pdf_to_num(ctx, obj) == num ? 1 : 0;
    int n = 0;
    if (pdf_is_array(ctx, obj)) {
        // Stops at the first hit, so the result is 0 or 1.
        for (int i = 0, len = pdf_array_len(ctx, obj); i < len && !n; ++i)
            n += referencesTo(ctx, pdf_array_get(ctx, obj, i), num, depth + 1);
    } else if (pdf_is_dict(ctx, obj)) {
        for (int i = 0, len = pdf_dict_len(ctx, obj); i < len && !n; ++i)
            n += referencesTo(ctx, pdf_dict_get_val(ctx, obj, i), num, depth + 1);
    }
    return n;
}

// A resolved dictionary is no longer a reference, so the number of the object that holds it is
// used instead.
int objectNumber(fz_context *ctx, pdf_obj *obj)
{
    return pdf_is_indirect(ctx, obj) ? pdf_to_num(ctx, obj) : pdf_obj_parent_num(ctx, obj);
}

// Whether an object other than the owner, the action and the chain's
// actions refers to action num.
bool actionIsShared(fz_context *ctx, pdf_document *doc, int num, int ownerNum, const ActionCores &cores)
{
    // Searches the whole cross-reference table, so the cost grows with the document. An ownerNum
    // of 0 matches no k.
    const int len = pdf_xref_len(ctx, doc);
    for (int k = 1; k < len; ++k) {
        bool skip = k == num || k == ownerNum;
        for (ActionCore *core : cores.cores)
            skip = skip || objectNumber(ctx, core->dict(ctx)) == k;
        if (skip)
            continue;
        pdf_obj *ref = nullptr;
        int found = 0;
        fz_var(found);
        fz_var(ref);
        fz_try(ctx)
        {
            ref = pdf_new_indirect(ctx, doc, k, 0);
            found = referencesTo(ctx, pdf_resolve_indirect(ctx, ref), num, 0);
        }
        fz_always(ctx) { pdf_drop_obj(ctx, ref); }
        fz_catch(ctx) { found = 0; } // an unreadable object refers to nothing
        if (found)
            return true;
    }
    return false;
}

} // namespace

pdf_obj *linkActionChain(fz_context *ctx, const ActionCores &cores, pdf_obj *owner)
{
    const size_t n = cores.cores.size();
    const int ownerNum = owner ? objectNumber(ctx, owner) : 0;
    // Last to first, so that each action sees the final reference of the next.
    for (size_t i = n; i-- > 0;) {
        ActionCore *core = cores.cores[i];
        pdf_obj *ref = core->indirectRef(ctx);
        pdf_obj *current = pdf_dict_get(ctx, core->dict(ctx), PDF_NAME(Next));
        // 0 means that this action ends the chain. If B, the last of A and B, was just copied from
        // object 11 to object 20, A wants 20 while its /Next still says 11, so A changes as well.
        const int wanted = i + 1 < n ? pdf_to_num(ctx, cores.cores[i + 1]->indirectRef(ctx)) : 0;
        const bool changes = wanted ? !(pdf_is_indirect(ctx, current) && pdf_to_num(ctx, current) == wanted)
                                    : current != nullptr;
        // The search comes second in the test because it is costly; an action whose link stays as
        // it is never needs a copy.
        if (!changes || !actionIsShared(ctx, core->doc()->pdf(), pdf_to_num(ctx, ref), ownerNum, cores))
            continue;
        pdf_obj *copy = pdf_copy_dict(ctx, core->dict(ctx));
        pdf_obj *copyRef = nullptr;
        fz_var(copyRef);
        fz_try(ctx)
        {
            copyRef = pdf_add_object(ctx, core->doc()->pdf(), copy);
            core->rebind(ctx, copyRef);
        }
        fz_always(ctx)
        {
            pdf_drop_obj(ctx, copyRef);
            pdf_drop_obj(ctx, copy);
        }
        fz_catch(ctx) { fz_rethrow(ctx); }
    }
    pdf_obj *first = nullptr;
    pdf_obj *previous = nullptr;
    // Writes the links only after the copying pass, when each core is bound to its final
    // dictionary.
    for (ActionCore *core : cores.cores) {
        pdf_obj *ref = core->indirectRef(ctx);
        if (previous)
            pdf_dict_put(ctx, previous, PDF_NAME(Next), ref);
        else
            first = ref;
        previous = core->dict(ctx);
    }
    // The last action may still lead on to its former successor; without this the chain would run
    // past the end of the list.
    if (previous)
        pdf_dict_del(ctx, previous, PDF_NAME(Next));
    return first;
}

} // namespace nsVellum::engine
