/*
 * Declares the object that creates pixmaps and render devices and draws a page or a form into a
 * device. A render that is paused can be taken up again, because its state stays in the object:
 * m_job keeps what the render needs and GetStatus answers from m_status. There is one job slot, so
 * at most one render is there to continue.
 */
#pragma once

#include "DrawAccess.h"
#include "RenderDevices.h"

#include "vellum/DocPage.h"
#include "vellum/Ref.h"
#include "vellum/Render.h"

#include <functional>

namespace nsVellum::engine {

class EngineRender final : public CPdfUnknown<IPDFRender> {
public:
    IPDFPixmap *CreatePixmap(IPDFPixmap::FormatKindEnum format, int32_t width, int32_t height) override;
    IPDFPixmap *CreatePixmapOnBuffer(IPDFPixmap::FormatKindEnum format, int32_t width, int32_t height,
                                     uint8_t *buffer, int32_t bytesPerRow) override;
    IPDFRenderDevice *CreateRenderDevice(IPDFPixmap *pixmap) override;
    IPDFRenderDevice *CreatePainterRenderDevice(QPainter *painter, ContextKindEnum contextKind) override;
    bool RenderPage(IPDFDocPage *page, int32_t contentKind, int32_t usageKind, IPDFRenderDevice *device,
                    const TPDFMatrix<float> &matrix, IPDFRenderPause *pause) override;
    bool RenderForm(IPDFUnknown *form, int32_t usageKind, IPDFRenderDevice *device, const TPDFMatrix<float> &matrix,
                    IPDFRenderPause *pause) override;
    bool ContinueRender(IPDFRenderPause *pause) override;
    StatusEnum GetStatus() override { return m_status; }
    void SetSkippedWidgets(const uint64_t *ids, int32_t count) override;

private:
    // One render, kept while it is paused so that ContinueRender can redo it.
    struct Job {
        Ref<IPDFUnknown> subject; // keeps the page or form alive
        // Not counted here: the pointer stays good only as long as subject holds its reference.
        IPDFDocPage *page = nullptr; // set for pages
        // Takes only the drawing body, so the page or form must already be bound in.
        std::function<bool(const DrawBody &)> reach;
        DrawParams params;
        Ref<EngineRenderDevice> device;
        Ref<IPDFRenderPause> pause;
    };

    // Keeps the render as the job (page: set for pages) and runs it.
    bool start(IPDFUnknown *subject, IPDFDocPage *page, std::function<bool(const DrawBody &)> reach,
               const DrawParams &params, IPDFRenderDevice *device, IPDFRenderPause *pause);
    bool run(bool redo);

    StatusEnum m_status = StatusReady;
    Job m_job;
    // The vector is const, so new ids need a new vector; whoever still holds the old one sees it
    // unchanged.
    std::shared_ptr<const std::vector<uint64_t>> m_skippedWidgets;
};

} // namespace nsVellum::engine
