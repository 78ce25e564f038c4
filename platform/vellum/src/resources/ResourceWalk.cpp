/*
 * Gathers the object numbers of fonts and XObjects reachable from pages, and separately scans the
 * cross-reference table for objects that a callback accepts. Page resources and annotation
 * appearances feed two walkers that call each other to descend through forms and Type3 fonts. They
 * share one visited set and pass a depth count down. The results are sets, so a resource used in
 * several places is listed once.
 */
#include "ResourceWalk.h"

#include "core/EngineContext.h"

namespace nsVellum::engine {
namespace {

void walkResources(fz_context *ctx, pdf_obj *res, UsedResources *used, std::set<int> *visited, int depth);

void walkXObject(fz_context *ctx, pdf_obj *xobj, UsedResources *used, std::set<int> *visited, int depth)
{
    if (!pdf_is_indirect(ctx, xobj))
        return;
    const int num = pdf_to_num(ctx, xobj);
    // The visited set ends cycles, such as a form whose resources name the form itself.
    if (!visited->insert(num).second || depth > 32)
        return;
    used->xobjects.insert(num);
    // /Mask may also be an array of colour key ranges, which is no object to list, so only
    // indirect streams count.
    for (pdf_obj *mask : {pdf_dict_get(ctx, xobj, PDF_NAME(SMask)), pdf_dict_get(ctx, xobj, PDF_NAME(Mask))}) {
        if (pdf_is_indirect(ctx, mask) && pdf_is_stream(ctx, mask))
            used->xobjects.insert(pdf_to_num(ctx, mask));
    }
    if (pdf_name_eq(ctx, pdf_dict_get(ctx, xobj, PDF_NAME(Subtype)), PDF_NAME(Form)))
        walkResources(ctx, pdf_dict_get(ctx, xobj, PDF_NAME(Resources)), used, visited, depth + 1);
}

void walkResources(fz_context *ctx, pdf_obj *res, UsedResources *used, std::set<int> *visited, int depth)
{
    // Fonts do not enter the visited set, so this depth limit is what ends a Type3 font whose
    // resources lead back to itself.
    if (!pdf_is_dict(ctx, res) || depth > 32)
        return;
    pdf_obj *fonts = pdf_dict_get(ctx, res, PDF_NAME(Font));
    for (int i = 0, n = pdf_dict_len(ctx, fonts); i < n; ++i) {
        pdf_obj *font = pdf_dict_get_val(ctx, fonts, i);
        if (pdf_is_indirect(ctx, font))
            used->fonts.insert(pdf_to_num(ctx, font));
        // Type3 glyphs have resources of their own.
        walkResources(ctx, pdf_dict_get(ctx, font, PDF_NAME(Resources)), used, visited, depth + 1);
    }
    pdf_obj *xobjects = pdf_dict_get(ctx, res, PDF_NAME(XObject));
    for (int i = 0, n = pdf_dict_len(ctx, xobjects); i < n; ++i)
        walkXObject(ctx, pdf_dict_get_val(ctx, xobjects, i), used, visited, depth);
}

// An appearance entry is either a stream or a dictionary of streams keyed by state, such as /Off
// and /Yes. Anything else has dictionary length 0 and adds nothing.
void walkAppearance(fz_context *ctx, pdf_obj *ap, UsedResources *used, std::set<int> *visited)
{
    if (pdf_is_stream(ctx, ap)) {
        walkXObject(ctx, ap, used, visited, 0);
        return;
    }
    for (int i = 0, n = pdf_dict_len(ctx, ap); i < n; ++i)
        walkAppearance(ctx, pdf_dict_get_val(ctx, ap, i), used, visited);
}

} // namespace

void collectUsedResources(fz_context *ctx, pdf_document *doc, UsedResources *used)
{
    // Shared by the whole document, so a form used on many pages is walked once.
    std::set<int> visited;
    const int count = pdf_count_pages(ctx, doc);
    for (int i = 0; i < count; ++i) {
        pdf_obj *page = pdf_lookup_page_obj(ctx, doc, i);
        walkResources(ctx, pdf_dict_get_inheritable(ctx, page, PDF_NAME(Resources)), used, &visited, 0);
        pdf_obj *annots = pdf_dict_get(ctx, page, PDF_NAME(Annots));
        for (int k = 0, n = pdf_array_len(ctx, annots); k < n; ++k) {
            pdf_obj *ap = pdf_dict_get(ctx, pdf_array_get(ctx, annots, k), PDF_NAME(AP));
            for (int j = 0, m = pdf_dict_len(ctx, ap); j < m; ++j)
                walkAppearance(ctx, pdf_dict_get_val(ctx, ap, j), used, &visited);
        }
    }
}

std::set<int> findObjects(fz_context *ctx, pdf_document *doc, const std::function<bool(pdf_obj *)> &accept)
{
    std::set<int> found;
    const int len = pdf_xref_len(ctx, doc);
    // Object 0 heads the free list and is never a real object.
    for (int num = 1; num < len; ++num) {
        // An indirect reference: whether an object is a stream is known
        // only through its cross-reference entry.
        pdf_obj *obj = nullptr;
        // Assigned inside fz_try and read after a possible longjmp, so the compiler must not keep
        // it in a register.
        fz_var(obj);
        fz_try(ctx)
        {
            obj = pdf_new_indirect(ctx, doc, num, 0);
            if (!pdf_resolve_indirect(ctx, obj)) {
                pdf_drop_obj(ctx, obj);
                obj = nullptr;
            }
        }
        fz_catch(ctx)
        {
            pdf_drop_obj(ctx, obj);
            obj = nullptr;
        }
        const bool take = obj && accept(obj);
        pdf_drop_obj(ctx, obj);
        if (take)
            found.insert(num);
    }
    return found;
}

} // namespace nsVellum::engine
