#include "GXPDFProgress.h"

#include "GXPDFProgressImp.h"
#include "notifications/NotificationCenter.h"

#include <vellum/Ref.h>

#include <cmath>

const QString GXPDFProgressValueNotification = QStringLiteral("GXPDFProgressValueNotification");
const QString GXPDFProgressRangeNotification = QStringLiteral("GXPDFProgressRangeNotification");

GXPDFProgress::GXPDFProgress(GXPDFProgressImp *imp)
    : GXPDFObject(imp)
{
}

std::shared_ptr<GXPDFProgress> GXPDFProgress::create()
{
    // The wrapper's reference becomes the only one once ours is dropped.
    auto imp = nsVellum::Ref<GXPDFProgressImp>::adopt(new GXPDFProgressImp);
    auto progress = std::make_shared<GXPDFProgress>(imp.get());
    imp->SetDelegate(progress.get());
    return progress;
}

GXPDFProgress::~GXPDFProgress()
{
    // The engine may keep the implementation longer than this object.
    if (GXPDFProgressImp *imp = progressImp())
        imp->SetDelegate(nullptr);
}

GXPDFProgressImp *GXPDFProgress::progressImp() const
{
    return static_cast<GXPDFProgressImp *>(pdfObjectAs<nsVellum::IPDFProgress>());
}

void GXPDFProgress::setNeedToPause(bool pause)
{
    if (GXPDFProgressImp *imp = progressImp())
        pause ? imp->Pause() : imp->Continue();
}

bool GXPDFProgress::needToPause() const
{
    GXPDFProgressImp *imp = progressImp();
    return imp && imp->NeedToPauseNow();
}

void GXPDFProgress::setCancelled(bool cancelled)
{
    if (GXPDFProgressImp *imp = progressImp())
        imp->Cancel(cancelled);
}

bool GXPDFProgress::isCancelled() const
{
    GXPDFProgressImp *imp = progressImp();
    return imp && imp->NeedToCancelNow();
}

void GXPDFProgress::reportProgress(double value)
{
    // Small steps are reported once per whole unit; the ends always.
    if (value != 0 && value != 100 && std::fabs(value - m_value.load()) < 1)
        return;
    m_value.store(value);
    postOnMainThread(GXPDFProgressValueNotification);
}

void GXPDFProgress::reportRange(GXPDFRange range)
{
    {
        std::lock_guard lock(m_rangeMutex);
        m_range = range;
    }
    postOnMainThread(GXPDFProgressRangeNotification);
}

void GXPDFProgress::postOnMainThread(const QString &name)
{
    // The queued post holds the progress alive until it is delivered, so an
    // observer may read it even after the operation and its owner are done.
    // A progress already being destroyed posts nothing.
    std::shared_ptr<GXPDFObject> self = weak_from_this().lock();
    if (!self)
        return;
    cocoa::NotificationCenter::defaultCenter().postOnMainThread(cocoa::Notification{name, this, self, {}});
}

GXPDFRange GXPDFProgress::progressRange() const
{
    std::lock_guard lock(m_rangeMutex);
    return m_range;
}
