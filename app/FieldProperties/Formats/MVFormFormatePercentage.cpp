/*
 * Moves the decimal point two places and leaves rounding to the base, so 0.1256 gives "12.6%".
 */
#include "MVFormFormatePercentage.h"

QString MVFormFormatePercentage::formatStringWithString(const QString &text)
{
    const auto number = numberFromString(text.isEmpty() ? QStringLiteral("0") : text);
    Number value = number ? *number : Number{false, QStringLiteral("0"), 0};
    return stringFromNumber(shifted(value, 2)) + u'%';
}
