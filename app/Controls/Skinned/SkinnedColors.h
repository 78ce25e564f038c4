#pragma once
// The toolkit's named colours the skinned controls draw with.

#include <QColor>

namespace skinned {

// The system grey (half white) and the system blue.
inline QColor systemGray() { return QColor::fromRgbF(0.5f, 0.5f, 0.5f); }
inline QColor systemBlue() { return QColor::fromRgbF(0.0f, 0.0f, 1.0f); }

} // namespace skinned
