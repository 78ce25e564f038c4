/*
 * Resamples an image smoothly by one factor for both sides.
 */
#include "NSImageMVExtensions.h"

#include <cmath>

QImage NSImageMVExtensions::imageWithScale(const QImage &image, double factor)
{
    // Written as a negation so that a NaN factor is refused too.
    if (image.isNull() || !(factor > 0))
        return QImage();
    // A 3-pixel side at 0.1 rounds to 0 and is raised to 1.
    const int w = std::max(1, int(std::lround(image.width() * factor)));
    const int h = std::max(1, int(std::lround(image.height() * factor)));
    return image.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}
