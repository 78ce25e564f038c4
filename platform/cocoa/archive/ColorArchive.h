#pragma once
// The one stored form of a colour (user defaults, property dictionaries):
// a QDataStream of the QColor at a fixed stream version, so every component
// comes back exactly as it was stored.

#include <QByteArray>
#include <QColor>

namespace cocoa {

class ColorArchive {
public:
    ColorArchive() = delete;
    static QByteArray archivedDataWithColor(const QColor &color);
    // An invalid colour for empty, short, trailing or otherwise malformed data.
    static QColor unarchiveColor(const QByteArray &data);
};

} // namespace cocoa
