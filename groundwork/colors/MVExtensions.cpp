/*
 * Builds the colours through one helper that divides 8-bit components by 255 in float; 104, for
 * example, becomes about 0.408.
 */
#include "MVExtensions.h"

namespace {

// Components are n/255 in single precision, opaque.
QColor rgb255(int r, int g, int b)
{
    return QColor::fromRgbF(float(r) / 255.0f, float(g) / 255.0f, float(b) / 255.0f, 1.0f);
}

} // namespace

QColor MVExtensions::grayColor104()
{
    return rgb255(104, 104, 104);
}

QColor MVExtensions::grayColor209()
{
    return rgb255(209, 209, 209);
}

QColor MVExtensions::blueColor38_165_252()
{
    return rgb255(38, 165, 252);
}
