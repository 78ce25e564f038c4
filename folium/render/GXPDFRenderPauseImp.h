#pragma once
// The pause the engine polls while it renders. A poll with the flag clear
// posts GXPDFRenderNeedToPauseNotification on the rendering thread, so the
// pause's delegates can decide to stop the render at that poll.

#include <vellum/Render.h>

#include <QString>

#include <atomic>

extern const QString GXPDFRenderNeedToPauseNotification;

class GXPDFRenderPauseImp final : public nsVellum::CPdfUnknown<nsVellum::IPDFRenderPause> {
public:
    bool NeedToPauseNow() override;
    void PauseRender() { m_pause.store(true); }
    void ContinueRender() { m_pause.store(false); }

private:
    // Set by the main thread, read by the rendering thread.
    std::atomic<bool> m_pause{false};
};
