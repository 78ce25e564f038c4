#include "LayoutMetrics.h"

#include <QFontMetricsF>
#include <QGuiApplication>

#include <algorithm>
#include <cmath>

namespace cocoa {

double defaultLineHeightForFont(const QFont &font)
{
    return QFontMetricsF(font).lineSpacing();
}

QFont fontWithSize(const QFont &font, double size)
{
    QFont sized = font;
    if (!(size >= 1)) {
        const QFont standard = QGuiApplication::font();
        if (standard.pixelSize() > 0)
            sized.setPixelSize(standard.pixelSize());
        else
            sized.setPointSizeF(standard.pointSizeF());
        return sized;
    }
    // Pixel sizes are whole; larger sizes than any screen needs are capped.
    sized.setPixelSize(int(std::lround(std::min(size, 10000.0))));
    return sized;
}

} // namespace cocoa
