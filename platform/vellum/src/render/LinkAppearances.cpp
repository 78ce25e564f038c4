/*
 * Draws the normal appearance streams of a page's Link annotations onto a device. For each entry
 * of Annots the loop checks the subtype and visibility, picks the stream, works out its placement
 * and runs it with that placement joined to the page's transform. An error in one link is caught
 * inside the loop, so the later links are still drawn unless the cookie says abort.
 */
#include "LinkAppearances.h"

#include <cstring>

namespace nsVellum::engine {
namespace {

bool shownFor(fz_context *ctx, pdf_document *doc, pdf_obj *link, const char *usage)
{
    const int flags = pdf_to_int(ctx, pdf_dict_get(ctx, link, PDF_NAME(F)));
    if (flags & PDF_ANNOT_IS_HIDDEN)
        return false;
    // Printing needs the print flag set, any other usage only needs no-view clear. A link without
    // F has flags 0, so it shows on screen but is left out for "Print".
    if (std::strcmp(usage, "Print") == 0 ? !(flags & PDF_ANNOT_IS_PRINT) : (flags & PDF_ANNOT_IS_NO_VIEW))
        return false;
    return !pdf_is_ocg_hidden(ctx, doc, nullptr, usage, pdf_dict_get(ctx, link, PDF_NAME(OC)));
}

// The normal appearance: the stream itself, or the one /AS picks of a state set.
pdf_obj *normalAppearance(fz_context *ctx, pdf_obj *link)
{
    pdf_obj *normal = pdf_dict_get(ctx, pdf_dict_get(ctx, link, PDF_NAME(AP)), PDF_NAME(N));
    if (!pdf_is_stream(ctx, normal) && pdf_is_dict(ctx, normal))
        normal = pdf_dict_get(ctx, normal, pdf_dict_get(ctx, link, PDF_NAME(AS)));
    return pdf_is_stream(ctx, normal) ? normal : nullptr;
}

// The form's box, after its matrix, is fitted into the annotation rectangle.
bool appearanceMatrix(fz_context *ctx, pdf_obj *link, pdf_obj *form, fz_matrix *out)
{
    const fz_rect rect = pdf_to_rect(ctx, pdf_dict_get(ctx, link, PDF_NAME(Rect)));
    const fz_matrix matrix = pdf_xobject_matrix(ctx, form);
    const fz_rect box = fz_transform_rect(pdf_xobject_bbox(ctx, form), matrix);
    const float bw = box.x1 - box.x0, bh = box.y1 - box.y0;
    // Both sizes are divisors below; written as !(bw > 0), the test also refuses NaN.
    if (fz_is_empty_rect(rect) || !(bw > 0) || !(bh > 0))
        return false;
    // fz_concat applies its left matrix first. A box (10,10)-(30,20) and a rectangle
    // (100,200)-(140,220) give a scale of 2 both ways: corner (30,20) goes to (20,10), (40,20),
    // then (140,220).
    fz_matrix fit = fz_translate(-box.x0, -box.y0);
    fit = fz_concat(fit, fz_scale((rect.x1 - rect.x0) / bw, (rect.y1 - rect.y0) / bh));
    fit = fz_concat(fit, fz_translate(rect.x0, rect.y0));
    *out = fz_concat(matrix, fit);
    return true;
}

// Processing the contents directly applies neither the form's Matrix nor its BBox, so ctm must
// already include the matrix and the box is clipped here.
void runForm(fz_context *ctx, pdf_document *doc, pdf_obj *form, fz_device *dev, fz_matrix ctm, const char *usage,
             fz_cookie *cookie)
{
    fz_path *clip = nullptr;
    pdf_processor *proc = nullptr;
    int clipped = 0;
    fz_var(clip);
    fz_var(proc);
    fz_var(clipped);
    fz_try(ctx)
    {
        const fz_rect bbox = pdf_xobject_bbox(ctx, form);
        clip = fz_new_path(ctx);
        fz_rectto(ctx, clip, bbox.x0, bbox.y0, bbox.x1, bbox.y1);
        fz_clip_path(ctx, dev, clip, 0, ctm, fz_infinite_rect);
        // Set only once the clip is pushed, so a failure before this pops nothing from the device.
        clipped = 1;
        proc = pdf_new_run_processor(ctx, dev, ctm, usage, nullptr, nullptr, cookie);
        pdf_process_contents(ctx, proc, doc, pdf_xobject_resources(ctx, form), form, cookie);
        pdf_close_processor(ctx, proc);
    }
    fz_always(ctx)
    {
        if (clipped)
            fz_pop_clip(ctx, dev);
        pdf_drop_processor(ctx, proc);
        fz_drop_path(ctx, clip);
    }
    fz_catch(ctx) fz_rethrow(ctx);
}

} // namespace

void runLinkAppearances(fz_context *ctx, pdf_page *page, fz_device *dev, fz_matrix ctm, const char *usage,
                        fz_cookie *cookie)
{
    pdf_document *doc = page->doc;
    fz_matrix pageCtm;
    pdf_page_transform(ctx, page, nullptr, &pageCtm);
    // Form placement ends in PDF page space; pageCtm takes that to MuPDF's page space, where ctm
    // starts.
    const fz_matrix toDevice = fz_concat(pageCtm, ctm);
    pdf_obj *annots = pdf_dict_get(ctx, page->obj, PDF_NAME(Annots));
    const int count = pdf_array_len(ctx, annots);
    for (int i = 0; i < count && !(cookie && cookie->abort); ++i) {
        fz_try(ctx)
        {
            pdf_obj *link = pdf_array_get(ctx, annots, i);
            pdf_obj *form = nullptr;
            fz_matrix matrix;
            // The order matters: form is assigned before appearanceMatrix reads it, and matrix is
            // filled only when that returns true.
            if (pdf_name_eq(ctx, pdf_dict_get(ctx, link, PDF_NAME(Subtype)), PDF_NAME(Link))
                && shownFor(ctx, doc, link, usage) && (form = normalAppearance(ctx, link))
                && appearanceMatrix(ctx, link, form, &matrix))
                runForm(ctx, doc, form, dev, fz_concat(matrix, toDevice), usage, cookie);
        }
        fz_catch(ctx)
        {
            // An abort the pause asked for ends the page; a broken link is passed over.
            if (cookie && cookie->abort)
                fz_rethrow(ctx);
        }
    }
}

} // namespace nsVellum::engine
