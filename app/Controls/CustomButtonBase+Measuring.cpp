// Title measuring and fitting of the custom buttons.
#include "CustomButtonBase.h"

#include <QFontMetricsF>
#include <QTextBoundaryFinder>

namespace {

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QChar(0x00A0);
}

} // namespace

// Finds the first blank whose advance in this font is above zero, so a tab that measures zero is
// passed over for a later space. A text without blanks gives 0.
qreal CustomButtonBase::spaceWidthFont(const QString &text, const QFont &font) const
{
    qsizetype first = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isBlank(text.at(i))) {
            first = i;
            break;
        }
    }
    if (text.isEmpty() || first < 0)
        return 0;
    const QFontMetricsF fm(font);
    for (qsizetype i = first; i < text.size(); ++i) {
        if (!isBlank(text.at(i)))
            continue;
        const qreal w = fm.horizontalAdvance(text.at(i));
        if (w > 0)
            return w;
    }
    return 0;
}

// Steps back to the cluster's start when the index falls inside it: for "e" plus a combining
// accent, index 1 gives {0, 2}. An index outside the text gives {0, 0}.
QPair<int, int> CustomButtonBase::rangeOfGlyphIndexGlyphIndex(const QString &text, int glyphIndex) const
{
    if (text.isEmpty() || glyphIndex < 0 || glyphIndex >= text.size())
        return {0, 0};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(glyphIndex);
    if (!finder.isAtBoundary())
        finder.toPreviousBoundary();
    const int start = int(finder.position());
    const int end = int(finder.toNextBoundary());
    return {start, qMax(1, end - start)};
}

// Adds up one unwrapped line, cluster by cluster, with each single blank counted as spaceWidth:
// advances 8 and 7 around a blank of 4 give 19. The height is one line spacing, whatever the text.
QSizeF CustomButtonBase::textSizeTextSpaceWidth(const QFont &font, const QString &text, qreal spaceWidth) const
{
    if (text.isEmpty())
        return {0, 0};
    const QFontMetricsF fm(font);
    qreal width = 0;
    for (int i = 0; i < text.size();) {
        const QPair<int, int> range = rangeOfGlyphIndexGlyphIndex(text, i);
        const QString part = text.mid(range.first, range.second);
        if (part == QLatin1String("\r") || part == QLatin1String("\n"))
            break;
        width += (part.size() == 1 && isBlank(part.at(0))) ? spaceWidth : fm.horizontalAdvance(part);
        // Moving on by at least one keeps the loop from standing still.
        i = range.first + qMax(1, range.second);
    }
    return {width, fm.lineSpacing()};
}

QSizeF CustomButtonBase::adjustStringInSize(const QSizeF &size)
{
    const QString t = title();
    QFont f = font();
    qreal p = f.pointSizeF();
    QSizeF measured = textSizeTextSpaceWidth(f, t, spaceWidthFont(t, f));
    // Goes down in half points until both sides fit or the size is 5 or less; a start of 5.3 can
    // therefore end at 4.8. A font sized in pixels reports -1 and skips the loop.
    while (p > 5 && (measured.width() > size.width() || measured.height() > size.height())) {
        p -= 0.5;
        f.setPointSizeF(p);
        measured = textSizeTextSpaceWidth(f, t, spaceWidthFont(t, f));
    }
    setFont(f);
    return measured;
}
