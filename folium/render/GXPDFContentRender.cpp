/*
 * Drives the engine's renderer to draw pages and forms, either into a device the caller supplies
 * or straight into an image. The one-call image methods form a chain: renderPageScale calls
 * renderPageScaleContentKind, which, like renderOrigionPageScale, stores a matrix and a size in
 * members and then calls renderPageContentKind to read them back and render. Because members carry
 * these arguments, one renderer cannot serve two such calls at once. A pixmap or device that
 * cannot be created is logged and answered with null, an empty image or a failed status.
 */
#include "GXPDFContentRender.h"

#include "common/GXPDFCommon.h"
#include "resources/GXPDFForm.h"
#include "page/GXPDFPage.h"
#include "GXPDFPixmap.h"
#include "GXPDFRenderDevice.h"
#include "GXPDFRenderPause.h"
#include "GXPDFRenderPauseImp.h"

#include <vellum/Ref.h>

#include <cmath>

using nsVellum::IPDFPixmap;
using nsVellum::Ref;

namespace {

// A null wrapper becomes a null engine pointer, so callers may leave the pause out.
nsVellum::IPDFRenderPause *pauseObject(const std::shared_ptr<GXPDFRenderPause> &pause)
{
    return pause ? pause->pauseImp() : nullptr;
}

nsVellum::IPDFRenderDevice *deviceObject(const std::shared_ptr<GXPDFRenderDevice> &device)
{
    return device ? device->renderDeviceObject() : nullptr;
}

} // namespace

GXPDFContentRender::GXPDFContentRender(nsVellum::IPDFRender *pdfObject)
    : GXPDFObject(pdfObject), m_renderPause(GXPDFRenderPause::pdfObject())
{
}

GXPDFContentRender::~GXPDFContentRender() = default;

std::shared_ptr<GXPDFRenderPause> GXPDFContentRender::renderPause()
{
    // Tied lazily: the renderer is reachable as a shared object only once
    // it has been constructed.
    if (!m_renderPause->pdfRender()) {
        // Until a shared_ptr owns this renderer the lock gives null and the pause stays untied; a
        // later call tries again.
        if (auto self = std::dynamic_pointer_cast<GXPDFContentRender>(weak_from_this().lock()))
            m_renderPause->setPdfRender(self);
    }
    return m_renderPause;
}

// Guards sizes before they are cast to integers: 16384 by 16384 is exactly 2^28 pixels and passes,
// 16385 by 16384 fails, and so does 0.9 by 100, whose width would truncate to nothing.
bool GXPDFContentRender::isRenderableSize(const QSizeF &size)
{
    const double w = size.width(), h = size.height();
    // Also false for NaN; the bound keeps every conversion below in range.
    if (!(w >= 1 && h >= 1 && w <= double(maxPixmapPixels) && h <= double(maxPixmapPixels)))
        return false;
    // The product is taken in 64 bits, since two sides of 2^28 each would give 2^56.
    return qint64(w) * qint64(h) <= maxPixmapPixels;
}

std::shared_ptr<GXPDFPixmap> GXPDFContentRender::createPixmapSize(long format, const QSizeF &size)
{
    nsVellum::IPDFRender *render = renderObject();
    if (!render || !isRenderableSize(size)) {
        if (render)
            qWarning("createPixmap:size: %gx%g is not a renderable size", size.width(), size.height());
        return nullptr;
    }
    // Whole pixels for the pixmap; the memory and the row length are taken
    // from the unrounded size, which never gives less than the pixels need.
    const int32_t w = int32_t(size.width());
    const int32_t h = int32_t(size.height());
    // For 10.5 by 20.5 the pixmap is 10 by 20 with rows of 42 bytes; the block holds 861 bytes
    // where the 20 rows take 840.
    const int32_t bytesPerRow = int32_t(size.width() * 4);
    QByteArray memory(qsizetype(size.width() * size.height() * 4), '\0');
    auto pixmap = Ref<IPDFPixmap>::adopt(render->CreatePixmapOnBuffer(
        IPDFPixmap::FormatKindEnum(format), w, h, reinterpret_cast<uint8_t *>(memory.data()), bytesPerRow));
    if (!pixmap) {
        logEngineFailure("createPixmap:size:");
        return nullptr;
    }
    auto wrapper = std::make_shared<GXPDFPixmap>(pixmap.get());
    // The engine pixmap was given a bare pointer into this block, so the bytes have to outlive
    // this function; the wrapper takes them over.
    wrapper->setBuffer(memory);
    return wrapper;
}

std::shared_ptr<GXPDFRenderDevice> GXPDFContentRender::createRenderDevice(const std::shared_ptr<GXPDFPixmap> &pixmap)
{
    nsVellum::IPDFRender *render = renderObject();
    if (!render || !pixmap)
        return nullptr;
    // The Ref owns the created reference and drops it on return, so the wrapper built from the
    // bare pointer depends on a reference of its own.
    auto device = Ref<nsVellum::IPDFRenderDevice>::adopt(render->CreateRenderDevice(pixmap->pixmapObject()));
    if (!device) {
        logEngineFailure("createRenderDevice:");
        return nullptr;
    }
    return std::make_shared<GXPDFRenderDevice>(device.get());
}

std::shared_ptr<GXPDFRenderDevice> GXPDFContentRender::createQuartzRenderDeviceContextKind(QPainter *context,
                                                                                           long contextKind)
{
    nsVellum::IPDFRender *render = renderObject();
    if (!render)
        return nullptr;
    auto device = Ref<nsVellum::IPDFRenderDevice>::adopt(
        render->CreatePainterRenderDevice(context, nsVellum::IPDFRender::ContextKindEnum(contextKind)));
    if (!device) {
        logEngineFailure("createQuartzRenderDevice:contextKind:");
        return nullptr;
    }
    return std::make_shared<GXPDFRenderDevice>(device.get());
}

bool GXPDFContentRender::renderPageContentKindUsageKindRenderDeviceMatrixRenderPause(
    const std::shared_ptr<GXPDFPage> &page, long contentKind, long usageKind,
    const std::shared_ptr<GXPDFRenderDevice> &device, const std::optional<QTransform> &matrix,
    const std::shared_ptr<GXPDFRenderPause> &renderPause)
{
    nsVellum::IPDFRender *render = renderObject();
    if (!render)
        return false;
    // A null page is not refused here: it goes to the engine as null, and the answer is whatever
    // the engine reports.
    const bool ok = render->RenderPage(page ? page->pdfPageObject() : nullptr, int32_t(contentKind),
                                       int32_t(usageKind), deviceObject(device),
                                       GXPDFCommon::convertNSTransformToPDFMatrix(matrix), pauseObject(renderPause));
    if (!ok)
        logEngineFailure("renderPage:contentKind:usageKind:renderDevice:matrix:renderPause:");
    return ok;
}

bool GXPDFContentRender::renderFormUsageKindRenderDeviceMatrixRenderPause(
    const std::shared_ptr<GXPDFForm> &form, long usageKind, const std::shared_ptr<GXPDFRenderDevice> &device,
    const std::optional<QTransform> &matrix, const std::shared_ptr<GXPDFRenderPause> &renderPause)
{
    nsVellum::IPDFRender *render = renderObject();
    if (!render)
        return false;
    const bool ok = render->RenderForm(form ? form->pdfForm() : nullptr, int32_t(usageKind), deviceObject(device),
                                       GXPDFCommon::convertNSTransformToPDFMatrix(matrix), pauseObject(renderPause));
    if (!ok)
        logEngineFailure("renderForm:usageKind:renderDevice:matrix:renderPause:");
    return ok;
}

// Reads m_size, m_matrix and m_usageKind as they stand, so they must be set first; a newly
// constructed renderer has a zero size and gets an empty image.
QImage GXPDFContentRender::renderPageContentKind(const std::shared_ptr<GXPDFPage> &page, long contentKind)
{
    nsVellum::IPDFRender *render = renderObject();
    // A size out of bounds fails the render: no image at all.
    if (!render || !isRenderableSize(m_size))
        return {};
    const int32_t w = int32_t(m_size.width());
    const int32_t h = int32_t(m_size.height());
    auto engine = Ref<IPDFPixmap>::adopt(render->CreatePixmap(IPDFPixmap::Format32, w, h));
    if (!engine) {
        logEngineFailure("createPixmap");
        return {};
    }
    // A page need not paint its whole area, so the pixels are made white before anything is drawn.
    engine->Clear(-1);
    auto device = Ref<nsVellum::IPDFRenderDevice>::adopt(render->CreateRenderDevice(engine.get()));
    // A render that did not finish answers no image: a blank page would look
    // like success. The renderer's status tells failed from stopped.
    if (!device || !render->RenderPage(page ? page->pdfPageObject() : nullptr, int32_t(contentKind),
                                       int32_t(m_usageKind), device.get(),
                                       GXPDFCommon::convertNSTransformToPDFMatrix(m_matrix), pauseObject(renderPause()))) {
        logEngineFailure("renderPage:contentKind:");
        return {};
    }
    // The pixmap is this call's own: the image may show its pixels directly.
    GXPDFPixmap pixmap(engine.get());
    // The local references go first, leaving the wrapper's. sharedRgb32Image then takes one more
    // for the image, which keeps the pixels valid after the wrapper is destroyed at the return.
    device.reset();
    engine.reset();
    return pixmap.sharedRgb32Image();
}

QImage GXPDFContentRender::renderPageScaleContentKind(const std::shared_ptr<GXPDFPage> &page, double scale,
                                                      long contentKind)
{
    if (!page)
        return {};
    if (scale == 0)
        scale = 1;
    const QSizeF show = page->showRect().size();
    // Whole sides keep the matrix and the pixmap in agreement, because the later truncation then
    // removes nothing: a width of 595.28 at scale 2 is 1190.56 and becomes 1191, where truncation
    // alone would give 1190.
    const QSizeF size(std::round(show.width() * scale), std::round(show.height() * scale));
    m_matrix = page->displayMatrixRotate(QRectF(QPointF(0, 0), size), 0);
    m_size = size;
    return renderPageContentKind(page, contentKind);
}

QImage GXPDFContentRender::renderPageScale(const std::shared_ptr<GXPDFPage> &page, double scale)
{
    return renderPageScaleContentKind(page, scale, nsVellum::IPDFRender::ContentAll);
}

QImage GXPDFContentRender::renderOrigionPageScale(const std::shared_ptr<GXPDFPage> &page, double scale)
{
    if (!page)
        return {};
    // The media box through a matrix of its own: rendering never changes
    // the page's crop box.
    const QRectF media = page->mediaBox();
    if (scale == 0)
        scale = 1;
    const double w = std::round(media.width() * scale), h = std::round(media.height() * scale);
    const int r = page->rotate() % 360;
    // A quarter turn swaps the sides: a 612 by 792 box at scale 2 measures 1224 by 1584 and, at 90
    // degrees, needs an image of 1584 by 1224.
    const QSizeF size = (r == 90 || r == 270) ? QSizeF(h, w) : QSizeF(w, h);
    m_matrix = page->boxDisplayMatrix(media, size);
    m_size = size;
    m_usageKind = nsVellum::IPDFRender::UsageMediaBox;
    return renderPageContentKind(page, nsVellum::IPDFRender::ContentAll);
}

// Takes the matrix, the pause and the target as arguments, so m_matrix, m_size and m_renderPause
// play no part. An image that is null or in another format is refused before the engine is asked
// for anything.
long GXPDFContentRender::renderEnginePageContentKindMatrixIntoImageRenderPause(
    nsVellum::IPDFDocPage *page, long contentKind, const QTransform &matrix, QImage *image,
    const std::shared_ptr<GXPDFRenderPause> &renderPause)
{
    nsVellum::IPDFRender *render = renderObject();
    if (!render || !page || !image || image->isNull() || image->format() != QImage::Format_ARGB32_Premultiplied)
        return nsVellum::IPDFRender::StatusFailed;
    // The engine's 32-bit pixels are blue, green, red and an opaque fourth
    // byte: in memory, the same as a premultiplied ARGB image.
    auto engine = Ref<IPDFPixmap>::adopt(render->CreatePixmapOnBuffer(
        IPDFPixmap::Format32, image->width(), image->height(), image->bits(), int32_t(image->bytesPerLine())));
    if (!engine) {
        logEngineFailure("createPixmap:size:");
        return nsVellum::IPDFRender::StatusFailed;
    }
    // The bits() call above detached the image from copies sharing its pixels, so clearing and
    // drawing change this image alone.
    engine->Clear(-1);
    auto device = Ref<nsVellum::IPDFRenderDevice>::adopt(render->CreateRenderDevice(engine.get()));
    if (!device) {
        logEngineFailure("createRenderDevice:");
        return nsVellum::IPDFRender::StatusFailed;
    }
    const bool ok = render->RenderPage(page, int32_t(contentKind), 0, device.get(),
                                       GXPDFCommon::convertNSTransformToPDFMatrix(matrix), pauseObject(renderPause));
    // The status is read right after the render because a false result alone does not tell a pause
    // from a failure; a pause is not logged.
    const long answer = long(render->GetStatus());
    if (!ok && answer != nsVellum::IPDFRender::StatusPaused)
        logEngineFailure("renderPage:contentKind:usageKind:renderDevice:matrix:renderPause:");
    return answer;
}

void GXPDFContentRender::setSkippedWidgets(const QList<quint64> &ids)
{
    if (nsVellum::IPDFRender *render = renderObject()) {
        // The two 64-bit types can be distinct to the compiler, hence the cast, which relies on
        // their sizes being equal.
        static_assert(sizeof(quint64) == sizeof(uint64_t));
        render->SetSkippedWidgets(reinterpret_cast<const uint64_t *>(ids.constData()), int32_t(ids.size()));
    }
}

bool GXPDFContentRender::continueRender(GXPDFRenderPause *pause)
{
    nsVellum::IPDFRender *render = renderObject();
    // A missing renderer or pause answers false without reaching the engine.
    return render && pause && render->ContinueRender(pause->pauseImp());
}

long GXPDFContentRender::status() const
{
    nsVellum::IPDFRender *render = renderObject();
    return render ? long(render->GetStatus()) : 0;
}
