// Typed values shown and checked as the format scripts say: numbers and
// percentages rounded on their decimal digits, dates and times read from
// their digit runs with a fixed "now", zip codes, phone numbers and masks.

#include "FieldProperties/Formats/MVFormFormateCustom.h"
#include "FieldProperties/Formats/MVFormFormateDate.h"
#include "FieldProperties/Formats/MVFormFormateMgr.h"
#include "FieldProperties/Formats/MVFormFormateNumber.h"
#include "FieldProperties/Formats/MVFormFormatePercentage.h"
#include "FieldProperties/Formats/MVFormFormateSpecial.h"
#include "FieldProperties/Formats/MVFormFormateTime.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace field_formats_tests {

// 15 June 2016, noon, UTC.
QDateTime fixedNow() { return QDateTime(QDate(2016, 6, 15), QTime(12, 0), QTimeZone::utc()); }

struct NumberRow {
    const char *name;
    // Style 0 gives 1,234.50 and style 1 the same point without groups. Style 2 swaps the marks,
    // as in 4.123,03, and style 3 is a comma without groups, as in 1234,6.
    qint64 style;
    quint64 places;
    // The rows use 0 for no symbol and go through the codes 1 to 8. Code 11 has no symbol, and the
    // digits are then shown bare instead of being refused.
    qint64 money;
    // Either one takes away the minus sign: red alone shows -7 as 7, and parentheses wrap the
    // number together with its money symbol. With both set, the parentheses are still drawn.
    bool red, parentheses;
    const char *typed;
    const char *shown; // nullptr: the value does not fit
    // Expected from the rounded result, not from the typed sign: -0.04 at one place becomes 0.0,
    // so it is not negative and gets no parentheses. Refused texts, such as a lone minus, also
    // leave it false.
    bool negative;
};

TEST(FieldNumberFormat, ShowsRoundsAndMarksNegativeValues)
{
    // Rounding works on the typed digits, with ties going to the even neighbour: 0.125 gives 0.12
    // and 0.135 gives 0.14, but 0.1251 is past the tie and gives 0.13. For 999999.995 the tie
    // rounds up and the carry adds a whole group, 1,000,000.00. The twenty-digit row would lose
    // its last digits if the value went through a double.
    const NumberRow rows[] = {
        {"grouped", 0, 2, 0, false, false, "1234.5", "1,234.50", false},
        {"comma as point", 0, 2, 0, false, false, "1,5", "1.50", false},
        {"typed groups break the value", 0, 2, 0, false, false, "1,234.5", nullptr, false},
        {"letters", 0, 2, 0, false, false, "abc", nullptr, false},
        {"empty", 0, 2, 0, false, false, "", " ", false},
        {"lone point", 0, 2, 0, false, false, ".", nullptr, false},
        {"lone minus", 0, 2, 0, false, false, "-", nullptr, false},
        {"point first", 0, 2, 0, false, false, ".5", "0.50", false},
        {"point last", 0, 2, 0, false, false, "5.", "5.00", false},
        {"minus inside", 0, 2, 0, false, false, "5-3", nullptr, false},
        {"plus and spaces dropped", 0, 0, 0, false, false, " +12 ", "12", false},
        {"tie to even down", 0, 2, 0, false, false, "0.125", "0.12", false},
        {"tie to even up", 0, 2, 0, false, false, "0.135", "0.14", false},
        {"above tie", 0, 2, 0, false, false, "0.1251", "0.13", false},
        {"2.5 to 2", 1, 0, 0, false, false, "2.5", "2", false},
        {"3.5 to 4", 1, 0, 0, false, false, "3.5", "4", false},
        {"carry into groups", 0, 2, 0, false, false, "999999.995", "1,000,000.00", false},
        {"extra decimals", 0, 2, 0, false, false, "1.23456", "1.23", false},
        {"long digits stay exact", 1, 2, 0, false, false, "12345678901234567890.125", "12345678901234567890.12",
         false},
        {"style 2 euro", 2, 2, 3, false, false, "-4123.0345", "-€4.123,03", true},
        {"style 2 euro in parentheses", 2, 2, 3, false, true, "-4123.0345", "(€4.123,03)", true},
        {"style 3", 3, 1, 0, false, false, "1234.56", "1234,6", false},
        {"red stands for the sign", 0, 0, 0, true, false, "-7", "7", true},
        {"red and parentheses", 0, 2, 0, true, true, "-1234.5", "(1,234.50)", true},
        {"dollar in parentheses", 0, 2, 1, false, true, "-1234.5", "($1,234.50)", true},
        {"DM in parentheses", 0, 2, 2, false, true, "-1234.5", "(1,234.50 DM)", true},
        {"Pts after the digits", 0, 2, 8, false, false, "-5", "-5.00 Pts", true},
        {"lira spaced", 0, 2, 7, false, false, "1234.5", "L. 1,234.50", false},
        {"kr", 0, 2, 6, false, false, "3", "3.00 kr", false},
        {"F", 0, 0, 5, false, false, "3", "3 F", false},
        {"fl pound yen", 0, 0, 4, false, false, "3", "fl3", false},
        {"unknown code", 0, 0, 11, false, false, "3", "3", false},
        {"negative rounding to zero", 0, 1, 1, false, true, "-0.04", "$0.0", false},
    };
    for (const NumberRow &r : rows) {
        SCOPED_TRACE(r.name);
        // A new formatter for each row keeps the negative flag and the settings of one row from
        // leaking into the next.
        MVFormFormateNumber f;
        f.setSeparatorStyle(r.style);
        f.setDecimalPlaces(r.places);
        f.setMoneySymbol(r.money);
        f.setHasRedColorWhenNegative(r.red);
        f.setHasParenthesesWhenNegative(r.parentheses);
        const QString shown = f.formatStringWithString(QString::fromUtf8(r.typed));
        if (r.shown) {
            EXPECT_EQ(shown, QString::fromUtf8(r.shown));
        } else {
            // The null check is separate because QString compares a null string equal to an empty
            // one. EXPECT_EQ could not tell a refusal from an empty answer.
            EXPECT_TRUE(shown.isNull()) << shown.toStdString();
        }
        EXPECT_EQ(f.isNegative(), r.negative);
    }
}

// Here one formatter is reused on purpose, since the negative flag and the separator marks are
// state that lasts between calls.
TEST(FieldNumberFormat, NegativeFlagFollowsTheLastValueAndStylesAboveThreeKeepTheMarks)
{
    MVFormFormateNumber f;
    f.setDecimalPlaces(0);
    f.setHasRedColorWhenNegative(true);
    EXPECT_EQ(f.formatStringWithString(QStringLiteral("-7")), QStringLiteral("7"));
    EXPECT_TRUE(f.isNegative());
    EXPECT_EQ(f.formatStringWithString(QStringLiteral("8")), QStringLiteral("8"));
    EXPECT_FALSE(f.isNegative());
    // The result is not needed. The call only sets the negative flag again, so that the next lines
    // can show an empty value clearing it.
    f.formatStringWithString(QStringLiteral("-7"));
    EXPECT_EQ(f.formatStringWithString(QString()), QStringLiteral(" "));
    EXPECT_FALSE(f.isNegative()) << "an emptied field is not negative";

    // Style 2 sets point groups and a decimal comma. Style 7 is then stored and reported as 7 but
    // brings no marks of its own, so 1234.5 still comes out as 1.234,5.
    f.setSeparatorStyle(2);
    f.setSeparatorStyle(7);
    EXPECT_EQ(f.separatorStyle(), 7);
    f.setDecimalPlaces(1);
    EXPECT_EQ(f.formatStringWithString(QStringLiteral("1234.5")), QStringLiteral("1.234,5"));

    // A symbol carries its own space on the side that faces the digits: "L. " goes before the
    // number and " DM" after it. Joining the parts therefore needs no extra spacing.
    EXPECT_EQ(MVFormFormateNumber::moneySymbolWithCountry(7), QStringLiteral("L. "));
    EXPECT_EQ(MVFormFormateNumber::moneySymbolWithCountry(2), QStringLiteral(" DM"));
    EXPECT_TRUE(MVFormFormateNumber::moneySymbolWithCountry(0).isNull());
    EXPECT_TRUE(MVFormFormateNumber::moneySymbolWithCountry(11).isNull());
}

TEST(FieldPercentFormat, ScalesByAHundredAndShowsZeroForNoNumber)
{
    // The value is multiplied by a hundred before rounding: 0.001235 becomes 0.1235 and shows
    // 0.12%, and 12.3456789 becomes 1234.56789 and shows 1,234.57%. Text that is no number counts
    // as zero here, where the plain number format refuses it.
    const struct {
        const char *typed;
        const char *shown;
    } rows[] = {{"0.5", "50.00%"},   {"-0.25", "-25.00%"}, {"abc", "0.00%"},
                {"", "0.00%"},       {"50", "5,000.00%"},  {"0.001235", "0.12%"},
                {"0.001245", "0.12%"}, {"12.3456789", "1,234.57%"}};
    MVFormFormatePercentage f;
    f.setDecimalPlaces(2);
    for (const auto &r : rows) {
        SCOPED_TRACE(r.typed);
        EXPECT_EQ(f.formatStringWithString(QString::fromUtf8(r.typed)), QString::fromUtf8(r.shown));
    }
}

// One typed text under one pattern. The pattern belongs to the row because it decides both the
// order in which the digit runs are read and how the answer is written.
struct DateRow {
    const char *name;
    const char *pattern;
    const char *typed;
    const char *shown; // nullptr: refused
};

// Shared by the date and the time tests, since the time formatter can be passed as a date
// formatter. All rows go through the same object, so they also show that a refused text does not
// spoil the next one.
void checkDates(MVFormFormateDate &f, const QList<DateRow> &rows)
{
    // Missing years and the two-digit year window depend on the current date, so without a fixed
    // clock the expected years would change as time passes.
    f.setClock(fixedNow);
    for (const DateRow &r : rows) {
        SCOPED_TRACE(r.name);
        // The pattern must be set before the text is formatted, and it replaces the one the
        // previous row left behind.
        f.setDateFormat(QString::fromUtf8(r.pattern));
        const QString shown = f.formatStringWithString(QString::fromUtf8(r.typed));
        if (r.shown) {
            EXPECT_EQ(shown, QString::fromUtf8(r.shown));
        } else {
            EXPECT_TRUE(shown.isNull()) << shown.toStdString();
        }
    }
}

TEST(FieldDateFormat, ReadsDigitRunsInThePatternsOrder)
{
    MVFormFormateDate f;
    // The pattern's order decides which run is the day: with "ddd mm/dd/yy" the weekday comes
    // first, so 5/1/2014 is read as 5 January. Two-digit years fall in a window that ends just
    // short of twenty years ahead of the clock: 6/14/36 is 2036, but 6/15/36, exactly twenty years
    // on, is 1936. One-digit and three-digit years are kept as typed, so 7 becomes 0007.
    checkDates(f, {
                      {"as typed", "m/d/yyyy", "1/5/2014", "1/5/2014"},
                      {"points", "m/d/yyyy", "1.5.2014", "1/5/2014"},
                      {"dashes", "m/d/yyyy", "1-5-2014", "1/5/2014"},
                      {"no year", "m/d/yyyy", "1/5", "1/5/2016"},
                      {"month 13", "m/d/yyyy", "13/5/2014", nullptr},
                      {"30 February", "m/d/yyyy", "2/30/2014", nullptr},
                      {"five-digit year", "m/d/yyyy", "1/5/20145", nullptr},
                      {"leap day", "m/d/yyyy", "2/29/2016", "2/29/2016"},
                      {"no leap day", "m/d/yyyy", "2/29/2015", nullptr},
                      {"century not leap", "m/d/yyyy", "2/29/1900", nullptr},
                      {"31 April", "m/d/yyyy", "4/31/2014", nullptr},
                      {"day 0", "m/d/yyyy", "4/0/2014", nullptr},
                      {"four runs", "m/d/yyyy", "1/2/3/4", nullptr},
                      {"three-digit month", "m/d/yyyy", "001/5/2014", nullptr},
                      {"year first", "yyyy-mm-dd", "5-1", "2016-05-01"},
                      {"names refused as input", "d-mmm-yyyy", "5-Jan-2014", nullptr},
                      {"month name shown", "d-mmm-yyyy", "5-1-2014", "5-Jan-2014"},
                      {"long names, day first", "dddd, mmmm d, yyyy", "15 6 2016", "Wednesday, June 15, 2016"},
                      {"short weekday, day first", "ddd mm/dd/yy", "5/1/2014", "Sun 01/05/14"},
                      {"literal comma", "mmm d,yyyy", "1/5/2014", "Jan 5,2014"},
                      {"literal text", "d.m.yyyy", "5 1 2014", "5.1.2014"},
                      {"two-digit year late", "m/d/yy", "1/5/35", "1/5/35"},
                      {"two-digit year window end", "m/d/yyyy", "6/14/36", "6/14/2036"},
                      {"two-digit year window start", "m/d/yyyy", "6/15/36", "6/15/1936"},
                      {"two-digit year recent", "m/d/yyyy", "1/5/14", "1/5/2014"},
                      {"one-digit year as typed", "m/d/yyyy", "1/5/7", "1/5/0007"},
                      {"three-digit year as typed", "m/d/yyyy", "1/5/201", "1/5/0201"},
                      {"no month in the pattern", "d yyyy", "5 2014", "5 2014"},
                      {"over-long runs left out", "mmmmm/d/yyyyy", "1/5/2014", "/5/"},
                      {"no time given", "m/d/yyyy h:MM tt", "1/5/2014", "1/5/2014 12:00 am"},
                      {"date and time", "m/d/yyyy HH:MM", "1/5/2014 9:07", "1/5/2014 09:07"},
                      {"two times", "m/d/yyyy HH:MM", "1/5/2014 9:07 10:30", nullptr},
                      {"zone", "HH:MM z", "9:07", "09:07 +0000"},
                      {"empty", "m/d/yyyy", "", " "},
                  });
}

TEST(FieldTimeFormat, ReadsTheTimeAndKeepsATypedMarker)
{
    MVFormFormateTime f;
    // A typed pm adds twelve hours only below twelve: 2:30 pm is 14:30, while 12:15 pm and 14:15
    // pm stay as they are, and 12:15 am becomes 00:15. This formatter refuses a date-time pattern
    // when no time was typed, whereas the plain date formatter fills in midnight.
    checkDates(f, {
                      {"24-hour to pm", "h:MM tt", "14:30", "2:30 pm"},
                      {"one-digit minute", "h:MM tt", "9:5", "9:05 am"},
                      {"three-digit minutes", "h:MM tt", "12:300", nullptr},
                      {"hour 25", "h:MM tt", "25:00", nullptr},
                      {"minute 60", "HH:MM", "10:60", nullptr},
                      {"typed pm kept", "h:MM tt", "2:30 pm", "2:30 pm"},
                      {"typed PM any case", "HH:MM", "2:30 PM", "14:30"},
                      {"twelve am is midnight", "HH:MM", "12:15 am", "00:15"},
                      {"twelve pm stays noon", "HH:MM", "12:15 pm", "12:15"},
                      {"pm on a 24-hour time", "HH:MM", "14:15 pm", "14:15"},
                      {"text after the time", "HH:MM", "10:30 x", nullptr},
                      {"space before the time", "HH:MM", " 10:30", nullptr},
                      {"no colon", "HH:MM", "1030", nullptr},
                      {"seconds", "HH:MM:ss", "7:08:09", "07:08:09"},
                      {"seconds too far", "HH:MM:ss", "7:08:091", nullptr},
                      {"colon after seconds", "HH:MM:ss", "7:08:09:", nullptr},
                      {"twelve-hour with seconds", "h:MM:ss tt", "23:59:59", "11:59:59 pm"},
                      {"no time in a date-time pattern", "m/d/yyyy h:MM tt", "1/5/2014", nullptr},
                      {"date-time", "m/d/yyyy h:MM tt", "1/5/2014 13:05", "1/5/2014 1:05 pm"},
                  });
}

TEST(FieldDateFormat, CurrentYearAndOtherLocalesComeFromTheFormatter)
{
    MVFormFormateDate f;
    f.setClock(fixedNow);
    EXPECT_EQ(f.currentYear(), 2016);
    // A clock that returns an invalid date makes currentYear fall back to the fixed year 2013.
    f.setClock([] { return QDateTime(); });
    EXPECT_EQ(f.currentYear(), 2013);
    // The working clock is put back before the formatting below, so the invalid one cannot affect
    // it.
    f.setClock(fixedNow);
    f.setDateFormat(QStringLiteral("d mmmm yyyy"));
    // Month names come from the formatter's own locale and not from the system's, so the German
    // name appears on any machine. The typed date is still read by the pattern, with the day
    // first.
    f.setLocale(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(f.formatStringWithString(QStringLiteral("5/3/2014")), QStringLiteral("5 März 2014"));
    EXPECT_TRUE(f.unknownChars().isEmpty());
}

TEST(FieldSpecialFormat, BuildsNumbersFromDigitsAndChecksMasks)
{
    // Zip styles cut surplus digits, so 987654321098 gives 98765-4321, but style 3 keeps them and
    // ten digits end in 67890. Short input still gets its dashes, as in 12-- for two digits. In a
    // mask, 9 takes a digit, A a letter, O either of them and X also a sign such as %; other
    // characters must match exactly, and so must the length.
    const struct {
        const char *name;
        // Styles 0 to 4 have rules of their own. An unknown style such as 9 hands the text back
        // unchanged.
        qint64 style;
        const char *mask;
        const char *typed;
        const char *shown;
    } rows[] = {
        {"zip", 0, "", "123456", "12345"},
        {"short zip", 0, "", "12a3", "123"},
        {"zip without digits", 0, "", "abc", nullptr},
        {"zip+4 long", 1, "", "987654321098", "98765-4321"},
        {"zip+4 short", 1, "", "123", "123-"},
        {"zip+4 no digits", 1, "", "x", "-"},
        {"zip+4 six digits", 1, "", "123456", "12345-6"},
        {"phone short", 2, "", "12345", "123-45"},
        {"phone three", 2, "", "12", "12-"},
        {"phone seven", 2, "", "123 4567 89", "123-4567"},
        {"phone ten", 2, "", "(555) 123-4567 99", "(555)123-4567"},
        {"ssn three", 3, "", "12", "12--"},
        {"ssn four", 3, "", "1234", "123-4-"},
        {"ssn nine", 3, "", "123-45-6789", "123-45-6789"},
        {"ssn ten", 3, "", "1234567890", "123-45-67890"},
        {"mask fits", 4, "999-AA", "123-xy", "123-xy"},
        {"mask letter for digit", 4, "999-AA", "123-x1", nullptr},
        {"mask longer text", 4, "999-AA", "123-xyz", nullptr},
        {"mask shorter text", 4, "999-AA", "123-x", nullptr},
        {"mask O and X", 4, "OOX", "a1%", "a1%"},
        {"mask literal differs", 4, "99/99", "12-34", nullptr},
        {"empty mask", 4, "", "1", nullptr},
        {"empty text", 4, "99", "", " "},
        {"other kind", 9, "", "anything", "anything"},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        // The formatter is rebuilt for each row, so a mask set by one row cannot still be there
        // for a later one.
        MVFormFormateSpecial f;
        f.setSpecialStyle(r.style);
        f.setArbitraryMask(QString::fromUtf8(r.mask));
        const QString shown = f.formatStringWithString(QString::fromUtf8(r.typed));
        if (r.shown) {
            EXPECT_EQ(shown, QString::fromUtf8(r.shown));
        } else {
            EXPECT_TRUE(shown.isNull()) << shown.toStdString();
        }
    }
}

// The manager has no rules of its own to test: a text is valid when the formatter does not refuse
// it. Percent therefore accepts "abc", which it shows as zero, while number rejects the same text.
TEST(FieldFormatManager, ValidatesByTheFormattersAnswer)
{
    auto number = std::make_shared<MVFormFormateNumber>();
    auto percent = std::make_shared<MVFormFormatePercentage>();
    auto date = std::make_shared<MVFormFormateDate>();
    date->setDateFormat(QStringLiteral("m/d/yyyy"));
    // The row "1/5" has no year and takes it from the clock, so the clock is fixed here as well.
    date->setClock(fixedNow);
    auto custom = std::make_shared<MVFormFormateCustom>();
    const struct {
        qint64 kind;
        std::shared_ptr<MVFormFormatter> formatter;
        const char *text;
        bool valid;
    } rows[] = {
        {MVFormFormateTypeNumber, number, "abc", false},  {MVFormFormateTypeNumber, number, "12", true},
        {MVFormFormateTypeNumber, number, "", true},      {MVFormFormateTypePercent, percent, "abc", true},
        {MVFormFormateTypeDate, date, "13/45/2014", false}, {MVFormFormateTypeDate, date, "1/5", true},
        {MVFormFormateTypeCustom, custom, "anything", true}, {MVFormFormateTypeNone, nullptr, "anything", true},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.text);
        // The kind None is paired with a null formatter, so the manager has to accept any text
        // without asking one.
        const auto mgr = MVFormFormateMgr::formateMgrWithFormateTypeFormateClass(r.kind, r.formatter);
        EXPECT_EQ(mgr->formateType(), r.kind);
        EXPECT_EQ(mgr->stringValueIsValid(QString::fromUtf8(r.text)), r.valid);
    }
    EXPECT_EQ(custom->formatStringWithString(QStringLiteral("x y")), QStringLiteral("x y"));
    // An emptied custom field stays empty, unlike the number and date formats, which answer with a
    // single space.
    EXPECT_EQ(custom->formatStringWithString(QString()), QStringLiteral(""));
}

} // namespace field_formats_tests
