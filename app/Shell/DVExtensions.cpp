/*
 * Holds a fixed palette whose literal colours all pass through one converter. The check box
 * colours forward to the ocrLang ones, so changing either of those changes the matching check box
 * too.
 */
#include "DVExtensions.h"

QColor DVExtensions::rgbColorWithRedGreenBlueAlpha(double red, double green, double blue, double alpha)
{
    // Channels arrive on a 0 to 255 scale but alpha on 0 to 1: 27, 179, 255, 1 becomes about
    // 0.106, 0.702, 1.0, 1.0.
    return QColor::fromRgbF(float(red / 255.0), float(green / 255.0), float(blue / 255.0), float(alpha));
}

QColor DVExtensions::grayColor104()
{
    return rgbColorWithRedGreenBlueAlpha(104, 104, 104, 1);
}

QColor DVExtensions::ocrLangOnColor()
{
    return rgbColorWithRedGreenBlueAlpha(27, 179, 255, 1);
}

QColor DVExtensions::preferencesCheckBoxOnColor()
{
    return ocrLangOnColor();
}

QColor DVExtensions::ocrLangOffColor()
{
    return rgbColorWithRedGreenBlueAlpha(170, 170, 170, 1);
}

QColor DVExtensions::preferencesCheckBoxOffColor()
{
    return ocrLangOffColor();
}

QColor DVExtensions::preferencesBackgroundColor()
{
    return rgbColorWithRedGreenBlueAlpha(241, 241, 241, 1);
}

QColor DVExtensions::redColorOnDVProduct()
{
    return rgbColorWithRedGreenBlueAlpha(249, 105, 107, 1);
}

QColor DVExtensions::blueColorOnDVProduct()
{
    return rgbColorWithRedGreenBlueAlpha(102, 182, 243, 1);
}

QColor DVExtensions::purpleColorOnDVProduct()
{
    return rgbColorWithRedGreenBlueAlpha(126, 155, 212, 1);
}
