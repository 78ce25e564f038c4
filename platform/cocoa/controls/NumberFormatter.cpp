/*
 * Splits a format pattern into prefix, digit counts and suffix, then writes and reads numbers with
 * them. The constructor sets the pattern "#", so a formatter works before any other is given. The
 * validator keeps a plain pointer back to the formatter and asks the virtual isPartialStringValid
 * at each check, so a subclass controls typing by overriding that one method.
 */
#include "NumberFormatter.h"

#include "strings/NumericValue.h"

#include <algorithm>
#include <cmath>

namespace cocoa {

namespace {

class PartialStringValidator : public QValidator {
public:
    explicit PartialStringValidator(const NumberFormatter *formatter) : m_formatter(formatter) {}
    State validate(QString &input, int &) const override
    {
        // Intermediate is never answered, so a half-typed text has to pass isPartialStringValid as
        // well or it is refused.
        return m_formatter->isPartialStringValid(input) ? Acceptable : Invalid;
    }

private:
    const NumberFormatter *m_formatter;
};

bool isPlaceholder(QChar c)
{
    return c == QLatin1Char('0') || c == QLatin1Char('#');
}

} // namespace

NumberFormatter::NumberFormatter() : m_validator(std::make_unique<PartialStringValidator>(this))
{
    setPositiveFormat(QStringLiteral("#"));
}

NumberFormatter::~NumberFormatter() = default;

void NumberFormatter::setPositiveFormat(const QString &format)
{
    // The index moves once through the pattern: "0.0#pt" gives an empty prefix, one integer digit,
    // one to two decimals and the suffix "pt".
    int i = 0;
    while (i < format.size() && !isPlaceholder(format.at(i)) && format.at(i) != QLatin1Char('.'))
        ++i;
    const int numberStart = i;
    int minInteger = 0;
    for (; i < format.size() && (isPlaceholder(format.at(i)) || format.at(i) == QLatin1Char(',')); ++i)
        minInteger += format.at(i) == QLatin1Char('0');
    bool placeholders = i > numberStart;
    int minFraction = 0, maxFraction = 0;
    if (i < format.size() && format.at(i) == QLatin1Char('.')) {
        for (++i; i < format.size() && isPlaceholder(format.at(i)); ++i) {
            ++maxFraction;
            // Decimals always shown come first; a "#" ends them.
            if (format.at(i) == QLatin1Char('0') && minFraction == maxFraction - 1)
                ++minFraction;
            placeholders = true;
        }
    }
    if (!placeholders)
        return;
    // Fields change only from here on, so a refused pattern leaves the previous one whole.
    m_format = format;
    m_prefix = format.left(numberStart);
    m_suffix = format.mid(i);
    m_minInteger = minInteger;
    m_minFraction = minFraction;
    m_maxFraction = maxFraction;
}

QString NumberFormatter::stringForObjectValue(double value) const
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("+\u221e") : QStringLiteral("-\u221e");
    // Halves go to the even neighbour, as the toolkit's formatter rounds.
    double magnitude = std::fabs(value);
    const double scale = std::pow(10.0, m_maxFraction);
    // From 2 to the power 53 on, a double holds only whole numbers, so there is no half left to
    // round. Below it, 0.25 under "0.0" scales to 2.5, rounds to 2 and shows as 0.2.
    if (magnitude * scale < 9007199254740992.0)
        magnitude = std::nearbyint(magnitude * scale) / scale;
    QString digits = QString::number(magnitude, 'f', m_maxFraction);
    if (m_maxFraction > m_minFraction) {
        // Optional decimals are shown only while they are not zero.
        int keep = digits.size();
        const int point = digits.indexOf(QLatin1Char('.'));
        // Under "0.0##", "1.500" is cut to "1.5"; under "0.##", "2.00" is cut to "2.", and the
        // step after the loop drops the bare point.
        while (keep - point - 1 > m_minFraction && digits.at(keep - 1) == QLatin1Char('0'))
            --keep;
        if (keep - point - 1 == 0)
            --keep;
        digits.truncate(keep);
    }
    // No point means that all the digits are integer digits. Under "000.0", 7.5 has one, so two
    // zeros go in front: "007.5".
    int integerDigits = digits.indexOf(QLatin1Char('.'));
    if (integerDigits < 0)
        integerDigits = digits.size();
    // At least one integer digit is always shown.
    if (integerDigits < m_minInteger)
        digits.prepend(QString(m_minInteger - integerDigits, QLatin1Char('0')));
    // A value that rounds to zero shows no sign.
    const bool negative = value < 0 && std::any_of(digits.cbegin(), digits.cend(), [](QChar c) {
        return c >= QLatin1Char('1') && c <= QLatin1Char('9');
    });
    // The sign goes before the prefix: -2.5 under "$0.0" shows as "-$2.5".
    return (negative ? QStringLiteral("-") : QString()) + m_prefix + digits + m_suffix;
}

bool NumberFormatter::getObjectValue(const QString &text, double *value) const
{
    QString rest = text.trimmed();
    // The prefix is optional in the text that is read.
    if (!m_prefix.isEmpty() && rest.startsWith(m_prefix))
        rest = rest.mid(m_prefix.size());
    const std::optional<double> number = scanLeadingNumber(rest);
    if (!number)
        return false;
    if (value)
        *value = *number;
    return true;
}

bool NumberFormatter::isPartialStringValid(const QString &) const
{
    return true;
}

QValidator *NumberFormatter::validator() const
{
    return m_validator.get();
}

} // namespace cocoa
