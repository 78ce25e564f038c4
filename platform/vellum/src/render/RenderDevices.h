#pragma once
// The two render targets: a pixmap of the engine, or a painter that receives
// the finished render as an image at device resolution (the screen) or as
// vector content (a printer).

#include "EnginePixmap.h"

#include "vellum/Ref.h"
#include "vellum/Render.h"

namespace nsVellum::engine {

class EngineRenderDevice : public CPdfUnknown<IPDFRenderDevice> {
public:
    virtual EnginePixmap *pixmapTarget() { return nullptr; }
    virtual QPainter *painterTarget() { return nullptr; }
    // A printer's painter: drawn as vector content.
    virtual bool printing() const { return false; }
};

class PixmapRenderDevice final : public EngineRenderDevice {
public:
    explicit PixmapRenderDevice(EnginePixmap *pixmap) : m_pixmap(Ref<EnginePixmap>::retain(pixmap)) {}
    EnginePixmap *pixmapTarget() override { return m_pixmap.get(); }

private:
    Ref<EnginePixmap> m_pixmap;
};

class PainterRenderDevice final : public EngineRenderDevice {
public:
    PainterRenderDevice(QPainter *painter, int32_t contextKind) : m_painter(painter), m_contextKind(contextKind) {}
    QPainter *painterTarget() override { return m_painter; }
    int32_t contextKind() const { return m_contextKind; }
    bool printing() const override { return m_contextKind == IPDFRender::ContextPrinting; }

private:
    QPainter *m_painter;
    int32_t m_contextKind;
};

} // namespace nsVellum::engine
