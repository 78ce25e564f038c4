#pragma once
// Names the application object posts through the notification centre.

#include <QString>

namespace cocoa {

// Posted once, after the application delegate's launch work is done.
extern const QString NSApplicationDidFinishLaunchingNotification;

} // namespace cocoa
