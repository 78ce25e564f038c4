/*
 * Defines the notification name that the header declares extern.
 */
#include "ApplicationNotifications.h"

namespace cocoa {

const QString NSApplicationDidFinishLaunchingNotification =
    QStringLiteral("NSApplicationDidFinishLaunchingNotification");

} // namespace cocoa
