#pragma once

#include <QImage>

class NSImageMVExtensions {
public:
    NSImageMVExtensions() = delete;
    // A copy scaled by the factor in both directions (null for a factor <= 0).
    static QImage imageWithScale(const QImage &image, double factor);
};
