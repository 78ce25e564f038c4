#pragma once
// Colours in the user defaults, stored as the shared colour archive.

#include <QColor>
#include <QString>

namespace cocoa {
class UserDefaults;
}

class NSUserDefaultsNSColorDefault {
public:
    NSUserDefaultsNSColorDefault() = delete;

    static void setColorForKey(cocoa::UserDefaults &defaults, const QColor &color, const QString &key);
    // An invalid colour (nil) when the key holds nothing or no readable archive.
    static QColor colorForKey(const cocoa::UserDefaults &defaults, const QString &key);
};
