// Recognised text laid over a page that otherwise stays as it was.

#include "EngineDocPage.h"

#include "core/EngineContext.h"

#include <mupdf/pdf/clean.h>

#include <cmath>
#include <string>
#include <vector>

namespace nsVellum::engine {
namespace {

// Characters the page already has, in MuPDF's page space (y down, the crop
// box as displayed).
struct OverlayExisting {
    // Character boxes in displayed-page coordinates, already padded. overlayCharacters fills them
    // before the filter runs.
    std::vector<fz_rect> boxes;
    fz_matrix toShown = fz_identity; // recognised page space onto the page as displayed
};

// Called by the filter for each glyph it meets: 1 drops the glyph, 0 keeps it. The decision rests
// on one point, the glyph's middle, so a glyph that merely touches an existing box at its edge
// stays.
int overlayDropCovered(fz_context *, void *opaque, int *, int, fz_matrix trm, fz_matrix, fz_rect bbox)
{
    const auto *existing = static_cast<const OverlayExisting *>(opaque);
    // The middle of the glyph's box (glyph space, through its rendering
    // matrix), on the page as displayed.
    fz_point mid = {0.5f, 0.35f};
    // An empty or infinite box has no usable middle; the guess above, roughly the centre of a
    // letter one unit wide, then stands in.
    if (!fz_is_empty_rect(bbox) && std::isfinite(bbox.x0) && std::isfinite(bbox.y1))
        mid = {(bbox.x0 + bbox.x1) / 2, (bbox.y0 + bbox.y1) / 2};
    // The order matters: trm first takes the point out of glyph space, then toShown brings it into
    // the space the boxes are in.
    mid = fz_transform_point(fz_transform_point(mid, trm), existing->toShown);
    for (const fz_rect &box : existing->boxes) {
        if (mid.x >= box.x0 && mid.x <= box.x1 && mid.y >= box.y0 && mid.y <= box.y1)
            return 1;
    }
    return 0;
}

// Runs the page through a structured text device and turns each character found into a padded box.
// Errors are rethrown after cleanup, so the caller needs its own fz_try around the call.
void overlayCharacters(fz_context *ctx, pdf_page *page, OverlayExisting *out)
{
    fz_stext_options options = {};
    fz_stext_page *text = fz_new_stext_page(ctx, fz_bound_page(ctx, &page->super));
    fz_device *dev = nullptr;
    fz_var(dev);
    fz_try(ctx)
    {
        dev = fz_new_stext_device(ctx, text, &options);
        // Content only: annotations and fields keep their own text.
        fz_run_page_contents(ctx, &page->super, dev, fz_identity, nullptr);
        // Closing flushes what the device still holds back, so it has to come before the walk over
        // the blocks.
        fz_close_device(ctx, dev);
        for (fz_stext_block *b = text->first_block; b; b = b->next) {
            // The u.t member of the union is valid for text blocks alone.
            if (b->type != FZ_STEXT_BLOCK_TEXT)
                continue;
            for (fz_stext_line *l = b->u.t.first_line; l; l = l->next)
                for (fz_stext_char *c = l->first_char; c; c = c->next) {
                    // A space has no ink and must not push out a recognised word lying over it.
                    if (c->c == ' ')
                        continue;
                    // The quad may be turned; this is the upright rectangle around it.
                    fz_rect r = fz_rect_from_quad(c->quad);
                    // A little slack: recognition places boxes on the ink.
                    const float pad = std::max(1.0f, c->size * 0.15f);
                    // Size 20 gives a pad of 3 on each side; size 5 would give 0.75 and is raised
                    // to 1.
                    out->boxes.push_back({r.x0 - pad, r.y0 - pad, r.x1 + pad, r.y1 + pad});
                }
        }
    }
    fz_always(ctx)
    {
        fz_drop_device(ctx, dev);
        fz_drop_stext_page(ctx, text);
    }
    fz_catch(ctx) fz_rethrow(ctx);
}

// The page's own resource dictionary with an XObject dictionary of its own,
// so that adding a name touches neither a parent's nor a shared dictionary.
pdf_obj *overlayOwnXObjects(fz_context *ctx, pdf_document *doc, pdf_obj *page)
{
    // The dictionary getters return borrowed references, so nothing read here is dropped.
    pdf_obj *res = pdf_dict_get(ctx, page, PDF_NAME(Resources));
    if (!pdf_is_dict(ctx, res)) {
        // A Resources entry on the page hides the inherited one completely. The inherited entries
        // are therefore copied over, or the page's own content would lose its fonts and images.
        pdf_obj *inherited = pdf_dict_get_inheritable(ctx, page, PDF_NAME(Resources));
        res = pdf_is_dict(ctx, inherited) ? pdf_copy_dict(ctx, inherited) : pdf_new_dict(ctx, doc, 2);
        pdf_dict_put_drop(ctx, page, PDF_NAME(Resources), res);
    } else if (pdf_is_indirect(ctx, res)) {
        // An indirect dictionary may be used by other pages too, so the page gets a direct copy.
        // The copy is shallow: its entries still point at the same objects.
        res = pdf_copy_dict(ctx, res);
        pdf_dict_put_drop(ctx, page, PDF_NAME(Resources), res);
    }
    pdf_obj *xobj = pdf_dict_get(ctx, res, PDF_NAME(XObject));
    if (!pdf_is_dict(ctx, xobj))
        xobj = pdf_dict_put_dict(ctx, res, PDF_NAME(XObject), 1);
    else if (pdf_is_indirect(ctx, xobj)) {
        // The copied Resources can still refer to a shared XObject dictionary, which needs the
        // same treatment. It is read back afterwards because the put gave our reference away.
        pdf_dict_put_drop(ctx, res, PDF_NAME(XObject), pdf_copy_dict(ctx, xobj));
        xobj = pdf_dict_get(ctx, res, PDF_NAME(XObject));
    }
    return xobj;
}

// Adds the text as a new uncompressed stream object. The caller owns the returned reference; the
// array pushes below take it over.
pdf_obj *overlayStream(fz_context *ctx, pdf_document *doc, const std::string &text)
{
    fz_buffer *buf = fz_new_buffer_from_copied_data(ctx, reinterpret_cast<const unsigned char *>(text.data()),
                                                    text.size());
    pdf_obj *ref = nullptr;
    fz_try(ctx) ref = pdf_add_stream(ctx, doc, buf, nullptr, 0);
    fz_always(ctx) fz_drop_buffer(ctx, buf);
    fz_catch(ctx) fz_rethrow(ctx);
    return ref;
}

} // namespace

// Collects the target's character boxes, filters the recognised content against them, wraps what
// is left in a form XObject and appends a call of that form to the page's contents. True also when
// no text was left and the page stayed unchanged.
bool EngineDocPage::OverlayRecognisedPage(IPDFDocPage *recognised)
{
    EngineDocPage *const source = from(recognised);
    // Both pages must come from different documents: resources are grafted from one into the
    // other.
    if (!source || source->m_document == m_document) {
        setLastError(Result::InvalidArgument);
        return false;
    }
    std::lock_guard<std::recursive_mutex> sourceGuard(source->m_document->lock());
    std::lock_guard<std::recursive_mutex> guard(m_document->lock());
    fz_context *ctx = threadContext();
    // Asked with both locks held, so that neither page can go stale between this check and its
    // use.
    if (!ctx || !isCurrent() || !source->isCurrent()) {
        setLastError(Result::InvalidOperation);
        return false;
    }
    pdf_document *doc = m_document->pdf();
    pdf_document *srcDoc = source->m_document->pdf();
    pdf_page *target = nullptr;
    fz_buffer *filtered = nullptr;
    pdf_processor *chain = nullptr;
    pdf_processor *filter = nullptr;
    pdf_obj *newRes = nullptr;
    pdf_graft_map *graft = nullptr;
    OverlayExisting existing;
    // fz_try is built on setjmp: locals changed inside it need fz_var to keep their values for the
    // cleanup.
    fz_var(target);
    fz_var(filtered);
    fz_var(chain);
    fz_var(filter);
    fz_var(newRes);
    fz_var(graft);
    bool ok = false;
    fz_var(ok);
    auto body = [&] {
        pdf_obj *srcPage = source->pageObject(ctx);
        if (!srcPage || !srcDoc)
            fz_throw(ctx, FZ_ERROR_GENERIC, "no recognised page");
        const int index = this->index(ctx);
        if (index < 0)
            fz_throw(ctx, FZ_ERROR_GENERIC, "page not in the page tree");
        target = m_document->loadPage(ctx, index);
        fz_rect box0;
        fz_matrix pageCtm;
        pdf_page_transform(ctx, target, &box0, &pageCtm);
        // The crop box as displayed: turned, y down.
        const fz_rect shown = fz_transform_rect(box0, pageCtm);
        // Must happen before the page's contents change, or the overlay's own text would count as
        // existing.
        overlayCharacters(ctx, target, &existing);

        fz_rect box = pdf_to_rect(ctx, pdf_dict_get_inheritable(ctx, srcPage, PDF_NAME(MediaBox)));
        const float sw = box.x1 - box.x0, sh = box.y1 - box.y0;
        const float dw = shown.x1 - shown.x0, dh = shown.y1 - shown.y0;
        // Written as a negated test so that NaN sizes are refused as well; it also guards the
        // divisions below.
        if (!(sw > 0 && sh > 0 && dw > 0 && dh > 0))
            fz_throw(ctx, FZ_ERROR_GENERIC, "empty page box");
        // Recognised page space (y up) onto the page as displayed (y down).
        const fz_matrix toShown = fz_concat(fz_translate(-box.x0, -box.y0),
                                            fz_make_matrix(dw / sw, 0, 0, -dh / sh, shown.x0, shown.y1));

        // For a 1000 x 2000 recognised page shown at 500 x 1000 from the origin, (100, 200)
        // becomes (50, 900): halved, with y counted from the top.
        existing.toShown = toShown;
        // The recognised content without what lies over existing characters.
        pdf_obj *srcRes = pdf_dict_get_inheritable(ctx, srcPage, PDF_NAME(Resources));
        filtered = fz_new_buffer(ctx, 1024);
        // Operators flow from the filter into this processor, which writes them to the buffer;
        // newRes collects the resources they still use.
        chain = pdf_new_buffer_processor(ctx, filtered, 0);
        newRes = pdf_new_dict(ctx, srcDoc, 1);
        pdf_filter_options options = {};
        options.opaque = &existing;
        options.text_filter = overlayDropCovered;
        options.sanitize = 1;
        filter = pdf_new_filter_processor(ctx, srcDoc, chain, srcRes, newRes, -1, toShown, &options);
        pdf_process_contents(ctx, filter, srcDoc, srcRes, pdf_dict_get(ctx, srcPage, PDF_NAME(Contents)), nullptr);
        // The filter goes first, since closing it can still send operators down the chain. The
        // buffer is complete after both.
        pdf_close_processor(ctx, filter);
        pdf_close_processor(ctx, chain);

        // Words left? A page whose every word is already text gains nothing.
        size_t length = 0;
        unsigned char *data = nullptr;
        length = fz_buffer_storage(ctx, filtered, &data);
        const std::string content(reinterpret_cast<const char *>(data), length);
        // Tj, TJ, ' and " are the PDF operators that show text.
        const bool hasText = content.find("Tj") != std::string::npos || content.find("TJ") != std::string::npos ||
                             content.find('\'') != std::string::npos || content.find('"') != std::string::npos;
        if (hasText) {
            pdf_obj *page = pageObject(ctx);
            graft = pdf_new_graft_map(ctx, doc);
            pdf_obj *form = pdf_new_dict(ctx, doc, 6);
            fz_try(ctx)
            {
                pdf_dict_put(ctx, form, PDF_NAME(Type), PDF_NAME(XObject));
                pdf_dict_put(ctx, form, PDF_NAME(Subtype), PDF_NAME(Form));
                pdf_dict_put_rect(ctx, form, PDF_NAME(BBox), box);
                // Form space to the displayed page, then back through the page's own transform to
                // its user space. With the sizes above and no rotation, (100, 200) goes to (50,
                // 900) and ends at (50, 100).
                pdf_dict_put_matrix(ctx, form, PDF_NAME(Matrix), fz_concat(toShown, fz_invert_matrix(pageCtm)));
                pdf_dict_put_drop(ctx, form, PDF_NAME(Resources), pdf_graft_mapped_object(ctx, graft, newRes));
            }
            fz_catch(ctx)
            {
                pdf_drop_obj(ctx, form);
                fz_rethrow(ctx);
            }
            // The document takes over the dictionary; formRef is an indirect reference, which a
            // stream needs.
            pdf_obj *formRef = pdf_add_object_drop(ctx, doc, form);
            pdf_update_stream(ctx, doc, formRef, filtered, 0);

            pdf_obj *xobjects = nullptr;
            fz_var(xobjects);
            fz_try(ctx) xobjects = overlayOwnXObjects(ctx, doc, page);
            fz_catch(ctx)
            {
                // Not yet handed to the XObject dictionary, so still ours to drop.
                pdf_drop_obj(ctx, formRef);
                fz_rethrow(ctx);
            }
            std::string name;
            // Takes the first free name: with OCRText1 present, the new form becomes OCRText2 and
            // the earlier one stays.
            for (int n = 1;; ++n) {
                name = "OCRText" + std::to_string(n);
                if (!pdf_dict_gets(ctx, xobjects, name.c_str()))
                    break;
            }
            pdf_dict_puts_drop(ctx, xobjects, name.c_str(), formRef);

            // The page's own content runs inside q/Q, untouched.
            pdf_obj *contents = pdf_dict_get(ctx, page, PDF_NAME(Contents));
            pdf_obj *list = pdf_new_array(ctx, doc, 4);
            fz_try(ctx)
            {
                pdf_array_push_drop(ctx, list, overlayStream(ctx, doc, "q\n"));
                if (pdf_is_array(ctx, contents)) {
                    // The existing streams are referenced, not rewritten, so other pages sharing
                    // them are unaffected.
                    for (int i = 0, n = pdf_array_len(ctx, contents); i < n; ++i)
                        pdf_array_push(ctx, list, pdf_array_get(ctx, contents, i));
                } else if (contents) {
                    pdf_array_push(ctx, list, contents);
                }
                // The leading newline keeps Q apart from the last token of the page's content. Q
                // brings back the state saved by the first stream, so the form's Matrix starts
                // from there.
                pdf_array_push_drop(ctx, list, overlayStream(ctx, doc, "\nQ\nq /" + name + " Do Q\n"));
                pdf_dict_put(ctx, page, PDF_NAME(Contents), list);
            }
            fz_always(ctx) pdf_drop_obj(ctx, list);
            fz_catch(ctx) fz_rethrow(ctx);
        }
        ok = true;
    };
    fz_try(ctx) body();
    fz_always(ctx)
    {
        // Reverse order of building, as the filter writes into the chain. These drops accept null,
        // which covers a failure at any step.
        pdf_drop_processor(ctx, filter);
        pdf_drop_processor(ctx, chain);
        pdf_drop_graft_map(ctx, graft);
        pdf_drop_obj(ctx, newRes);
        fz_drop_buffer(ctx, filtered);
        if (target)
            fz_drop_page(ctx, &target->super);
    }
    fz_catch(ctx)
    {
        reportFzError(ctx);
        ok = false;
    }
    return ok;
}

} // namespace nsVellum::engine
