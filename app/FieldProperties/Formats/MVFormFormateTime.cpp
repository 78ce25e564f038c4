/*
 * Shows a typed value only if it parses as a date and its reading pattern has an hour; otherwise
 * the text is null.
 */
#include "MVFormFormateTime.h"

QString MVFormFormateTime::formatStringWithString(const QString &text)
{
    if (text.isEmpty())
        return QStringLiteral(" ");
    const auto date = dateFromString(text);
    const QString reading = readingPattern();
    if (!date || !(reading.contains(QStringLiteral("H:")) || reading.contains(QStringLiteral("h:"))))
        return QString();
    return stringFromDate(*date);
}
