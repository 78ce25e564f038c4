/*
 * Draws a page or a form XObject either straight into a pixmap or into a display list that is
 * replayed later. The drawing entry points hand a lambda to runPausable, which puts the pause
 * device in front of the target, closes the devices and turns MuPDF errors into a DrawResult.
 * runSource picks the page or the form path, and both combine the caller's matrix with the one
 * their source needs. One cookie, shared by the interpreter and the pause device, carries the
 * abort. Recording reads the document, while replaying works from the list alone.
 */
#include "RenderCore.h"

#include "LinkAppearances.h"
#include "PauseDevice.h"

#include "annot/AnnotCore.h"
#include "vellum/Render.h"
#include "core/EngineContext.h"

#include <algorithm>
#include <cmath>

namespace nsVellum::engine {

// From MuPDF's page space (y down, rotated) to device, given our matrix from
// PDF page space in points (the page's user unit applied, as our page boxes
// are): MuPDF's page runners apply the page transform themselves.
fz_matrix pageRunMatrix(fz_context *ctx, pdf_page *page, fz_matrix matrix)
{
    fz_matrix pageCtm;
    pdf_page_transform(ctx, page, nullptr, &pageCtm);
    float unit = pdf_to_real(ctx, pdf_dict_get(ctx, page->obj, PDF_NAME(UserUnit)));
    // A missing UserUnit reads as 0 and becomes 1. The negated test also catches NaN, which a
    // plain unit <= 0 would let through.
    if (!(unit > 0) || !std::isfinite(unit))
        unit = 1;
    // The runners put pageCtm in front of the matrix they are given, so its inverse cancels it and
    // leaves the user unit followed by matrix. With a UserUnit of 2 the page point (10, 20) enters
    // matrix as (20, 40).
    return fz_concat(fz_concat(fz_invert_matrix(pageCtm), fz_scale(unit, unit)), matrix);
}

namespace {

// MuPDF decides the visibility of optional content by this name. Only 2 selects Print; other
// values, the default 0 included, count as View.
const char *usageName(int32_t usageKind) { return usageKind == 2 ? "Print" : "View"; }

bool skipsWidget(fz_context *ctx, pdf_annot *widget, const std::vector<uint64_t> &skipped)
{
    const uint64_t id = idOf(ctx, pdf_annot_obj(ctx, widget));
    // The binary search needs the list sorted ascending, by the same ids that idOf gives.
    return std::binary_search(skipped.begin(), skipped.end(), id);
}

// The page's widgets but those the views over the page draw themselves.
void runWidgetsSkipping(fz_context *ctx, pdf_page *page, fz_device *dev, fz_matrix ctm,
                        const std::vector<uint64_t> &skipped, fz_cookie *cookie)
{
    if (page->super.incomplete)
        return;
    // MuPDF's runner for all widgets cannot leave one out, so they are walked here one at a time,
    // and the loop itself has to stop once the cookie is aborted.
    for (pdf_annot *widget = pdf_first_widget(ctx, page); widget; widget = pdf_next_widget(ctx, widget)) {
        if (cookie && cookie->abort)
            break;
        if (!skipsWidget(ctx, widget, skipped))
            pdf_run_annot(ctx, widget, dev, ctm, cookie);
    }
}

// contentKind is a set of bits: 1 draws the page contents, 4 the link appearances and annotations,
// and either 2 or 4 the widgets. So 1 gives contents alone, 3 adds the widgets and 5 draws all of
// it. The order of the calls is the stacking order, with widgets on top.
void runPage(fz_context *ctx, pdf_page *page, fz_device *dev, const DrawParams &params, fz_cookie *cookie)
{
    const fz_matrix ctm = pageRunMatrix(ctx, page, params.matrix);
    const char *usage = usageName(params.usageKind);
    if (params.contentKind & 1)
        pdf_run_page_contents_with_usage(ctx, page, dev, ctm, usage, cookie);
    if ((params.contentKind & 4) && !(cookie && cookie->abort)) {
        runLinkAppearances(ctx, page, dev, ctm, usage, cookie);
        pdf_run_page_annots_with_usage(ctx, page, dev, ctm, usage, cookie);
    }
    if (!(params.contentKind & 6) || (cookie && cookie->abort))
        return;
    // Printing keeps every widget; a screen render leaves out those drawn by views.
    const bool skipping = params.usageKind != IPDFRender::UsagePrint && params.skippedWidgets
                          && !params.skippedWidgets->empty();
    if (skipping)
        runWidgetsSkipping(ctx, page, dev, ctm, *params.skippedWidgets, cookie);
    else
        pdf_run_page_widgets_with_usage(ctx, page, dev, ctm, usage, cookie);
}

void runForm(fz_context *ctx, pdf_document *doc, pdf_obj *xobject, fz_device *dev, const DrawParams &params,
             fz_cookie *cookie)
{
    // The form's own matrix applies first and the caller's second. The bounding box is in form
    // space, so the clip path goes through the same ctm as the contents.
    const fz_matrix ctm = fz_concat(pdf_xobject_matrix(ctx, xobject), params.matrix);
    const fz_rect bbox = pdf_xobject_bbox(ctx, xobject);
    fz_path *clip = fz_new_path(ctx);
    pdf_processor *proc = nullptr;
    // proc is assigned inside fz_try and read in fz_always; without fz_var its value after a
    // longjmp would be indeterminate.
    fz_var(proc);
    fz_try(ctx)
    {
        fz_rectto(ctx, clip, bbox.x0, bbox.y0, bbox.x1, bbox.y1);
        // A form paints nothing outside its BBox. The contents are interpreted directly here, so
        // the clip is pushed by hand and needs the matching pop below.
        fz_clip_path(ctx, dev, clip, 0, ctm, fz_infinite_rect);
        proc = pdf_new_run_processor(ctx, dev, ctm, usageName(params.usageKind), nullptr, nullptr, cookie);
        pdf_process_contents(ctx, proc, doc, pdf_xobject_resources(ctx, xobject), xobject, cookie);
        // Closed while the clip is still in place, so that whatever the interpreter left open on
        // the device ends before the clip is popped.
        pdf_close_processor(ctx, proc);
        fz_pop_clip(ctx, dev);
    }
    fz_always(ctx)
    {
        pdf_drop_processor(ctx, proc);
        fz_drop_path(ctx, clip);
    }
    fz_catch(ctx) fz_rethrow(ctx);
}

void runSource(fz_context *ctx, const DrawSource &source, fz_device *dev, const DrawParams &params,
               fz_cookie *cookie)
{
    if (source.page)
        runPage(ctx, source.page, dev, params, cookie);
    else
        runForm(ctx, source.doc, source.xobject, dev, params, cookie);
}

// Runs a drawing into target through a pause device in front of it (when
// there is a pause), then closes both; the caller drops target. pollFirst:
// a pause set before the drawing starts stops it before anything is drawn.
template <typename Run>
DrawResult runPausable(fz_context *ctx, fz_device *target, IPDFRenderPause *pause, bool pollFirst, Run &&run)
{
    fz_device *front = target;
    fz_cookie cookie = {};
    int stopped = 0;
    fz_var(front);
    fz_var(stopped);
    fz_try(ctx)
    {
        if (pause) {
            front = newPauseDevice(ctx, target, pause, &cookie);
            // A stop at this point skips run, but both devices are still closed below in the
            // normal way.
            if (pollFirst)
                stopped = pauseDevicePoll(front);
        }
        if (!stopped)
            run(front, &cookie);
        // An abort may also end run without an error, so the device is asked as well as the catch
        // block.
        if (pause && pauseDeviceStopped(front))
            stopped = 1;
        // front passes its calls on to target, so it is closed first.
        if (front != target)
            fz_close_device(ctx, front);
        fz_close_device(ctx, target);
    }
    fz_always(ctx)
    {
        if (front != target)
            fz_drop_device(ctx, front);
    }
    fz_catch(ctx)
    {
        // The interpreter reports an abort it was asked for as an error.
        if (pause && cookie.abort)
            return DrawResult::Stopped;
        reportFzError(ctx);
        return DrawResult::Failed;
    }
    return stopped ? DrawResult::Stopped : DrawResult::Done;
}

fz_device *newDrawDevice(fz_context *ctx, fz_pixmap *target)
{
    fz_device *draw = nullptr;
    fz_var(draw);
    fz_try(ctx) draw = fz_new_draw_device(ctx, fz_identity, target);
    fz_catch(ctx)
    {
        reportFzError(ctx);
        return nullptr;
    }
    return draw;
}

} // namespace

DrawResult drawIntoPixmap(fz_context *ctx, const DrawSource &source, const DrawParams &params, fz_pixmap *target,
                          IPDFRenderPause *pause)
{
    fz_device *draw = newDrawDevice(ctx, target);
    if (!draw)
        return DrawResult::Failed;
    const DrawResult result = runPausable(ctx, draw, pause, true, [&](fz_device *dev, fz_cookie *cookie) {
        runSource(ctx, source, dev, params, cookie);
    });
    fz_drop_device(ctx, draw);
    return result;
}

fz_display_list *recordDrawing(fz_context *ctx, const DrawSource &source, const DrawParams &params,
                               IPDFRenderPause *pause, bool *stopped)
{
    fz_display_list *list = nullptr;
    fz_device *recorder = nullptr;
    fz_var(recorder);
    fz_var(list);
    *stopped = false;
    fz_try(ctx)
    {
        // Infinite bounds, as the size of the eventual target is not known to this function.
        list = fz_new_display_list(ctx, fz_infinite_rect);
        recorder = fz_new_list_device(ctx, list);
    }
    fz_catch(ctx)
    {
        reportFzError(ctx);
        fz_drop_display_list(ctx, list);
        return nullptr;
    }
    const DrawResult result = runPausable(ctx, recorder, pause, true, [&](fz_device *dev, fz_cookie *cookie) {
        runSource(ctx, source, dev, params, cookie);
    });
    fz_drop_device(ctx, recorder);
    // A partial list is discarded, so the caller gets a whole drawing or null. *stopped stays
    // false after an error, which tells it from a pause.
    if (result != DrawResult::Done) {
        fz_drop_display_list(ctx, list);
        *stopped = result == DrawResult::Stopped;
        return nullptr;
    }
    return list;
}

DrawResult drawListIntoPixmap(fz_context *ctx, fz_display_list *list, fz_pixmap *target, IPDFRenderPause *pause)
{
    fz_device *draw = newDrawDevice(ctx, target);
    if (!draw)
        return DrawResult::Failed;
    const DrawResult result = runPausable(ctx, draw, pause, false, [&](fz_device *dev, fz_cookie *cookie) {
        // The drawing's matrix was applied while recording, so the list already holds device
        // coordinates; any matrix but the identity would transform them a second time.
        fz_run_display_list(ctx, list, dev, fz_identity, fz_infinite_rect, cookie);
    });
    fz_drop_device(ctx, draw);
    return result;
}

DrawResult drawListIntoDevice(fz_context *ctx, fz_display_list *list, fz_device *target, IPDFRenderPause *pause)
{
    return runPausable(ctx, target, pause, false, [&](fz_device *dev, fz_cookie *cookie) {
        fz_run_display_list(ctx, list, dev, fz_identity, fz_infinite_rect, cookie);
    });
}

// pdf_bound_page answers in MuPDF's page space, so the box needs the same pageRunMatrix as the
// drawing. Under a rotation the result is the upright box around the turned one. *bounds is not
// set on failure.
bool drawBounds(fz_context *ctx, const DrawSource &source, fz_matrix matrix, fz_rect *bounds)
{
    fz_try(ctx)
    {
        if (source.page) {
            const fz_rect box = pdf_bound_page(ctx, source.page);
            *bounds = fz_transform_rect(box, pageRunMatrix(ctx, source.page, matrix));
        } else {
            const fz_matrix ctm = fz_concat(pdf_xobject_matrix(ctx, source.xobject), matrix);
            *bounds = fz_transform_rect(pdf_xobject_bbox(ctx, source.xobject), ctm);
        }
    }
    fz_catch(ctx)
    {
        reportFzError(ctx);
        return false;
    }
    return true;
}

} // namespace nsVellum::engine
