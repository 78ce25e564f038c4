/*
 * Checks how MVUtils measures text and breaks it into lines of a given width. Glyph widths depend
 * on the fonts installed, so most expectations are relations between measurements, or properties
 * of the broken text, instead of fixed pixel numbers. Exact strings are used where the rectangle
 * is so wide or so narrow that the font cannot change the outcome.
 */
#include "utils/MVUtils.h"

#include <QFontDatabase>
#include <QFontMetricsF>

#include <gtest/gtest.h>

#include "QtPrinters.h"

namespace {

// A pixel size, unlike a point size, does not depend on the screen resolution. The tests pass the
// same font to the fitting and to the measuring, otherwise the widths could not be compared.
QFont testFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    return font;
}

} // namespace

TEST(TextMeasureTest, WidthsAndHeightsOfLines)
{
    const QFont font = testFont();
    const QFontMetricsF metrics(font);
    const double shortWidth = MVUtils::calculationStringDisplayLengthFont(QStringLiteral("ab"), font);
    const double longWidth = MVUtils::calculationStringDisplayLengthFont(QStringLiteral("abcdefgh"), font);
    EXPECT_GT(shortWidth, 0);
    EXPECT_GT(longWidth, shortWidth);
    EXPECT_EQ(MVUtils::calculationStringDisplayLengthFont(QString(), font), 0);

    // Lines are separated by a carriage return, and the widest one, here in the middle, decides
    // the result.
    EXPECT_DOUBLE_EQ(MVUtils::calculationStringsDisplayMaxLengthFont(QStringLiteral("ab\rabcdefgh\ra"), font),
                     longWidth);
    EXPECT_EQ(MVUtils::calculationStringsDisplayMaxLengthFont(QString(), font), 0);
    EXPECT_DOUBLE_EQ(MVUtils::calculationStringsDisplayMaxHeightFont(QStringLiteral("a\rb\rc"), font),
                     3 * metrics.height());
    // No font: measured with the default font, and no height at all.
    EXPECT_GT(MVUtils::calculationStringDisplayLengthFont(QStringLiteral("ab"), std::nullopt), 0);
    EXPECT_EQ(MVUtils::calculationStringsDisplayMaxHeightFont(QStringLiteral("a\rb"), std::nullopt), 0);
}

TEST(TextFitTest, BreaksLinesToTheAvailableWidth)
{
    const QFont font = testFont();
    const QString text = QStringLiteral("The quick brown fox jumps over the lazy dog\nand again");
    const double lineWidth = 3;
    // The line width is taken off on both sides, leaving 80 - 2 * 3 = 74 for text. The height of
    // 400 plays no part in the breaking.
    const QRectF rect(0, 0, 80, 400);
    const QString fitted = MVUtils::stringsFitToGivenRectRectFontLineWidth(text, rect, font, lineWidth);

    // Only breaks were added: removing them gives the text, the line feed as a return.
    EXPECT_FALSE(fitted.contains(QLatin1Char('\n')));
    // Returns are removed from the result and the line feed from the source, so what remains must
    // match character for character: spaces at a break are kept, not swallowed.
    QString joined = fitted;
    joined.remove(QLatin1Char('\r'));
    QString expected = text;
    expected.remove(QLatin1Char('\n'));
    EXPECT_EQ(joined, expected);
    const QStringList lines = fitted.split(QLatin1Char('\r'));
    // The line feed alone makes two lines, so more than two proves that at least one break was
    // inserted for width.
    EXPECT_GT(lines.size(), 2);
    for (const QString &line : lines) {
        EXPECT_LE(MVUtils::calculationStringDisplayLengthFont(line, font), rect.width() - 2 * lineWidth)
            << line.toStdString();
    }
    // Each inserted break comes as late as it can: the next character would not fit.
    const QStringList single =
        MVUtils::stringsFitToGivenRectRectFontLineWidth(text.section(QLatin1Char('\n'), 0, 0), rect, font, lineWidth)
            .split(QLatin1Char('\r'));
    // The part before the line feed is fitted by itself, so every break in it was inserted for
    // width. With fewer than two lines the loop below would check nothing, hence the assertion.
    ASSERT_GT(single.size(), 1);
    // The last line has no successor to borrow a character from, so the loop stops one short.
    for (qsizetype i = 0; i + 1 < single.size(); ++i)
        EXPECT_GT(MVUtils::calculationStringDisplayLengthFont(single[i] + single[i + 1].left(1), font),
                  rect.width() - 2 * lineWidth);
}

TEST(TextFitTest, EdgeCases)
{
    const QFont font = testFont();
    const QRectF wide(0, 0, 1000, 50);
    // In "a\nb\r\nc" the return and the line feed are converted one by one, so the pair becomes
    // two breaks with an empty line between them.
    const struct {
        QString text;
        QRectF rect;
        QString expected;
    } cases[] = {
        {QStringLiteral("fits"), wide, QStringLiteral("fits")},
        {QStringLiteral("a\nb\r\nc"), wide, QStringLiteral("a\rb\r\rc")},
        {QString(), wide, QString()},
        // Nothing fits: every character gets a line of its own, even the first.
        {QStringLiteral("WM"), QRectF(0, 0, 1, 1), QStringLiteral("\rW\rM")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MVUtils::stringsFitToGivenRectRectFontLineWidth(c.text, c.rect, font, 0), c.expected)
            << c.text.toStdString();

    // A character outside the basic plane stays whole.
    const QString emoji = QStringLiteral("\U0001F600\U0001F600");
    // Each emoji is a surrogate pair, two QChars. A break is put before each pair because neither
    // fits a width of 1, but none may fall inside one.
    const QString fitted = MVUtils::stringsFitToGivenRectRectFontLineWidth(emoji, QRectF(0, 0, 1, 1), font, 0);
    EXPECT_EQ(fitted, QStringLiteral("\r\U0001F600\r\U0001F600"));
}
