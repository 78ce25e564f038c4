#pragma once
// Text metrics the field views share: a font's size, the same font at
// another size, the size of a string, and the automatic font size that fits
// one line of text into a box.

#include <QFont>
#include <QSizeF>
#include <QString>

#include <optional>

class MVFieldText {
public:
    MVFieldText() = delete;

    static double fontSize(const QFont &font);
    // The font unchanged when there is none or the size is not above 0.
    static std::optional<QFont> changeFontWithFontSize(const std::optional<QFont> &font, double size);
    // Plus 5 in width and 3 in height; zero without a font or text.
    static QSizeF sizeOfStringAndFont(const QString &string, const std::optional<QFont> &font);
    // Mode 1 one step up, mode 2 one step down; 0.5 below 10 points, else 1.
    static double fineTuningFontSizeMode(double size, int mode);
    // The size at which the string fits the box on one line, searched from
    // the font's own size in steps; 0 without string, font or box.
    static double autoResizeFontSizeWithSingleLineStringAndFontAndInputBoxSizeMinFontSizeMaxFontSize(
        const QString &string, const std::optional<QFont> &font, const QSizeF &box, double minFontSize,
        double maxFontSize);
};
