/*
 * Checks the text, geometry and small value helpers of MVUtils, together with GetCurPageValue and
 * the MVExtensions colours, against fixed expected results. The size, shortening and page value
 * tests walk a local table of cases and stream the input on failure, so a broken row can be told
 * from the others. The rows sit mostly at the edges where a helper changes branch, so moving a
 * limit in the code shows up here. The tests share no state and can run in any order.
 */
#include "geometry/GetCurPageValue.h"
#include "colors/MVExtensions.h"
#include "utils/MVUtils.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include "QtPrinters.h"

TEST(SizeTextTest, DecimalUnits)
{
    // The unit is chosen from the byte count before rounding. 999999 is still in the KB range,
    // 999999 / 1000 = 999.999, and two decimals turn that into "1000.00 KB" instead of "1.00 MB".
    // The last row is the largest quint64, which shows that GB has no upper limit.
    const struct {
        quint64 bytes;
        const char *text;
    } cases[] = {
        {0, "0 B"},
        {999, "999 B"},
        {1000, "1.00 KB"},
        {1005, "1.00 KB"}, // 1.005 is stored just under itself
        {1006, "1.01 KB"},
        {999999, "1000.00 KB"},
        {1000000, "1.00 MB"},
        {999999999, "1000.00 MB"},
        {1000000000, "1.00 GB"},
        {18446744073709551615ULL, "18446744073.71 GB"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MVUtils::fileSizeToString(c.bytes), QString::fromLatin1(c.text)) << c.bytes;
}

TEST(SizeTextTest, BinaryUnits)
{
    // Same rule with powers of 1024: 1048575 / 1024 is just under 1024 and prints as "1024.00KB",
    // and one byte more gives "1.00MB". These texts have no space before the unit, and zero and
    // negative sizes share "0B".
    const struct {
        qint64 bytes;
        const char *text;
    } cases[] = {
        {-5, "0B"},
        {0, "0B"},
        {1, "1B"},
        {1023, "1023B"},
        {1024, "1.00KB"},
        {1048575, "1024.00KB"},
        {1048576, "1.00MB"},
        {1073741824, "1.00GB"},
        {1099511627775LL, "1024.00GB"},
        {1099511627776LL, "1.00TB"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MVUtils::fileSizeToString1024(c.bytes), QString::fromLatin1(c.text)) << c.bytes;
}

TEST(GeometryTest, RectanglesAndPoints)
{
    // The corners may come in either order: the origin is (min(10, 4), min(20, 30)) = (4, 20) and
    // the size is (|10 - 4|, |20 - 30|) = (6, 10).
    EXPECT_EQ(MVUtils::rectWithPointsPointB({10, 20}, {4, 30}), QRectF(4, 20, 6, 10));
    EXPECT_EQ(MVUtils::rectWithPointsPointB({4, 30}, {10, 20}), QRectF(4, 20, 6, 10));
    EXPECT_EQ(MVUtils::rectScale(QRectF(1, 2, 3, 4), 2), QRectF(2, 4, 6, 8));
    EXPECT_EQ(MVUtils::pointScale({1.5, -2}, 2), QPointF(3, -4));
    EXPECT_EQ(MVUtils::sizeScale({3, 4}, 0.5), QSizeF(1.5, 2));
    // An odd width must keep its half: 10 + 5 / 2 = 12.5.
    EXPECT_EQ(MVUtils::centrePointInRect(QRectF(10, 20, 5, 8)), QPointF(12.5, 24));
    EXPECT_EQ(MVUtils::rectWithCentrePointAndRadiusRadius({5, 5}, 2), QRectF(3, 3, 4, 4));
    EXPECT_TRUE(MVUtils::rectsWithCentrePointsAndRadiusRadius({}, 2).isEmpty());
    EXPECT_EQ(MVUtils::rectsWithCentrePointsAndRadiusRadius({{0, 0}, {10, 1}}, 1),
              (QList<QRectF>{QRectF(-1, -1, 2, 2), QRectF(9, 0, 2, 2)}));
}

TEST(ShortenStringTest, MiddleCut)
{
    // Twenty-six letters, ten digits and four capitals make 40 characters, all different, so a cut
    // at the wrong place cannot compare equal by chance.
    const QString forty = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789ABCD");
    const struct {
        QString text;
        int limit;
        QString expected;
    } cases[] = {
        {QStringLiteral("hello world"), 5, QStringLiteral("hello world")}, // under 12 characters
        {forty, 30, forty.left(12) + QStringLiteral("...") + forty.right(12)},
        {forty, 31, forty.left(14) + QStringLiteral("...") + forty.right(14)},
        {forty, 41, forty},
        {forty, 40, forty.left(18) + QStringLiteral("...") + forty.right(18)}, // exactly the limit is cut
        {forty, 0, QStringLiteral("...")},
        {forty, -7, QStringLiteral("...")},
    };
    // The kept part on either side is (limit - 3) / 2, lowered to an even number: limit 30 gives
    // 13, then 12, and limit 31 gives 14. The limits 0 and -7 would go to zero or below and are
    // held at 0, leaving the dots.
    for (const auto &c : cases)
        EXPECT_EQ(MVUtils::shortenStringToLength(c.text, c.limit), c.expected) << c.limit;
    // 12 + 3 + 12 = 27: rounding down to even can make the result shorter than the limit.
    EXPECT_EQ(MVUtils::shortenStringToLength(forty, 30).size(), 27);
    EXPECT_TRUE(MVUtils::shortenStringToLength(QString(), 10).isNull());
}

TEST(ShortenStringTest, HeaderAndTail)
{
    const QString thirty = QStringLiteral("0123456789abcdefghijklmnopqrst");
    const QString header = QStringLiteral("HEAD:");
    // The header counts toward the limit: 20 - 5 = 15, lowered to the even 14, so 19 characters
    // come back.
    EXPECT_EQ(MVUtils::shortenStringToLengthWithHeader(thirty, 20, header), header + thirty.right(14));
    EXPECT_EQ(MVUtils::shortenStringToLengthWithHeader(thirty, 30, header), thirty);
    // The header itself is not cut, so the result may be longer than a limit smaller than the
    // header.
    EXPECT_EQ(MVUtils::shortenStringToLengthWithHeader(thirty, 3, header), header);
    EXPECT_EQ(MVUtils::shortenStringToLengthWithHeader(QString(), 3, header), QStringLiteral(""));
    // QString compares null and empty as equal, so the check above cannot tell them apart; this
    // one pins the non-null result.
    EXPECT_FALSE(MVUtils::shortenStringToLengthWithHeader(QString(), 3, header).isNull());
}

TEST(PageValueTest, DigitsOnly)
{
    // The range is half open: 1 to 3 of "x17y" reads "17". An empty range gives 0, while a
    // non-digit, a reversed range, an end past the text or a value above 2147483647 gives -1.
    // Positions count UTF-16 units, which is why the two-byte UTF-8 digit in the last row ends at
    // 1.
    const struct {
        const char *text;
        qsizetype start, end;
        int expected;
    } cases[] = {
        {"12a4", 0, 4, -1}, {"0042", 0, 4, 42}, {"abc", 1, 1, 0}, {"", 0, 0, 0},
        {"x17y", 1, 3, 17}, {"-5", 0, 2, -1}, {"12", 0, 3, -1}, {"12", 2, 1, -1},
        {"2147483647", 0, 10, 2147483647}, {"2147483648", 0, 10, -1},
        {"\xd9\xa3", 0, 1, -1}, // an Arabic-Indic digit is not 0-9
    };
    for (const auto &c : cases)
        EXPECT_EQ(GetCurPageValue(QString::fromUtf8(c.text), c.start, c.end), c.expected) << c.text;
}

TEST(SmallUtilitiesTest, PagesUuidAndColours)
{
    EXPECT_EQ(MVUtils::pageNumArrInTotalPagesCount(3), (QList<int>{1, 2, 3}));
    EXPECT_TRUE(MVUtils::pageNumArrInTotalPagesCount(0).isEmpty());
    EXPECT_TRUE(MVUtils::pageNumArrInTotalPagesCount(-2).isEmpty());

    // The pattern pins the form without braces and in upper case; the value itself differs from
    // call to call.
    const QString a = MVUtils::uuid();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"))
                    .match(a)
                    .hasMatch())
        << a.toStdString();
    EXPECT_NE(a, MVUtils::uuid());

    // Comparing rgba() checks the alpha too, so the colours must be fully opaque.
    EXPECT_EQ(MVExtensions::grayColor104().rgba(), qRgba(104, 104, 104, 255));
    EXPECT_EQ(MVExtensions::grayColor209().rgba(), qRgba(209, 209, 209, 255));
    EXPECT_EQ(MVExtensions::blueColor38_165_252().rgba(), qRgba(38, 165, 252, 255));

    // No OpenGL context is current in a test.
    EXPECT_EQ(MVUtils::maxGLTextureSize(), 0);
}
