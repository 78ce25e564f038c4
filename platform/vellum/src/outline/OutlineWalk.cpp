/*
 * Finds where an item sits in the outline, reading downwards from /First along /Next. findPath
 * searches the whole tree depth first and records the chain of ancestors; pathHolds cheaply
 * rechecks such a chain, one sibling run for each level. Both accept an entry only if itemNumber
 * gives it a number, so a direct or non-dictionary entry ends a run.
 */
#include "outline/OutlineWalk.h"

namespace nsVellum::engine::outline {

pdf_obj *nodeOf(fz_context *ctx, pdf_document *doc, pdf_obj *root, int num)
{
    if (num == 0)
        return pdf_resolve_indirect(ctx, root);
    pdf_obj *ref = pdf_new_indirect(ctx, doc, num, 0);
    pdf_obj *dict = pdf_resolve_indirect(ctx, ref);
    pdf_drop_obj(ctx, ref);
    return dict;
}

int itemNumber(fz_context *ctx, pdf_obj *ref)
{
    return pdf_is_indirect(ctx, ref) && pdf_is_dict(ctx, ref) ? pdf_to_num(ctx, ref) : 0;
}

// For a run of items 5, 8, 9 this answers 5 for item 8, 0 for item 5 and -1 for item 7.
int previousInRun(fz_context *ctx, pdf_document *doc, pdf_obj *root, int node, int item)
{
    int previous = 0;
    pdf_obj *at = pdf_dict_get(ctx, nodeOf(ctx, doc, root, node), PDF_NAME(First));
    // A run that loops without the item ends after kMaxSiblings steps.
    for (int steps = 0; steps < kMaxSiblings; ++steps) {
        const int num = itemNumber(ctx, at);
        if (!num)
            return -1;
        if (num == item)
            return previous;
        previous = num;
        at = pdf_dict_get(ctx, at, PDF_NAME(Next));
    }
    return -1;
}

bool runHolds(fz_context *ctx, pdf_document *doc, pdf_obj *root, int node, int item)
{
    return previousInRun(ctx, doc, root, node, item) >= 0;
}

bool pathHolds(fz_context *ctx, pdf_document *doc, pdf_obj *root, const int *path, int count, int item)
{
    if (count < 1 || path[0] != 0)
        return false;
    // Path {0, 12} with item 30 holds if 12 is in the root's run and 30 is in the run of 12.
    for (int i = 0; i < count; ++i)
        if (!runHolds(ctx, doc, root, path[i], i + 1 < count ? path[i + 1] : item))
            return false;
    return true;
}

int findPath(fz_context *ctx, pdf_document *doc, pdf_obj *root, int item, int *path)
{
    root = pdf_resolve_indirect(ctx, root);
    if (!pdf_is_dict(ctx, root) || item <= 0)
        return 0;
    const int len = pdf_xref_len(ctx, doc);
    // One flag per object number: an item is entered once, so looping links cannot keep the walk
    // going.
    unsigned char *seen = static_cast<unsigned char *>(fz_calloc(ctx, size_t(len > 0 ? len : 1), 1));
    // at[d]: the entry of path[d]'s run being looked at.
    pdf_obj *at[kMaxDepth];
    int found = 0;
    fz_var(found);
    fz_try(ctx)
    {
        int depth = 0;
        path[0] = 0;
        at[0] = pdf_dict_get(ctx, root, PDF_NAME(First));
        while (depth >= 0) {
            const int num = itemNumber(ctx, at[depth]);
            if (!num || num >= len || seen[num]) {
                // The run ends (or loops back): on with the parent's run.
                if (--depth >= 0)
                    at[depth] = pdf_dict_get(ctx, at[depth], PDF_NAME(Next));
                continue;
            }
            seen[num] = 1;
            if (num == item) {
                found = depth + 1;
                break;
            }
            pdf_obj *first = pdf_dict_get(ctx, at[depth], PDF_NAME(First));
            // Children below the depth limit are skipped, which keeps path and at within kMaxDepth
            // entries.
            if (depth + 1 < kMaxDepth && itemNumber(ctx, first)) {
                path[++depth] = num;
                at[depth] = first;
            } else {
                at[depth] = pdf_dict_get(ctx, at[depth], PDF_NAME(Next));
            }
        }
    }
    fz_always(ctx) fz_free(ctx, seen);
    fz_catch(ctx) fz_rethrow(ctx);
    return found;
}

} // namespace nsVellum::engine::outline
