#pragma once
// The engine's progress interface, forwarding to a progress object. The
// engine calls it on the thread that runs the operation.

#include "GXPDFProgressDelegate.h"

#include <vellum/Progress.h>

#include <atomic>
#include <mutex>

class GXPDFProgressImp : public nsVellum::CPdfUnknown<nsVellum::IPDFProgress> {
public:
    GXPDFProgressImp() = default;

    bool NeedToPauseNow() override;
    bool NeedToCancelNow() override;
    void SetRange(float minimum, float maximum) override;
    void SetPos(float position) override;

    // Non-owning. Clearing it waits for a report in progress on another
    // thread, so the delegate may be destroyed right after.
    void SetDelegate(GXPDFProgressDelegate *delegate);
    void Pause();
    void Continue();
    // Asks the running operation to stop (one that can leaves all as it was).
    void Cancel(bool cancel);

private:
    std::mutex m_delegateMutex;
    GXPDFProgressDelegate *m_delegate = nullptr;
    std::atomic<bool> m_pause{false};
    std::atomic<bool> m_cancel{false};
};
