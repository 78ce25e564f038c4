#include "MVFieldText.h"

#include <QFontMetricsF>

#include <algorithm>

double MVFieldText::fontSize(const QFont &font)
{
    return double(float(font.pointSizeF()));
}

std::optional<QFont> MVFieldText::changeFontWithFontSize(const std::optional<QFont> &font, double size)
{
    if (!font || !(size > 0))
        return font;
    QFont sized(*font);
    sized.setPointSizeF(size);
    return sized;
}

QSizeF MVFieldText::sizeOfStringAndFont(const QString &string, const std::optional<QFont> &font)
{
    if (!font || string.isEmpty())
        return {};
    const QSizeF s = QFontMetricsF(*font).size(0, string);
    return QSizeF(s.width() + 5, s.height() + 3);
}

double MVFieldText::fineTuningFontSizeMode(double size, int mode)
{
    const double step = size < 10 ? 0.5 : 1.0;
    if (mode == 1)
        return size + step;
    if (mode == 2)
        return size - step;
    return size;
}

double MVFieldText::autoResizeFontSizeWithSingleLineStringAndFontAndInputBoxSizeMinFontSizeMaxFontSize(
    const QString &string, const std::optional<QFont> &font, const QSizeF &box, double minFontSize,
    double maxFontSize)
{
    if (string.isNull() || !font || box.isEmpty())
        return 0;
    if (!(minFontSize > 0) || maxFontSize < minFontSize) {
        minFontSize = 4;
        maxFontSize = 145;
    }
    enum { None, Increasing, Decreasing } direction = None;
    double size = std::max(fontSize(*font), minFontSize);
    for (;;) {
        const QSizeF s = sizeOfStringAndFont(string, changeFontWithFontSize(font, size));
        const bool fits = box.width() > s.width() && box.height() > s.height();
        double next;
        if (fits) {
            if (direction == Decreasing)
                break;
            next = fineTuningFontSizeMode(size, 1);
            direction = Increasing;
        } else {
            if (direction == Increasing) {
                size = fineTuningFontSizeMode(size, 2);
                break;
            }
            next = fineTuningFontSizeMode(size, 2);
            direction = Decreasing;
        }
        size = next;
        if (size < minFontSize || size > maxFontSize)
            break;
    }
    return std::clamp(size, minFontSize, maxFontSize);
}
