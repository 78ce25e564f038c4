/*
 * Finds the longest number at the start of a text by moving an index over white space, sign and
 * digits, then converts just that stretch. The scan functions answer nothing when no digit is
 * found; doubleValue, floatValue and intValue build on them and put 0 in that place.
 */
#include "NumericValue.h"

#include <climits>
#include <cmath>
#include <limits>

namespace cocoa {

namespace {

int skipSpace(const QString &text)
{
    int i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    return i;
}

bool isDigit(const QString &text, int i)
{
    // Only ASCII digits count, and the bounds test comes first because callers pass indexes at the
    // end of the text.
    return i < text.size() && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9');
}

int skipDigits(const QString &text, int i)
{
    while (isDigit(text, i))
        ++i;
    return i;
}

int skipSign(const QString &text, int i)
{
    return i < text.size() && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')) ? i + 1 : i;
}

} // namespace

std::optional<double> scanLeadingNumber(const QString &text)
{
    // For "  -12.5e3pt" the scan starts at 2, passes the sign to 3, the digits to 5, the fraction
    // to 7 and the exponent to 9, so "-12.5e3" is converted to -12500.
    const int start = skipSpace(text);
    int i = skipSign(text, start);
    const int intStart = i;
    i = skipDigits(text, i);
    bool digits = i > intStart;
    if (i < text.size() && text.at(i) == QLatin1Char('.')) {
        const int fracStart = i + 1;
        const int fracEnd = skipDigits(text, fracStart);
        // Digits on either side of the point are enough: "5." and ".5" are numbers, "." is not.
        if (fracEnd > fracStart || digits) {
            digits = digits || fracEnd > fracStart;
            i = fracEnd;
        }
    }
    if (!digits)
        return std::nullopt;
    // An exponent counts only when digits follow it.
    if (i < text.size() && (text.at(i) == QLatin1Char('e') || text.at(i) == QLatin1Char('E'))) {
        const int expDigits = skipSign(text, i + 1);
        const int expEnd = skipDigits(text, expDigits);
        // Otherwise the index stays before the letter, so "2em" reads as 2.
        if (expEnd > expDigits)
            i = expEnd;
    }
    bool ok = false;
    const double value = text.mid(start, i - start).toDouble(&ok);
    if (!ok) {
        // Only an overflowing exponent fails here: it reads as infinity.
        const bool negative = text.at(start) == QLatin1Char('-');
        return negative ? -HUGE_VAL : HUGE_VAL;
    }
    return value;
}

std::optional<int> scanLeadingInteger(const QString &text)
{
    const int start = skipSpace(text);
    const int digitsStart = skipSign(text, start);
    const int end = skipDigits(text, digitsStart);
    if (end == digitsStart)
        return std::nullopt;
    const bool negative = text.at(start) == QLatin1Char('-');
    long long value = 0;
    for (int i = digitsStart; i < end; ++i) {
        value = value * 10 + (text.at(i).unicode() - '0');
        // Stops long digit runs before they overflow long long. The limit is one past INT_MAX so
        // that "-2147483648" is still read exactly, while the positive form is clamped to
        // 2147483647.
        if (value > static_cast<long long>(INT_MAX) + 1)
            break;
    }
    if (negative)
        value = -value;
    return int(qBound(static_cast<long long>(INT_MIN), value, static_cast<long long>(INT_MAX)));
}

double doubleValue(const QString &text)
{
    return scanLeadingNumber(text).value_or(0.0);
}

float floatValue(const QString &text)
{
    const double value = doubleValue(text);
    // Past float's range the conversion is undefined: say infinity outright.
    if (std::isfinite(value) && std::fabs(value) > double(std::numeric_limits<float>::max()))
        return value > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
    return float(value);
}

int intValue(const QString &text)
{
    return scanLeadingInteger(text).value_or(0);
}

} // namespace cocoa
