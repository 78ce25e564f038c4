#include "GXPDFRenderPause.h"

#include "GXPDFContentRender.h"
#include "GXPDFRenderPauseImp.h"

#include "notifications/NotificationCenter.h"

#include <vellum/Ref.h>

GXPDFRenderPause::GXPDFRenderPause(GXPDFRenderPauseImp *pdfObject) : GXPDFObject(pdfObject)
{
    // Only this pause's own polls: renders of other pauses run on other
    // threads and must never reach this object, which may be going away.
    cocoa::NotificationCenter::defaultCenter().addObserver(
        this, GXPDFRenderNeedToPauseNotification,
        [this](const cocoa::Notification &n) { renderNeedToPauseNotification(n); }, pdfObjectAs<GXPDFRenderPauseImp>());
}

GXPDFRenderPause::~GXPDFRenderPause() { cocoa::NotificationCenter::defaultCenter().removeObserver(this); }

std::shared_ptr<GXPDFRenderPause> GXPDFRenderPause::pdfObject()
{
    auto imp = nsVellum::Ref<GXPDFRenderPauseImp>::adopt(new GXPDFRenderPauseImp);
    return std::make_shared<GXPDFRenderPause>(imp.get());
}

GXPDFRenderPauseImp *GXPDFRenderPause::pauseImp() const { return pdfObjectAs<GXPDFRenderPauseImp>(); }

void GXPDFRenderPause::pause()
{
    if (GXPDFRenderPauseImp *imp = pauseImp())
        imp->PauseRender();
}

bool GXPDFRenderPause::continue_()
{
    if (GXPDFRenderPauseImp *imp = pauseImp())
        imp->ContinueRender();
    const auto render = pdfRender();
    return render && render->continueRender(this);
}

long GXPDFRenderPause::status() const
{
    const auto render = pdfRender();
    return render ? render->status() : 0;
}

void GXPDFRenderPause::renderNeedToPauseNotification(const cocoa::Notification &notification)
{
    // Only polls of this pause concern its delegates.
    if (notification.object != static_cast<const void *>(pauseImp()))
        return;
    commitParams(&GXPDFRenderPauseDelegate::needToPauseRender, this);
}
