/*
 * Answers the engine's poll: a flag already set stops the render without a post, otherwise
 * observers get one chance to set it.
 */
#include "GXPDFRenderPauseImp.h"

#include "notifications/NotificationCenter.h"

const QString GXPDFRenderNeedToPauseNotification = QStringLiteral("GXPDFRenderNeedToPauseNotification");

bool GXPDFRenderPauseImp::NeedToPauseNow()
{
    if (m_pause.load())
        return true;
    // Observers may set the flag during the post.
    cocoa::NotificationCenter::defaultCenter().postNotificationName(GXPDFRenderNeedToPauseNotification, this);
    return m_pause.load();
}
