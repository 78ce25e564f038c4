/*
 * Checks the path of numbers between text and display. The scanning functions read a number from
 * the start of a text, the formatter turns a value into text by a pattern and reads it back, and
 * the text field uses a formatter both to show values and to check typing. The field tests need a
 * running application: one sends real key presses to an active window, the other renders the field
 * into an image.
 */
#include "controls/NumberFormatter.h"
#include "strings/NumericValue.h"
#include "controls/TextField.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

TEST(NumericValue, LeadingNumbers)
{
    struct Case {
        const char *text;
        std::optional<double> number;
        std::optional<int> integer;
    };
    // The integer scan is not the real scan cut short: "1e3x" gives 1000 as a real but 1 as an
    // integer, and ".5" has no integer at all. Integers out of range stop at the nearest int
    // limit, while the real keeps its size.
    const Case cases[] = {
        {"150", 150, 150},          {"150%", 150, 150},       {"  7.9pt", 7.9, 7},
        {"-3.5", -3.5, -3},         {"+2", 2, 2},             {".5", 0.5, std::nullopt},
        {"1e3x", 1000, 1},          {"1e", 1, 1},             {"abc", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt}, {"-", std::nullopt, std::nullopt}, {"%100", std::nullopt, std::nullopt},
        {"99999999999", 99999999999.0, 2147483647}, {"-99999999999", -99999999999.0, -2147483647 - 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(cocoa::scanLeadingNumber(c.text), c.number);
        EXPECT_EQ(cocoa::scanLeadingInteger(c.text), c.integer);
        // The plain form cannot tell a missing number from a zero; both come back as 0.
        EXPECT_EQ(cocoa::intValue(c.text), c.integer.value_or(0));
    }
    // 1e300 fits a double but not a float, so the float form answers infinity; -1e999 is too large
    // even for a double and keeps its sign.
    EXPECT_TRUE(std::isinf(cocoa::floatValue("1e300")));
    EXPECT_TRUE(std::isinf(cocoa::doubleValue("-1e999")) && cocoa::doubleValue("-1e999") < 0);
}

TEST(NumberFormatter, PositiveFormats)
{
    struct Case {
        const char *format;
        double value;
        const char *shown;
    };
    // "0" demands a digit and "#" shows one only if needed: 2 under "0.##" is "2", and 7 under
    // "000" is "007". A point with no digits after it is not shown, so 37.6 under "0.%" is "38%".
    // A negative value that rounds to zero loses its minus sign. 12.25 is an exact half in binary,
    // hence "12.2".
    const Case cases[] = {
        // The "%" is text: nothing is multiplied.
        {"0.%", 100, "100%"},     {"0.%", 6400, "6400%"},   {"0.%", 37.6, "38%"},
        {"0.0pt", 1, "1.0pt"},    {"0.0pt", 12.25, "12.2pt"}, {"0.0%", 100, "100.0%"},
        {"0.0", 3.14159, "3.1"},  {"0.0", -2, "-2.0"},      {"0.0", -0.01, "0.0"},
        {"0.##", 2.5, "2.5"},     {"0.##", 2, "2"},         {"#.00", 0.5, "0.50"},
        {"000", 7, "007"},        {"$0", 3, "$3"},          {"0.0pt", NAN, "NaN"},
        // Halves go to the even neighbour.
        {"0.%", 2.5, "2%"},       {"0.%", 3.5, "4%"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + std::to_string(c.value));
        cocoa::NumberFormatter f;
        f.setPositiveFormat(c.format);
        EXPECT_EQ(f.stringForObjectValue(c.value), QString::fromUtf8(c.shown));
    }
    cocoa::NumberFormatter f;
    f.setPositiveFormat("0.0pt");
    // A pattern without digits keeps the one before.
    f.setPositiveFormat("pt");
    EXPECT_EQ(f.positiveFormat(), "0.0pt");
    EXPECT_EQ(f.positiveSuffix(), "pt");
    EXPECT_EQ(f.maximumFractionDigits(), 1);
}

TEST(NumberFormatter, ReadsTheLeadingNumberBack)
{
    cocoa::NumberFormatter f;
    f.setPositiveFormat("$0.0");
    double v = -1;
    // The prefix of the pattern is skipped but not required, and text after the number is ignored,
    // so " 7pt" is read as 7 under "$0.0".
    EXPECT_TRUE(f.getObjectValue("$12.5", &v));
    EXPECT_EQ(v, 12.5);
    EXPECT_TRUE(f.getObjectValue(" 7pt", &v));
    EXPECT_EQ(v, 7);
    // A marker value: a failed read must leave the output as it was.
    v = -1;
    EXPECT_FALSE(f.getObjectValue("abc", &v));
    EXPECT_EQ(v, -1);
    EXPECT_FALSE(f.getObjectValue("", &v));
}

namespace {

// Digits only, at most three of them.
struct ThreeDigits : cocoa::NumberFormatter {
    // Gets the whole text as it would stand after the change, not just the new character. Empty
    // text passes, because its size is 0 and all_of over nothing is true.
    bool isPartialStringValid(const QString &partial) const override
    {
        return partial.size() <= 3 && std::all_of(partial.begin(), partial.end(), [](QChar c) { return c.isDigit(); });
    }
};

} // namespace

TEST(TextField, FormatsValuesChecksTypingAndTellsEdits)
{
    cocoa::TextField field;
    field.resize(120, 22);
    field.show();
    field.activateWindow();
    // The simulated typing needs the field to be in the active window, so the test stops here if
    // the window does not become active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&field));

    auto percent = std::make_shared<cocoa::NumberFormatter>();
    percent->setPositiveFormat("0.%");
    field.setFormatter(percent);
    field.setIntValue(150);
    EXPECT_EQ(field.text(), "150%");
    // Texts without a number are shown as given.
    field.setStringValue("abc");
    EXPECT_EQ(field.text(), "abc");
    EXPECT_EQ(field.intValue(), 0);

    // Accepting by default: anything can be typed.
    QSignalSpy began(&field, &cocoa::TextField::textDidBeginEditing);
    QSignalSpy changed(&field, &cocoa::TextField::textDidChange);
    QSignalSpy ended(&field, &cocoa::TextField::textDidEndEditing);
    field.clear();
    // Two key presses make one edit: it begins once, with the text after the first key, changes
    // twice, and ends on Return with the full text.
    QTest::keyClicks(&field, "x1");
    EXPECT_EQ(field.text(), "x1");
    QTest::keyClick(&field, Qt::Key_Return);
    ASSERT_EQ(began.size(), 1);
    EXPECT_EQ(began.at(0).at(0).toString(), "x");
    EXPECT_EQ(changed.size(), 2);
    ASSERT_EQ(ended.size(), 1);
    EXPECT_EQ(ended.at(0).at(0).toString(), "x1");
    // Texts set in code are no edits.
    field.setStringValue("12");
    EXPECT_EQ(changed.size(), 2);
    // After the end, the next edit begins again.
    QTest::keyClicks(&field, "3");
    EXPECT_EQ(began.size(), 2);

    // An overriding check refuses what it does not take.
    field.setFormatter(std::make_shared<ThreeDigits>());
    field.clear();
    // Each key is judged on its own: "12a" is refused for the letter, "123" is taken, then "1234"
    // and "1235" are refused for their length.
    QTest::keyClicks(&field, "12a345");
    EXPECT_EQ(field.text(), "123");
    // With no formatter there is no check left, so the letter is taken after the digits that
    // stayed.
    field.setFormatter(nullptr);
    QTest::keyClicks(&field, "b");
    EXPECT_EQ(field.text(), "123b");
}

TEST(TextField, ReadOnlyTextIsShortenedInTheMiddle)
{
    cocoa::TextField field;
    // Narrow enough that the text does not fit. The ends stay and an ellipsis (U+2026) stands for
    // the middle; widening the field brings the whole text back.
    field.resize(70, 22);
    field.setReadOnly(true);
    field.setText("Confidential draft copy");
    const QString shown = field.shownText();
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(shown.startsWith('C') && shown.endsWith('y')) << shown.toStdString();
    field.resize(400, 22);
    EXPECT_EQ(field.shownText(), "Confidential draft copy");
    // Drawn, not only measured.
    const QImage shot = field.grab().toImage();
    // Looks for one dark pixel along the middle row. The alpha check matters because a fully
    // transparent pixel can have a grey value of 0 and would otherwise count as ink.
    bool inked = false;
    for (int x = 0; x < shot.width() && !inked; ++x)
        inked = qGray(shot.pixel(x, shot.height() / 2)) < 128 && qAlpha(shot.pixel(x, shot.height() / 2)) > 0;
    EXPECT_TRUE(inked);
}
