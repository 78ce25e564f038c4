/*
 * Copies an annotation dictionary with a recursive walk that starts in copyAnnotDict. copyValue
 * rebuilds dictionaries and arrays and passes references to copyIndirect, which gives each source
 * object one number in the target, keeps or replaces references to places, and calls copyValue for
 * the rest. Into another document, a subtree that needsOwnWalk finds free of places and page
 * indexes is left to MuPDF's graft map. CopyState carries the shared tables, which copyAnnotDict
 * allocates and frees.
 */
#include "AnnotCopy.h"

#include <cstring>
#include <iterator>

namespace nsVellum::engine {
namespace {

// Deeper than any real annotation; a chain this long is refused, not walked.
constexpr int kMaxDepth = 400;

// Applied to the annotation's own keys; the same keys deeper inside are copied like others.
const char *const kLeftOut[] = {"P", "Popup", "IRT", "RT", "Parent", "NM", "StructParent", "QWReplies"};
const char *const kPlaceTypes[] = {"Page", "Pages", "Catalog", "Annot", "StructElem", "StructTreeRoot"};
const char *const kDestViews[] = {"XYZ", "Fit", "FitH", "FitV", "FitR", "FitB", "FitBH", "FitBV"};

// Both tables are indexed by source object number and start zeroed, so numbers must be checked
// against srcLen before use.
struct CopyState {
    pdf_document *src = nullptr;
    pdf_document *dst = nullptr;
    int srcLen = 0;
    int *copied = nullptr; // source object number -> target object number, 0 before
    int *seen = nullptr; // the scan that visited an object last
    // Raised before each scan, so marks of earlier scans in seen go stale without clearing the
    // table.
    int scan = 0;
    pdf_graft_map *graft = nullptr; // into another document only
    int dstPages = 0;
};

bool nameIn(fz_context *ctx, pdf_obj *name, const char *const *names, size_t count)
{
    if (!pdf_is_name(ctx, name))
        return false;
    const char *s = pdf_to_name(ctx, name);
    for (size_t i = 0; i < count; ++i)
        if (std::strcmp(s, names[i]) == 0)
            return true;
    return false;
}

// A dictionary that stands for a place in its document rather than content.
bool isPlace(fz_context *ctx, pdf_obj *obj)
{
    pdf_obj *dict = pdf_resolve_indirect(ctx, obj);
    if (!pdf_is_dict(ctx, dict))
        return false;
    if (nameIn(ctx, pdf_dict_get(ctx, dict, PDF_NAME(Type)), kPlaceTypes, std::size(kPlaceTypes)))
        return true;
    // Form fields often carry no /Type, so /FT gives them away.
    if (pdf_dict_get(ctx, dict, PDF_NAME(FT)))
        return true;
    // An annotation that lacks /Type; forms carry /BBox, not /Rect.
    return pdf_is_name(ctx, pdf_dict_get(ctx, dict, PDF_NAME(Subtype)))
           && pdf_is_array(ctx, pdf_dict_get(ctx, dict, PDF_NAME(Rect)));
}

// [n /XYZ ...]: a destination naming its page by index.
bool isIndexDestination(fz_context *ctx, pdf_obj *array)
{
    return pdf_array_len(ctx, array) >= 2 && pdf_is_int(ctx, pdf_array_get(ctx, array, 0))
           && nameIn(ctx, pdf_array_get(ctx, array, 1), kDestViews, std::size(kDestViews));
}

// Whether grafting obj as it is would take a place along, or keep a page index
// that this copy turns back into a page.
bool needsOwnWalk(fz_context *ctx, CopyState *st, pdf_obj *obj, int depth)
{
    // Answering true hands the object to the own walk, where copyValue throws at the same limit.
    if (depth > kMaxDepth)
        return true;
    if (pdf_is_indirect(ctx, obj)) {
        const int num = pdf_to_num(ctx, obj);
        // An object met before in this scan adds nothing new: had it held a place, the scan would
        // have ended there. This also stops reference loops.
        if (num <= 0 || num >= st->srcLen || st->seen[num] == st->scan)
            return false;
        st->seen[num] = st->scan;
        // Grafting a page would follow its links through the page tree and bring other pages
        // along.
        if (isPlace(ctx, obj))
            return true;
        obj = pdf_resolve_indirect(ctx, obj);
    }
    if (pdf_is_dict(ctx, obj)) {
        for (int i = 0, n = pdf_dict_len(ctx, obj); i < n; ++i)
            if (needsOwnWalk(ctx, st, pdf_dict_get_val(ctx, obj, i), depth + 1))
                return true;
    } else if (pdf_is_array(ctx, obj)) {
        if (isIndexDestination(ctx, obj))
            return true;
        for (int i = 0, n = pdf_array_len(ctx, obj); i < n; ++i)
            if (needsOwnWalk(ctx, st, pdf_array_get(ctx, obj, i), depth + 1))
                return true;
    }
    return false;
}

pdf_obj *copyValue(fz_context *ctx, CopyState *st, pdf_obj *obj, int depth);

// A place named by the copied object (kept reference).
pdf_obj *placeInTarget(fz_context *ctx, CopyState *st, pdf_obj *ref)
{
    // Object numbers mean the same here, so the reference itself is kept.
    if (st->src == st->dst)
        return pdf_keep_obj(ctx, ref);
    pdf_obj *type = pdf_dict_get(ctx, pdf_resolve_indirect(ctx, ref), PDF_NAME(Type));
    if (!pdf_name_eq(ctx, type, PDF_NAME(Page)))
        return PDF_NULL;
    const int index = pdf_lookup_page_number(ctx, st->src, ref);
    // With three target pages, source index 1 becomes the target's second page object, while index
    // 5 stays the number 5. The page object is borrowed from the document, hence the keep.
    if (index >= 0 && index < st->dstPages)
        return pdf_keep_obj(ctx, pdf_lookup_page_obj(ctx, st->dst, index));
    return index >= 0 ? pdf_new_int(ctx, index) : PDF_NULL;
}

// The order of the checks matters. The copied table comes before isPlace, because the annotation
// being copied is itself a place and references to it must lead to the copy.
pdf_obj *copyIndirect(fz_context *ctx, CopyState *st, pdf_obj *ref, int depth)
{
    const int num = pdf_to_num(ctx, ref);
    if (num <= 0 || num >= st->srcLen)
        return PDF_NULL;
    // Objects shared by several references, such as a font used by two forms, stay shared within
    // the copy.
    if (st->copied[num])
        return pdf_new_indirect(ctx, st->dst, st->copied[num], 0);
    if (isPlace(ctx, ref))
        return placeInTarget(ctx, st, ref);
    if (st->graft) {
        // A new scan number is needed here; with the old one, objects seen earlier would count as
        // visited and their places would be missed.
        ++st->scan;
        if (!needsOwnWalk(ctx, st, ref, depth))
            return pdf_graft_mapped_object(ctx, st->graft, ref);
    }
    const int made = pdf_create_object(ctx, st->dst);
    // Recorded before the contents are walked, so a loop ends: if 12 refers to 15 and 15 back to
    // 12, the second visit to 12 finds its new number.
    st->copied[num] = made;
    pdf_obj *value = copyValue(ctx, st, pdf_resolve_indirect(ctx, ref), depth + 1);
    fz_try(ctx) pdf_update_object(ctx, st->dst, made, value);
    // The target document holds its own reference after the update, so this one is dropped on
    // success and on error.
    fz_always(ctx) pdf_drop_obj(ctx, value);
    fz_catch(ctx) fz_rethrow(ctx);
    pdf_obj *out = pdf_new_indirect(ctx, st->dst, made, 0);
    if (pdf_is_stream(ctx, ref)) {
        fz_buffer *data = nullptr;
        fz_var(data);
        fz_try(ctx)
        {
            // The data is taken still encoded and stored with the compressed flag set, so it goes
            // on matching the /Filter copied with the dictionary.
            data = pdf_load_raw_stream_number(ctx, st->src, num);
            pdf_update_stream(ctx, st->dst, out, data, 1);
        }
        fz_always(ctx) fz_drop_buffer(ctx, data);
        fz_catch(ctx)
        {
            pdf_drop_obj(ctx, out);
            fz_rethrow(ctx);
        }
    }
    return out;
}

// Returns a reference the caller must drop. Dictionaries and arrays are made new, while numbers,
// names and strings are kept rather than duplicated.
pdf_obj *copyValue(fz_context *ctx, CopyState *st, pdf_obj *obj, int depth)
{
    if (depth > kMaxDepth)
        fz_throw(ctx, FZ_ERROR_GENERIC, "annotation nested too deeply to copy");
    if (pdf_is_indirect(ctx, obj))
        return copyIndirect(ctx, st, obj, depth);
    if (pdf_is_dict(ctx, obj)) {
        const int n = pdf_dict_len(ctx, obj);
        pdf_obj *out = pdf_new_dict(ctx, st->dst, n);
        fz_try(ctx)
        {
            // pdf_dict_put_drop takes over the value's reference, so out is the one thing left to
            // drop when a nested copy throws.
            for (int i = 0; i < n; ++i)
                pdf_dict_put_drop(ctx, out, pdf_dict_get_key(ctx, obj, i),
                                  copyValue(ctx, st, pdf_dict_get_val(ctx, obj, i), depth + 1));
        }
        fz_catch(ctx)
        {
            pdf_drop_obj(ctx, out);
            fz_rethrow(ctx);
        }
        return out;
    }
    if (pdf_is_array(ctx, obj)) {
        const int n = pdf_array_len(ctx, obj);
        // A page index of another document's destination becomes this one's page.
        bool toPage = st->src != st->dst && isIndexDestination(ctx, obj)
                      && pdf_to_int(ctx, pdf_array_get(ctx, obj, 0)) >= 0
                      && pdf_to_int(ctx, pdf_array_get(ctx, obj, 0)) < st->dstPages;
        fz_var(toPage);
        pdf_obj *out = pdf_new_array(ctx, st->dst, n);
        fz_try(ctx)
        {
            for (int i = 0; i < n; ++i) {
                pdf_obj *item = pdf_array_get(ctx, obj, i);
                // With at least three target pages, [2 /Fit] gets the page object of index 2 as
                // its first item; with two pages the number 2 is copied as it stands.
                pdf_array_push_drop(ctx, out,
                                    i == 0 && toPage
                                        ? pdf_keep_obj(ctx, pdf_lookup_page_obj(ctx, st->dst, pdf_to_int(ctx, item)))
                                        : copyValue(ctx, st, item, depth + 1));
            }
        }
        fz_catch(ctx)
        {
            pdf_drop_obj(ctx, out);
            fz_rethrow(ctx);
        }
        return out;
    }
    return pdf_keep_obj(ctx, obj);
}

bool leftOut(fz_context *ctx, pdf_obj *key)
{
    return nameIn(ctx, key, kLeftOut, std::size(kLeftOut));
}

} // namespace

pdf_obj *copyAnnotDict(fz_context *ctx, pdf_obj *source, pdf_document *sourceDoc, pdf_document *target)
{
    CopyState st;
    st.src = sourceDoc;
    st.dst = target;
    pdf_obj *dict = pdf_resolve_indirect(ctx, source);
    pdf_obj *top = nullptr;
    pdf_obj *ref = nullptr;
    // Assigned inside fz_try and read after a possible longjmp, so these must not live in
    // registers alone.
    fz_var(st);
    fz_var(top);
    fz_var(ref);
    fz_try(ctx)
    {
        if (!pdf_is_dict(ctx, dict))
            fz_throw(ctx, FZ_ERROR_GENERIC, "no annotation dictionary to copy");
        st.srcLen = pdf_xref_len(ctx, sourceDoc);
        // The extra element keeps the request above zero bytes. Zeroed memory means "not copied
        // yet" in one table and "no scan yet" in the other, as scans count from 1.
        st.copied = static_cast<int *>(fz_calloc(ctx, size_t(st.srcLen) + 1, sizeof(int)));
        st.seen = static_cast<int *>(fz_calloc(ctx, size_t(st.srcLen) + 1, sizeof(int)));
        if (target != sourceDoc) {
            st.graft = pdf_new_graft_map(ctx, target);
            st.dstPages = pdf_count_pages(ctx, target);
        }
        const int made = pdf_create_object(ctx, target);
        // What names the annotation itself names the copy.
        const int own = pdf_is_indirect(ctx, source) ? pdf_to_num(ctx, source) : 0;
        // Must come before the entries are copied. A direct annotation has no number, so nothing
        // can refer to it.
        if (own > 0 && own < st.srcLen)
            st.copied[own] = made;
        top = pdf_new_dict(ctx, target, pdf_dict_len(ctx, dict));
        for (int i = 0, n = pdf_dict_len(ctx, dict); i < n; ++i) {
            pdf_obj *key = pdf_dict_get_key(ctx, dict, i);
            if (!leftOut(ctx, key))
                pdf_dict_put_drop(ctx, top, key, copyValue(ctx, &st, pdf_dict_get_val(ctx, dict, i), 1));
        }
        pdf_update_object(ctx, target, made, top);
        ref = pdf_new_indirect(ctx, target, made, 0);
    }
    fz_always(ctx)
    {
        // Runs on both paths. The document keeps the dictionary stored under its number, so the
        // local reference goes even on success; ref is what the caller receives.
        pdf_drop_obj(ctx, top);
        pdf_drop_graft_map(ctx, st.graft);
        fz_free(ctx, st.copied);
        fz_free(ctx, st.seen);
    }
    fz_catch(ctx) fz_rethrow(ctx);
    return ref;
}

} // namespace nsVellum::engine
