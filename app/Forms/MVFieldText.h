#pragma once
// Text metrics the field views share: a font's size, the same font at
// another size, the size of a string, and the automatic font size that fits
// one line of text into a box.

#include <QFont>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTextCharFormat>
#include <QTextOption>

#include <optional>

class QWidget;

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
    // The largest size from the maximum down at which the text, wrapped at
    // the box width, fits the box; bounds 4 and 12 when invalid; 0 without font or box.
    // A start inside the bounds (the size found last time) gives the same
    // answer in fewer layouts, the fit shrinking as the size grows.
    static double autoResizeFontSizeWithMultiLineStringAndInputBoxSizeMinFontSizeMaxFontSize(
        const QString &string, const std::optional<QFont> &font, const QSizeF &box, double minFontSize,
        double maxFontSize, double start = 0);
    // The font's line height plus 3.
    static double heightOfFont(const QFont &font);
    // The font, and left-aligned, word-wrapping, left-to-right text.
    static QTextCharFormat textAttributesWithFont(const QFont &font);
    static QTextOption textOptionOfAttributes();
    // A field editor's background left clear through its palette (a style
    // sheet per field would restyle every view as it is made and reparented).
    static void clearBackgroundPalette(QWidget *editor);
    // Of the rectangle's x and width, one line of the font high, on its middle.
    static QRectF centeredVerticallyRectWithFont(const QRectF &rect, const QFont &font);
    // 1 when the new string is shorter, -1 when longer, 0 at equal length.
    static int compareLengthOfNewStringOldString(const QString &newString, const QString &oldString);
    // No for no font; yes for an empty string; no for any other string.
    static bool isExistStringAtFont(const QString &string, const std::optional<QFont> &font);
};
