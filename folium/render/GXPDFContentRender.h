#pragma once
// The engine renderer: pixmaps, render devices and renders of pages and
// form XObjects, and one-call images of pages.

#include "core/GXPDFObject.h"

#include <vellum/Render.h>

#include <QImage>
#include <QList>
#include <QSizeF>
#include <QTransform>

#include <memory>
#include <optional>

class GXPDFForm;
class GXPDFPage;
class GXPDFPixmap;
class GXPDFRenderDevice;
class GXPDFRenderPause;
class QPainter;

class GXPDFContentRender : public GXPDFObject {
public:
    // Wraps the engine renderer (adding a reference); identity matrix, usage
    // kind 0, zero size and a pause of its own.
    explicit GXPDFContentRender(nsVellum::IPDFRender *pdfObject);
    ~GXPDFContentRender() override;
    nsVellum::IPDFRender *renderObject() const { return pdfObjectAs<nsVellum::IPDFRender>(); }

    // The largest pixmap any render asks for (1 GB of 32-bit pixels): a
    // crafted or huge page fails its render instead of exhausting memory.
    static constexpr qint64 maxPixmapPixels = qint64(1) << 28;
    // YES when `size` is finite, at least one pixel each way and, truncated
    // to whole pixels, within maxPixmapPixels.
    static bool isRenderableSize(const QSizeF &size);

    // A pixmap of the truncated size over width * height * 4 bytes of ours,
    // rows of width * 4 bytes; null on refusal, or for a size that is not
    // renderable.
    std::shared_ptr<GXPDFPixmap> createPixmapSize(long format, const QSizeF &size);
    std::shared_ptr<GXPDFRenderDevice> createRenderDevice(const std::shared_ptr<GXPDFPixmap> &pixmap);
    // A device drawing into the painter (which must outlive it).
    std::shared_ptr<GXPDFRenderDevice> createQuartzRenderDeviceContextKind(QPainter *context, long contextKind);

    // One render; the matrix maps page space to device pixels (none: six
    // zeros); no pause: the render is not polled.
    bool renderPageContentKindUsageKindRenderDeviceMatrixRenderPause(
        const std::shared_ptr<GXPDFPage> &page, long contentKind, long usageKind,
        const std::shared_ptr<GXPDFRenderDevice> &device, const std::optional<QTransform> &matrix,
        const std::shared_ptr<GXPDFRenderPause> &renderPause);
    // The same for a form XObject; the matrix maps form space to device pixels.
    bool renderFormUsageKindRenderDeviceMatrixRenderPause(const std::shared_ptr<GXPDFForm> &form, long usageKind,
                                                          const std::shared_ptr<GXPDFRenderDevice> &device,
                                                          const std::optional<QTransform> &matrix,
                                                          const std::shared_ptr<GXPDFRenderPause> &renderPause);

    // The page at `size` through `matrix`, `usageKind` and the own pause.
    QImage renderPageContentKind(const std::shared_ptr<GXPDFPage> &page, long contentKind);
    QImage renderPageScaleContentKind(const std::shared_ptr<GXPDFPage> &page, double scale, long contentKind);
    QImage renderPageScale(const std::shared_ptr<GXPDFPage> &page, double scale);
    // The whole media box at the scale, without the document scale.
    QImage renderOrigionPageScale(const std::shared_ptr<GXPDFPage> &page, double scale);
    // Not offered.
    QImage renderForm(const std::shared_ptr<GXPDFObject> &) { return {}; }
    QImage renderContents(const std::shared_ptr<GXPDFObject> &) { return {}; }

    // Renders an engine page into a premultiplied 32-bit image (cleared to
    // white first) through the matrix (page space to image pixels) and the
    // pause; answers the renderer's status afterwards. Touches no model
    // object, so a worker thread with a renderer of its own may call it.
    long renderEnginePageContentKindMatrixIntoImageRenderPause(nsVellum::IPDFDocPage *page, long contentKind,
                                                              const QTransform &matrix, QImage *image,
                                                              const std::shared_ptr<GXPDFRenderPause> &renderPause);

    // Widgets (by identity) that the next engine page renders of this
    // renderer leave out, because field views draw them; empty: none.
    void setSkippedWidgets(const QList<quint64> &ids);

    // Redoes the render that the pause stopped.
    bool continueRender(GXPDFRenderPause *pause);
    long status() const;

    const QTransform &matrix() const { return m_matrix; }
    void setMatrix(const QTransform &matrix) { m_matrix = matrix; }
    long usageKind() const { return m_usageKind; }
    void setUsageKind(long kind) { m_usageKind = kind; }
    QSizeF size() const { return m_size; }
    void setSize(const QSizeF &size) { m_size = size; }
    std::shared_ptr<GXPDFRenderPause> renderPause();

private:
    QTransform m_matrix;
    long m_usageKind = 0;
    QSizeF m_size;
    std::shared_ptr<GXPDFRenderPause> m_renderPause;
};
