/*
 * Measures text for the field views and finds font sizes that fit a box. Both automatic sizes
 * share searchFontSize, which walks in the steps of fineTuningFontSizeMode and asks a caller's
 * test at each size. The single-line test uses cached string measurements; the multi-line test
 * lays the text out in a QTextDocument.
 */
#include "MVFieldText.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QHash>
#include <QTextDocument>
#include <QWidget>

#include <algorithm>

namespace {

// Steps up while the text fits and down while it does not; the size where
// the answer turns is the one, kept within the bounds.
template <typename Fits> double searchFontSize(double size, double minFontSize, double maxFontSize, Fits fits)
{
    // Remembers which way the walk goes, so the first change of answer ends it. From 11 with room
    // up to 12: 11 and 12 fit, 13 does not, and one step back gives 12. From 12 with room up to 9:
    // 12, 11 and 10 fail, 9 fits and is taken.
    enum { None, Increasing, Decreasing } direction = None;
    for (;;) {
        double next;
        if (fits(size)) {
            if (direction == Decreasing)
                break;
            next = MVFieldText::fineTuningFontSizeMode(size, 1);
            direction = Increasing;
        } else {
            if (direction == Increasing) {
                size = MVFieldText::fineTuningFontSizeMode(size, 2);
                break;
            }
            next = MVFieldText::fineTuningFontSizeMode(size, 2);
            direction = Decreasing;
        }
        size = next;
        // Leaving the bounds ends a walk whose answer never turns, and the clamp brings the size
        // back. The result may then not fit: with a minimum of 4, a text too big at 4 goes to 3.5
        // and comes back as 4.
        if (size < minFontSize || size > maxFontSize)
            break;
    }
    return std::clamp(size, minFontSize, maxFontSize);
}

} // namespace

double MVFieldText::fontSize(const QFont &font)
{
    return double(float(font.pointSizeF()));
}

std::optional<QFont> MVFieldText::changeFontWithFontSize(const std::optional<QFont> &font, double size)
{
    // Written as a negation so that NaN is turned away along with zero and negative sizes.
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
    // The automatic size measures the same texts at the same sizes for every
    // field of a form (an empty one measures a space): measured once each.
    thread_local QHash<std::pair<QFont, QString>, QSizeF> measured;
    // The key holds the whole font, size included, so each size tried in a search has its own
    // entry. The cache is per thread and needs no lock.
    const std::pair<QFont, QString> key(*font, string);
    if (const auto known = measured.constFind(key); known != measured.cend())
        return *known;
    const QSizeF s = QFontMetricsF(*font).size(0, string);
    // Caps the memory by dropping everything at once; later calls simply measure again.
    if (measured.size() >= 8192)
        measured.clear();
    return *measured.insert(key, QSizeF(s.width() + 5, s.height() + 3));
}

double MVFieldText::fineTuningFontSizeMode(double size, int mode)
{
    // The step depends on the size being left, not the one reached: 9.5 goes up to 10, but 10 goes
    // down to 9.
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
    // Only a null string is refused. An empty one that is not null measures as an invalid size,
    // fits every time and so climbs to the maximum.
    if (string.isNull() || !font || box.isEmpty())
        return 0;
    // One bad bound replaces both, so a caller's valid maximum is lost when its minimum is 0.
    if (!(minFontSize > 0) || maxFontSize < minFontSize) {
        minFontSize = 4;
        maxFontSize = 145;
    }
    // A font set in pixels reports a point size of -1; the lower bound lifts such a start to the
    // minimum.
    return searchFontSize(std::max(fontSize(*font), minFontSize), minFontSize, maxFontSize, [&](double size) {
        const QSizeF s = sizeOfStringAndFont(string, changeFontWithFontSize(font, size));
        return box.width() > s.width() && box.height() > s.height();
    });
}

double MVFieldText::autoResizeFontSizeWithMultiLineStringAndInputBoxSizeMinFontSizeMaxFontSize(
    const QString &string, const std::optional<QFont> &font, const QSizeF &box, double minFontSize,
    double maxFontSize, double start)
{
    if (!font || box.isEmpty())
        return 0;
    if (!(minFontSize > 0) || maxFontSize < minFontSize) {
        minFontSize = 4;
        maxFontSize = 12;
    }
    QTextDocument doc;
    // QTextDocument's default margin would take room from the box on all sides.
    doc.setDocumentMargin(0);
    doc.setDefaultTextOption(textOptionOfAttributes());
    doc.setPlainText(string);
    doc.setTextWidth(box.width());
    auto fits = [&](double size) {
        QFont f(*font);
        f.setPointSizeF(size);
        doc.setDefaultFont(f);
        const QSizeF used = doc.documentLayout()->documentSize();
        // Word wrap does not break inside a word, so a word wider than the box sticks out, and the
        // width test makes it shrink. Unlike the single-line test, an exact fit counts.
        return used.width() <= box.width() && used.height() <= box.height();
    };
    // The default start of 0 lies below any valid minimum, so the search then begins at the
    // maximum.
    return searchFontSize(start >= minFontSize && start <= maxFontSize ? start : maxFontSize, minFontSize,
                          maxFontSize, fits);
}

double MVFieldText::heightOfFont(const QFont &font) { return QFontMetricsF(font).lineSpacing() + 3; }

QTextCharFormat MVFieldText::textAttributesWithFont(const QFont &font)
{
    QTextCharFormat f;
    f.setFont(font);
    return f;
}

QTextOption MVFieldText::textOptionOfAttributes()
{
    QTextOption o(Qt::AlignLeft);
    o.setWrapMode(QTextOption::WordWrap);
    o.setTextDirection(Qt::LeftToRight);
    return o;
}

void MVFieldText::clearBackgroundPalette(QWidget *editor)
{
    QPalette clear = editor->palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    clear.setColor(QPalette::Window, Qt::transparent);
    editor->setPalette(clear);
}

QRectF MVFieldText::centeredVerticallyRectWithFont(const QRectF &rect, const QFont &font)
{
    const double h = heightOfFont(font);
    // For a rectangle at y 100, 40 high, and a line height of 15, the top is 120 - 7.5 = 112.5. A
    // line taller than the rectangle sticks out equally above and below.
    return QRectF(rect.x(), rect.center().y() - h / 2, rect.width(), h);
}

int MVFieldText::compareLengthOfNewStringOldString(const QString &newString, const QString &oldString)
{
    if (newString.size() < oldString.size())
        return 1;
    if (newString.size() > oldString.size())
        return -1;
    return 0;
}

bool MVFieldText::isExistStringAtFont(const QString &string, const std::optional<QFont> &font)
{
    return font && string.isEmpty();
}
