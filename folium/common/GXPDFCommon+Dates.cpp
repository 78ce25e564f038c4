/*
 * Converts between QDateTime and PDF date strings such as D:20240305140709-03'30'. Writing pads
 * the fields to fixed widths and appends the UTC offset. Reading runs a small state machine over
 * the characters, first the six date and time fields, then the zone, and yields an invalid
 * QDateTime for text it cannot accept. Both directions share the digit test or the padding helper
 * and keep no state.
 */
#include "GXPDFCommon.h"

#include <QDate>
#include <QTime>

#include <cstdlib>

// Accepts ASCII digits only, unlike QChar::isDigit(), because the parser gets a digit's value by
// subtracting the code of 0.
bool GXPDFCommon::isDigitalCharacter(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

QString GXPDFCommon::fillZeroFitLengthLength(long value, long length)
{
    QString text = QString::number(value);
    // Pads but never cuts: 7 at length 2 becomes 07, while 123 at length 2 stays 123.
    if (text.size() < length)
        text.prepend(QString(qsizetype(length - text.size()), QLatin1Char('0')));
    return text;
}

QString GXPDFCommon::convertNSDateToPdfString(const QDateTime &date)
{
    if (!date.isValid())
        return QString();
    const QDate d = date.date();
    const QTime t = date.time();
    const int offset = date.offsetFromUtc();
    // The sign is written separately, so the parts come from the absolute value: an offset of
    // -12600 seconds is 210 minutes, written as -03'30'.
    const int minutes = std::abs(offset) / 60;
    return QStringLiteral("D:%1%2%3%4%5%6%7%8'%9'")
        .arg(fillZeroFitLengthLength(d.year(), 4), fillZeroFitLengthLength(d.month(), 2),
             fillZeroFitLengthLength(d.day(), 2), fillZeroFitLengthLength(t.hour(), 2),
             fillZeroFitLengthLength(t.minute(), 2), fillZeroFitLengthLength(t.second(), 2),
             offset >= 0 ? QStringLiteral("+") : QStringLiteral("-"), fillZeroFitLengthLength(minutes / 60, 2),
             fillZeroFitLengthLength(minutes % 60, 2));
}

QDateTime GXPDFCommon::convertPdfStringToNSDate(const QString &text)
{
    if (text.isNull())
        return QDateTime();
    // The trailing "0" completes a field that the text ends right after.
    const QString s = text + QLatin1Char('0');
    qsizetype i = 0;
    while (i < s.size() && !isDigitalCharacter(s[i]))
        ++i;

    static constexpr int widths[6] = {4, 2, 2, 2, 2, 2};
    // Fields the text does not reach keep these defaults, so D:20240305 means midnight on that
    // day.
    int values[6] = {0, 1, 1, 0, 0, 0};
    int field = 0;
    int buffer = 0, digits = 0;
    enum class Step { Fields, ZoneStart, ZoneHours, ZoneMinutes, Done } step = Step::Fields;
    int sign = 1, zoneHours = 0, zoneMinutes = 0;

    for (; i < s.size() && step != Step::Done; ++i) {
        const QChar c = s[i];
        const bool digit = isDigitalCharacter(c);
        switch (step) {
        case Step::Fields:
            // A full field is stored only when the next character arrives, before that character
            // is checked, so a zone sign can close the seconds.
            if (digits == widths[field]) {
                values[field++] = buffer;
                buffer = digits = 0;
                if (field == 6) {
                    step = Step::ZoneStart;
                    // The loop's increment undoes this step back, so the same character is read
                    // again in the new state. Leaving Fields here also keeps widths from being
                    // indexed at 6.
                    --i; // this character starts the zone
                    break;
                }
            }
            if (!digit)
                return QDateTime();
            buffer = buffer * 10 + (c.unicode() - u'0');
            ++digits;
            break;
        case Step::ZoneStart:
            // Z ends the parse with both zone parts at 0, which is UTC.
            if (c == QLatin1Char('Z')) {
                step = Step::Done;
            } else if (c == QLatin1Char('+') || c == QLatin1Char('-')) {
                sign = c == QLatin1Char('-') ? -1 : 1;
                step = Step::ZoneHours;
            } else if (digit) {
                step = Step::ZoneHours;
                --i; // an unsigned zone starts with its hours
            } else {
                return QDateTime();
            }
            break;
        case Step::ZoneHours:
        case Step::ZoneMinutes:
            if (digits == 2) {
                // Any character after two digits completes the part.
                (step == Step::ZoneHours ? zoneHours : zoneMinutes) = buffer;
                buffer = digits = 0;
                step = step == Step::ZoneHours ? Step::ZoneMinutes : Step::Done;
                break;
            }
            if (!digit)
                return QDateTime();
            buffer = buffer * 10 + (c.unicode() - u'0');
            ++digits;
            break;
        case Step::Done:
            break;
        }
    }

    const int offset = sign * (zoneHours * 3600 + zoneMinutes * 60);
    const QDate date(values[0], values[1], values[2]);
    const QTime time(values[3], values[4], values[5]);
    // Text without a complete year leaves year 0, which QDate rejects. An offset of 14 hours is
    // still accepted, while 14 hours 30 minutes, 52200 seconds, exceeds the limit of 50400.
    if (!date.isValid() || !time.isValid() || std::abs(offset) > 14 * 3600)
        return QDateTime();
    return QDateTime(date, time, Qt::OffsetFromUTC, offset);
}
