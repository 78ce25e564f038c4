#pragma once
// A render pause: stops a running render at the engine's next poll, and
// redoes the stopped render through its renderer on continue.

#include "core/GXPDFObject.h"

#include <memory>

class GXPDFContentRender;
class GXPDFRenderPause;
class GXPDFRenderPauseImp;

namespace cocoa {
struct Notification;
}

class GXPDFRenderPauseDelegate : public virtual GXPDFDelegate {
public:
    // The engine polls this pause while its flag is clear; calling pause()
    // here stops the render at this poll.
    virtual void needToPauseRender(GXPDFRenderPause *) {}
};

class GXPDFRenderPause : public GXPDFObject {
public:
    // Wraps the pause implementation (adding a reference) and observes the
    // poll notification.
    explicit GXPDFRenderPause(GXPDFRenderPauseImp *pdfObject);
    ~GXPDFRenderPause() override;

    // A new pause over a new implementation.
    static std::shared_ptr<GXPDFRenderPause> pdfObject();
    using GXPDFObject::pdfObject;
    GXPDFRenderPauseImp *pauseImp() const;

    void pause();
    // Clears the flag and has the renderer redo the render this pause stopped.
    // (`continue` is a C++ keyword.)
    bool continue_();
    // The renderer's status; 0 without a renderer.
    long status() const;

    // Kept weakly: a renderer owns its own pause, and the two must not keep
    // each other alive.
    std::shared_ptr<GXPDFContentRender> pdfRender() const { return m_render.lock(); }
    void setPdfRender(const std::shared_ptr<GXPDFContentRender> &render) { m_render = render; }

    void renderNeedToPauseNotification(const cocoa::Notification &notification);

private:
    std::weak_ptr<GXPDFContentRender> m_render;
};
