/*
 * Offers named colours as static functions over one shared converter. The deleted constructor
 * rules out instances, and each call returns a QColor by value, so callers share no state.
 */
#pragma once
// The converter-style named colours (device RGB, components out of 255).

#include <QColor>

class DVExtensions {
public:
    DVExtensions() = delete;
    static QColor rgbColorWithRedGreenBlueAlpha(double red, double green, double blue, double alpha);
    static QColor grayColor104();
    static QColor ocrLangOnColor();
    static QColor preferencesCheckBoxOnColor();
    static QColor ocrLangOffColor();
    static QColor preferencesCheckBoxOffColor();
    static QColor preferencesBackgroundColor();
    static QColor redColorOnDVProduct();
    static QColor blueColorOnDVProduct();
    static QColor purpleColorOnDVProduct();
};
