/*
 * Renders pages and forms into engine pixmaps or Qt painters. Each request is checked and stored
 * as a job that holds references to its subject, device and pause; run then picks the path by the
 * kind of target. Pixmaps are drawn into directly, ordinary painters receive bands of pixels, and
 * printing painters get a recorded list drawn after the document's lock is released. A stopped job
 * is kept so that ContinueRender can repeat it, while a finished or failed one is released.
 */
#include "EngineRender.h"

#include "DrawAccess.h"
#include "PainterDevice.h"

#include "core/Creators.h"
#include "core/EngineContext.h"
#include "core/EngineTypes.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace nsVellum::engine {
namespace {

// Null for a null device and for one of another implementation, which start refuses.
EngineRenderDevice *engineDevice(IPDFRenderDevice *device) { return dynamic_cast<EngineRenderDevice *>(device); }

// Cleared to transparent, so that pixels the page does not touch leave the painter's background
// visible. The caller drops the result.
fz_pixmap *newScratch(fz_context *ctx, int w, int h)
{
    fz_pixmap *pix = nullptr;
    fz_var(pix);
    fz_try(ctx)
    {
        pix = fz_new_pixmap(ctx, fz_device_bgr(ctx), w, h, nullptr, 1);
        fz_clear_pixmap(ctx, pix);
    }
    fz_catch(ctx)
    {
        reportFzError(ctx);
        return nullptr;
    }
    return pix;
}

// Rows of pixels drawn at once into a painter: bands of at most 16 MB of
// 32-bit pixels, so that a page printed at the printer's resolution never
// needs one pixmap of the whole sheet.
constexpr int64_t kBandPixels = int64_t(1) << 22;

// Draws one band (device rows top .. top + rows) of what the list recorded.
DrawResult drawBand(fz_context *ctx, fz_display_list *list, const QRect &pixels, int top, int rows, QPainter *painter,
                    IPDFRenderPause *pause)
{
    fz_pixmap *scratch = newScratch(ctx, pixels.width(), rows);
    if (!scratch)
        return DrawResult::Failed;
    // The list is in device pixels; the band sits where it shows.
    scratch->x = pixels.x();
    // A pixmap's x and y are its place in device space: the same list can be replayed for each
    // band and only the part inside lands in it.
    scratch->y = top;
    const DrawResult result = drawListIntoPixmap(ctx, list, scratch, pause);
    // A band stopped halfway is thrown away, so the painter never receives incomplete rows.
    if (result == DrawResult::Done) {
        // Blue, green, red, alpha premultiplied: Qt's premultiplied ARGB32 on little-endian.
        const QImage image(fz_pixmap_samples(ctx, scratch), pixels.width(), rows,
                           int(fz_pixmap_stride(ctx, scratch)), QImage::Format_ARGB32_Premultiplied);
        painter->save();
        // The pixels are already at device resolution; the painter's transform would scale them a
        // second time.
        painter->resetTransform();
        // A copy that owns its pixels: recording painters (a print preview's
        // pictures) keep the image past this band's scratch memory.
        painter->drawImage(QPoint(pixels.x(), top), image.copy());
        painter->restore();
    }
    fz_drop_pixmap(ctx, scratch);
    return result;
}

// Renders at the painter's device resolution over the part of the device the
// drawing covers, band by band, then draws each band untransformed at its
// device position. A stopped or failed render draws no further band.
DrawResult drawIntoPainter(fz_context *ctx, const DrawSource &source, const DrawParams &params, QPainter *painter,
                           IPDFRenderPause *pause)
{
    const QTransform t = painter->combinedTransform();
    DrawParams deviceParams = params;
    // The order matters: first the caller's matrix into the painter's coordinates, then the
    // painter's transform into device pixels.
    deviceParams.matrix = fz_concat(params.matrix, fz_make_matrix(float(t.m11()), float(t.m12()), float(t.m21()),
                                                                  float(t.m22()), float(t.dx()), float(t.dy())));
    fz_rect bounds;
    if (!drawBounds(ctx, source, deviceParams.matrix, &bounds))
        return DrawResult::Failed;
    QRectF area(bounds.x0, bounds.y0, bounds.x1 - bounds.x0, bounds.y1 - bounds.y0);
    if (QPaintDevice *device = painter->device())
        area &= QRectF(0, 0, device->width(), device->height());
    // Qt gives the clip in logical coordinates, while area is in device pixels, hence the mapping.
    if (painter->hasClipping())
        area &= t.mapRect(painter->clipBoundingRect());
    // Nothing visible to draw counts as success, not as failure.
    if (!area.isValid() || !std::isfinite(area.width()) || !std::isfinite(area.height()))
        return DrawResult::Done;
    // Rounds outwards so that partly covered edge pixels are kept: 10.2 to 20.5 becomes 10 to 21.
    const QRect pixels = area.toAlignedRect();
    if (pixels.isEmpty())
        return DrawResult::Done;

    bool stopped = false;
    // The page is interpreted once here; the bands below merely replay the list. A null list means
    // a stop or an error, and the flag tells which.
    fz_display_list *list = recordDrawing(ctx, source, deviceParams, pause, &stopped);
    if (!list)
        return stopped ? DrawResult::Stopped : DrawResult::Failed;
    // At a width of 5000 pixels a band has 838 rows, so 7000 rows take eight full bands and one of
    // 296. A width beyond kBandPixels would give 0, which the clamp raises to 1.
    const int rows = int(std::clamp<int64_t>(kBandPixels / pixels.width(), 1, pixels.height()));
    DrawResult result = DrawResult::Done;
    // QRect::bottom() is the last row itself, not one past it, hence <= here and the + 1 for the
    // rows left.
    for (int top = pixels.top(); top <= pixels.bottom() && result == DrawResult::Done; top += rows)
        result = drawBand(ctx, list, pixels, top, std::min(rows, pixels.bottom() + 1 - top), painter, pause);
    fz_drop_display_list(ctx, list);
    return result;
}

// Records the drawing for a printer's painter: the part of the painter it
// covers, and the raster scale of what must become pixels (the printer's
// resolution, at most 300 dpi).
DrawResult recordForPrint(fz_context *ctx, const DrawSource &source, const DrawParams &params, QPainter *painter,
                          IPDFRenderPause *pause, fz_display_list **list, VectorDrawOptions *options)
{
    *list = nullptr;
    fz_rect bounds;
    // Unlike in drawIntoPainter, the painter's transform is left out: bounds and clip are both in
    // its logical coordinates, so they intersect without mapping.
    if (!drawBounds(ctx, source, params.matrix, &bounds))
        return DrawResult::Failed;
    QRectF area(bounds.x0, bounds.y0, bounds.x1 - bounds.x0, bounds.y1 - bounds.y0);
    if (painter->hasClipping())
        area &= painter->clipBoundingRect();
    // Done with a null list: there is nothing to print, and run skips the drawing step.
    if (!area.isValid() || area.isEmpty() || !std::isfinite(area.width()) || !std::isfinite(area.height()))
        return DrawResult::Done;
    options->area = fz_make_rect(float(area.left()), float(area.top()), float(area.right()), float(area.bottom()));
    const QTransform t = painter->combinedTransform();
    // The root of the determinant is the scale of lengths, averaged over both axes and unaffected
    // by rotation.
    const double scale = std::sqrt(std::abs(t.determinant()));
    const double dpi = painter->device() && painter->device()->logicalDpiX() > 0 ? painter->device()->logicalDpiX() : 72;
    // A 1200 dpi printer painted in points has a scale of 16.67; times 300 / 1200 that is 4.17
    // pixels per point, or 300 dpi. At 150 dpi the factor is 1 and the scale stays. A degenerate
    // transform falls back to 300 dpi for points.
    options->rasterScale = scale > 0 && std::isfinite(scale) ? scale * std::min(dpi, 300.0) / dpi : 300.0 / 72.0;
    bool stopped = false;
    *list = recordDrawing(ctx, source, params, pause, &stopped);
    if (!*list)
        return stopped ? DrawResult::Stopped : DrawResult::Failed;
    return DrawResult::Done;
}

} // namespace

IPDFPixmap *EngineRender::CreatePixmap(IPDFPixmap::FormatKindEnum format, int32_t width, int32_t height)
{
    return EnginePixmap::create(format, width, height, nullptr, 0);
}

IPDFPixmap *EngineRender::CreatePixmapOnBuffer(IPDFPixmap::FormatKindEnum format, int32_t width, int32_t height,
                                               uint8_t *buffer, int32_t bytesPerRow)
{
    // create takes a null buffer as a request for its own memory, so it has to be refused here.
    if (!buffer) {
        setLastError(Result::InvalidPointer);
        return nullptr;
    }
    return EnginePixmap::create(format, width, height, buffer, bytesPerRow);
}

IPDFRenderDevice *EngineRender::CreateRenderDevice(IPDFPixmap *pixmap)
{
    // Only the engine's own pixmaps can be drawn into.
    auto *engine = dynamic_cast<EnginePixmap *>(pixmap);
    if (!engine) {
        setLastError(pixmap ? Result::NotSupported : Result::InvalidPointer);
        return nullptr;
    }
    return new PixmapRenderDevice(engine);
}

IPDFRenderDevice *EngineRender::CreatePainterRenderDevice(QPainter *painter, ContextKindEnum contextKind)
{
    if (!painter || !painter->isActive()) {
        setLastError(Result::InvalidArgument);
        return nullptr;
    }
    return new PainterRenderDevice(painter, contextKind);
}

bool EngineRender::RenderPage(IPDFDocPage *page, int32_t contentKind, int32_t usageKind, IPDFRenderDevice *device,
                              const TPDFMatrix<float> &matrix, IPDFRenderPause *pause)
{
    DrawParams params;
    params.contentKind = contentKind;
    params.usageKind = usageKind;
    params.matrix = toFzMatrix(matrix);
    params.skippedWidgets = m_skippedWidgets;
    // The page is passed twice: as the subject that is kept alive, and as the page that lets run
    // take the path which may draw outside the lock. The lambda's raw pointer stays valid through
    // the job's reference to the subject.
    return start(
        page, page, [page](const DrawBody &body) { return withPageSource(page, body); }, params, device, pause);
}

void EngineRender::SetSkippedWidgets(const uint64_t *ids, int32_t count)
{
    if (!ids || count <= 0) {
        m_skippedWidgets.reset();
        return;
    }
    // A new vector replaces the old one instead of changing it, so a paused job keeps the ids it
    // started with. Duplicates are kept.
    auto sorted = std::make_shared<std::vector<uint64_t>>(ids, ids + count);
    std::sort(sorted->begin(), sorted->end());
    m_skippedWidgets = std::move(sorted);
}

// No page is handed to start, so run always reaches a form through withFormSource, for pixmaps
// too.
bool EngineRender::RenderForm(IPDFUnknown *form, int32_t usageKind, IPDFRenderDevice *device,
                              const TPDFMatrix<float> &matrix, IPDFRenderPause *pause)
{
    DrawParams params;
    params.contentKind = IPDFRender::ContentPage;
    params.usageKind = usageKind;
    params.matrix = toFzMatrix(matrix);
    return start(
        form, nullptr, [form](const DrawBody &body) { return withFormSource(form, body); }, params, device, pause);
}

// Checks the arguments, then replaces the stored job, which also gives up a paused one. A refused
// call sets StatusFailed, after which an earlier paused job can no longer be continued.
bool EngineRender::start(IPDFUnknown *subject, IPDFDocPage *page, std::function<bool(const DrawBody &)> reach,
                         const DrawParams &params, IPDFRenderDevice *device, IPDFRenderPause *pause)
{
    if (!subject || !device) {
        setLastError(Result::InvalidPointer);
        m_status = StatusFailed;
        return false;
    }
    if (!engineDevice(device)) {
        setLastError(Result::InvalidArgument);
        m_status = StatusFailed;
        return false;
    }
    Job job;
    // The references let a paused job outlive the caller's own. job.page stays a plain pointer,
    // being the same object as the subject.
    job.subject = Ref<IPDFUnknown>::retain(subject);
    job.page = page;
    job.reach = std::move(reach);
    job.params = params;
    job.device = Ref<EngineRenderDevice>::retain(engineDevice(device));
    job.pause = Ref<IPDFRenderPause>::retain(pause);
    m_job = std::move(job);
    return run(false);
}

bool EngineRender::ContinueRender(IPDFRenderPause *pause)
{
    // MuPDF cannot resume an interrupted interpretation: the stopped render
    // is done again from its start, over the pixels it started from.
    if (m_status != StatusPaused || !m_job.subject || m_job.pause.get() != pause) {
        setLastError(Result::InvalidOperation);
        return false;
    }
    return run(true);
}

// Carries out the stored job, from the start in either case; redo only decides whether a pixmap's
// starting pixels are saved or put back.
bool EngineRender::run(bool redo)
{
    m_status = StatusRendering;
    DrawResult result = DrawResult::Failed;
    EngineRenderDevice *device = m_job.device.get();
    IPDFRenderPause *pause = m_job.pause.get();
    const DrawParams params = m_job.params;
    bool reached = false;
    // Pages into pixmaps have their own path because renderPageIntoPixmap handles the lock itself.
    if (EnginePixmap *pixmap = device->pixmapTarget(); pixmap && m_job.page) {
        if (redo)
            pixmap->restoreForRedo();
        else
            pixmap->beginRender();
        reached = renderPageIntoPixmap(m_job.page, params, pixmap->pixmap(), pause, &result);
        pixmap->endRender(result == DrawResult::Stopped);
    } else {
        fz_context *printCtx = nullptr;
        fz_display_list *printList = nullptr;
        VectorDrawOptions printOptions;
        // The body runs under the document's lock. Its return value says only that the source was
        // reached; how the drawing went is in result.
        reached = m_job.reach([&](fz_context *ctx, const DrawSource &source) {
            if (EnginePixmap *target = device->pixmapTarget()) {
                if (redo)
                    target->restoreForRedo();
                else
                    target->beginRender();
                result = drawIntoPixmap(ctx, source, params, target->pixmap(), pause);
                target->endRender(result == DrawResult::Stopped);
            } else if (QPainter *painter = device->painterTarget()) {
                if (device->printing()) {
                    // Recorded under the document's lock, drawn after it.
                    result = recordForPrint(ctx, source, params, painter, pause, &printList, &printOptions);
                    printCtx = ctx;
                } else {
                    result = drawIntoPainter(ctx, source, params, painter, pause);
                }
            }
            return true;
        });
        // Set when there is something recorded to print. The lock is free again here, so slow
        // printing does not hold up other users of the document.
        if (printList) {
            result = drawListForPrint(printCtx, printList, device->painterTarget(), printOptions, pause);
            fz_drop_display_list(printCtx, printList);
        }
    }
    if (!reached)
        result = DrawResult::Failed;
    switch (result) {
    case DrawResult::Done:
        m_status = StatusFinished;
        m_job = Job();
        return true;
    case DrawResult::Stopped:
        // The job is kept for ContinueRender. The answer is false as for a failure; the status
        // tells the two apart.
        m_status = StatusPaused;
        setLastError(Result::InvalidOperation);
        return false;
    case DrawResult::Failed:
        break;
    }
    m_status = StatusFailed;
    m_job = Job();
    return false;
}

IPDFRender *newRender() { return new EngineRender; }

} // namespace nsVellum::engine
