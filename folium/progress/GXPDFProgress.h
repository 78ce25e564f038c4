#pragma once
// Progress of a long engine operation: keeps the last value and range and
// posts them as notifications on the main thread.

#include "core/GXPDFObject.h"
#include "GXPDFProgressDelegate.h"

#include <QString>

#include <atomic>
#include <memory>
#include <mutex>

class GXPDFProgressImp;

// Posted with the progress as object (identity only: observers hold the
// progress they watch) and no user information.
extern const QString GXPDFProgressValueNotification;
extern const QString GXPDFProgressRangeNotification;

class GXPDFProgress : public GXPDFObject, public GXPDFProgressDelegate {
public:
    // A new progress over a new engine-side progress, which holds this object
    // as its delegate. (The class operation the model names pdfObject; named
    // create here since the instance pdfObject() takes the same arguments.)
    static std::shared_ptr<GXPDFProgress> create();
    ~GXPDFProgress() override;

    GXPDFProgressImp *progressImp() const;

    void setNeedToPause(bool pause);
    bool needToPause() const;
    // A cancel the operation sees at its next poll; stays until cleared.
    void setCancelled(bool cancelled);
    bool isCancelled() const;

    void reportProgress(double value) override;
    void reportRange(GXPDFRange range) override;

    double progressValue() const { return m_value.load(); }
    GXPDFRange progressRange() const;

    // Use create().
    explicit GXPDFProgress(GXPDFProgressImp *imp);

private:
    void postOnMainThread(const QString &name);

    std::atomic<double> m_value{0};
    mutable std::mutex m_rangeMutex;
    GXPDFRange m_range;
};
