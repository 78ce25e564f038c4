/*
 * Measures text, breaks it into lines of a given width, shortens strings and asks OpenGL for its
 * texture limit. The measuring functions build on calculationStringDisplayLengthFont, and so does
 * the line breaking, so fitted lines agree with later measurements made with the same font.
 * Lengths and limits count QChars, not visible characters.
 */
#include "MVUtils.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#if QT_CONFIG(opengl)
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#endif

namespace {

const QChar kLineBreak = QLatin1Char('\r');

} // namespace

double MVUtils::calculationStringDisplayLengthFont(const QString &string, const std::optional<QFont> &font)
{
    if (string.isNull())
        return 0;
    const QFontMetricsF metrics(font.value_or(QFont()));
    return metrics.size(Qt::TextExpandTabs, string).width();
}

double MVUtils::calculationStringsDisplayMaxLengthFont(const QString &text, const std::optional<QFont> &font)
{
    if (text.isNull())
        return 0;
    double widest = 0;
    const QStringList lines = text.split(kLineBreak);
    for (const QString &line : lines)
        widest = std::max(widest, calculationStringDisplayLengthFont(line, font));
    return widest;
}

double MVUtils::calculationStringsDisplayMaxHeightFont(const QString &text, const std::optional<QFont> &font)
{
    if (text.isNull() || !font)
        return 0;
    const QFontMetricsF metrics(*font);
    // Counts separators plus one, so "a\rb\rc" is three lines, a trailing return adds one, and an
    // empty but non-null text is one line high.
    return double(text.split(kLineBreak).size()) * metrics.height();
}

// Breaks greedily, character by character and without regard to words. The current line is the
// range of lineLength QChars from lineStart in text, not in result, so inserted breaks do not
// shift the indices.
QString MVUtils::stringsFitToGivenRectRectFontLineWidth(const QString &text, const QRectF &rect,
                                                        const std::optional<QFont> &font, double lineWidth)
{
    const double available = rect.width() - 2 * lineWidth;
    QString result;
    qsizetype lineStart = 0;
    qsizetype lineLength = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            result += kLineBreak;
            lineStart = i + 1;
            lineLength = 0;
            ++i;
            continue;
        }
        // A surrogate pair is one character: a break between its halves
        // would leave broken text.
        const qsizetype len = (c.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate()) ? 2 : 1;
        // The whole line is measured again with the new character, since kerning and tabs make the
        // sum of single widths differ from the width of the line.
        const double width = calculationStringDisplayLengthFont(text.mid(lineStart, lineLength + len), font);
        // The character that does not fit opens the next line. It is accepted there even if it is
        // too wide by itself, so the loop moves on; at the start of a text this gives an empty
        // first line.
        if (width > available) {
            result += kLineBreak;
            lineStart = i;
            lineLength = len;
        } else {
            lineLength += len;
        }
        result += text.mid(i, len);
        i += len;
    }
    return result;
}

QString MVUtils::shortenStringToLength(const QString &string, int length)
{
    if (string.isNull())
        return QString();
    const qsizetype n = string.size();
    // A string of exactly length characters goes on to be cut, unlike in
    // shortenStringToLengthWithHeader. Strings under 12 characters stay whole even when they
    // exceed the limit.
    if (n < length || n < 12)
        return string;
    // Three characters go to the dots and the rest is halved and made even: for length 30, 27 / 2
    // = 13, then 12, in all 27 characters.
    int keep = (length - 3) / 2;
    keep -= keep % 2;
    // A limit under 3 leaves only the ellipsis, never a negative cut.
    keep = std::max(keep, 0);
    return string.left(keep) + QLatin1String("...") + string.right(keep);
}

QString MVUtils::shortenStringToLengthWithHeader(const QString &string, int length, const QString &header)
{
    // A null string comes back empty but not null.
    if (string.isEmpty())
        return QStringLiteral("");
    if (string.size() <= length)
        return string;
    // The header uses up part of the limit: 20 with a header of 5 leaves 15, made even to 14 from
    // the end of the string. The header is kept whole even if it alone exceeds the limit.
    int keep = length - int(std::min<qsizetype>(header.size(), INT_MAX));
    keep -= keep % 2; // toward zero
    keep = std::max(keep, 0);
    return header + string.right(keep);
}

int MVUtils::maxGLTextureSize()
{
#if QT_CONFIG(opengl)
    QOpenGLContext *context = QOpenGLContext::currentContext();
    if (!context)
        return 0;
    // Starts at 0 so that a query that writes nothing gives the same answer as a missing context.
    int size = 0;
    context->functions()->glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    return size > 0 ? size : 0;
#else
    return 0;
#endif
}
