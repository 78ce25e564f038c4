/*
 * Reads typed text into a date and time and writes it back out, both steered by the script pattern
 * in m_dateFormat. formatStringWithString runs dateFromString and then stringFromDate. Reading
 * notes am or pm, cuts out the first time, and matches the digit runs that remain to the pattern's
 * year, month and day letters. A step that cannot be satisfied ends the reading with no value,
 * which comes out as a null string. The clock supplies a missing year, the window for two-digit
 * years and the time zone of the result.
 */
#include "MVFormFormateDate.h"

#include "Shell/MVProduct.h"

#include <QTimeZone>

#include <tuple>

namespace {

bool isDateDigit(QChar c) { return c >= u'0' && c <= u'9'; }

QString paddedNumber(int value, int width) { return QStringLiteral("%1").arg(value, width, 10, QChar(u'0')); }

// Characters of a script pattern; any other run is a literal.
bool isPatternChar(QChar c)
{
    return QStringView(u"dhmstyzHM -:").contains(c);
}

// Whether a run of the letter is too long (or, for years, of a length the
// script letters do not have) and is left out of the display.
bool isOverlong(QChar c, qsizetype n)
{
    if (QStringView(u"HMhst").contains(c))
        return n > 2;
    if (c == u'd' || c == u'm')
        return n > 4;
    // Years have only a two-digit and a four-digit form, so "y" and "yyy" write nothing.
    if (c == u'y')
        return n != 2 && n != 4;
    return false;
}

// The sign is taken off before the split, so both parts stay positive: -210 minutes gives 3 and
// 30, written "-0330".
QString zoneText(const QDateTime &date)
{
    const int offset = date.offsetFromUtc() / 60;
    const int magnitude = offset < 0 ? -offset : offset;
    return (offset < 0 ? QStringLiteral("-") : QStringLiteral("+")) + paddedNumber(magnitude / 60, 2)
        + paddedNumber(magnitude % 60, 2);
}

} // namespace

MVFormFormateDate::MVFormFormateDate()
    : m_clock([] { return QDateTime::currentDateTime(); })
    , m_locale(QLocale::English, QLocale::UnitedStates)
{
}

QLocale MVFormFormateDate::sampleLocale()
{
    const QString language = MVProduct::defaultProduct()->localLanguage();
    return language.isEmpty() ? QLocale(QLocale::English, QLocale::UnitedStates) : QLocale(language);
}

QDateTime MVFormFormateDate::now() const { return m_clock ? m_clock() : QDateTime::currentDateTime(); }

int MVFormFormateDate::currentYear() const
{
    const QDate today = now().date();
    return today.isValid() ? today.year() : 2013;
}

QString MVFormFormateDate::initInputString(const QString &text, int *marker)
{
    QString t = text;
    const qsizetype am = t.indexOf(QStringLiteral("am"), 0, Qt::CaseInsensitive);
    const qsizetype pm = t.indexOf(QStringLiteral("pm"), 0, Qt::CaseInsensitive);
    // Whichever marker comes first wins. This has to be settled before the removals below shift
    // the positions.
    if (marker)
        *marker = am >= 0 && (pm < 0 || am < pm) ? -1 : (pm >= 0 ? 1 : 0);
    if (am >= 0)
        t.remove(am, 2);
    // Searched again because taking out "am" moves the text after it.
    const qsizetype pmAfter = t.indexOf(QStringLiteral("pm"), 0, Qt::CaseInsensitive);
    if (pmAfter >= 0)
        t.remove(pmAfter, 2);
    for (QChar &c : t)
        if (!isDateDigit(c) && c != u' ' && c != u'-' && c != u':')
            c = u'-';
    return t;
}

std::optional<QDateTime> MVFormFormateDate::dateFromString(const QString &text)
{
    // Cleared first, so a reading that fails before the date is accepted leaves no pattern from an
    // earlier call.
    m_readingPattern.clear();
    int marker = 0;
    const QString t = initInputString(text, &marker);
    const qsizetype len = t.size();

    // The first time: a colon with a digit right before it.
    bool timeFound = false;
    qsizetype timeStart = -1;
    int hour = 0, minute = 0, second = 0;
    QString timeLetters;
    QString rest = t;
    qsizetype colon = -1;
    for (qsizetype i = 1; i < len; ++i)
        if (t[i] == u':' && isDateDigit(t[i - 1])) {
            colon = i;
            break;
        }
    if (colon >= 0) {
        // The hour takes at most two digits before the colon; a digit further left stays with the
        // date text.
        qsizetype hs = colon - 1;
        if (hs >= 1 && isDateDigit(t[hs - 1]))
            --hs;
        hour = t.mid(hs, colon - hs).toInt();
        timeLetters = colon - hs == 2 ? QStringLiteral("HH:") : QStringLiteral("h:");
        qsizetype p = colon + 1;
        // A colon at the very end is accepted and means minute 0, so "5:" reads as 5:00.
        if (p < len && !isDateDigit(t[p]))
            return std::nullopt;
        qsizetype minuteDigits = 0;
        while (p < len && isDateDigit(t[p])) {
            ++minuteDigits;
            ++p;
        }
        if (minuteDigits > 2)
            return std::nullopt;
        minute = t.mid(colon + 1, minuteDigits).toInt();
        timeLetters += QString(minuteDigits, u'M');
        if (p < len && t[p] == u':') {
            qsizetype q = p + 1;
            if (q < len && !isDateDigit(t[q]))
                return std::nullopt;
            const qsizetype secondsStart = q;
            while (q < len && isDateDigit(t[q])) {
                // The distance counts from the first colon: in "1:23:456" the 6 sits six places
                // after it, and the text is refused.
                if (q - colon >= 6)
                    return std::nullopt;
                ++q;
            }
            if (q < len && t[q] == u':')
                return std::nullopt;
            second = t.mid(secondsStart, q - secondsStart).toInt();
            timeLetters += u':' + QString(q - secondsStart, u's');
            p = q;
        }
        if (hour > 24 || minute > 59 || second > 59)
            return std::nullopt;
        timeStart = hs;
        rest = t.left(hs) + t.mid(p);
        // A second time in the text is refused. Colons that are left without a digit before them
        // merely separate runs.
        for (qsizetype i = 1; i < rest.size(); ++i)
            if (rest[i] == u':' && isDateDigit(rest[i - 1]))
                return std::nullopt;
        rest.replace(u':', u' ');
        timeFound = true;
    }

    // A zone letter counts as both time and date, which keeps such a pattern out of the time-only
    // rule below.
    const QString &pattern = m_dateFormat;
    const bool hasZone = pattern.contains(u'z');
    bool timeLetter = hasZone, dateLetter = hasZone;
    for (QChar c : pattern) {
        timeLetter = timeLetter || QStringView(u"HMhst").contains(c);
        dateLetter = dateLetter || QStringView(u"dmy").contains(c);
    }
    // With a time-only pattern the text must start with the time and hold nothing else but spaces
    // once am or pm is gone.
    if (timeLetter && !dateLetter) {
        if (!timeFound || timeStart != 0)
            return std::nullopt;
        for (QChar c : rest)
            if (c != u' ')
                return std::nullopt;
    }

    // The date: the digit runs in the order the pattern names y, m and d.
    QStringList runs;
    QString run;
    // The added space closes a run that reaches the end of the text.
    for (QChar c : rest + u' ') {
        if (isDateDigit(c)) {
            run += c;
        } else if (!run.isEmpty()) {
            runs << run;
            run.clear();
        }
    }
    if (runs.size() > 3)
        return std::nullopt;
    // Each letter is kept once, in order of first appearance: "m/d/yyyy" gives "mdy".
    QString letters;
    for (QChar c : pattern)
        if ((c == u'y' || c == u'm' || c == u'd') && !letters.contains(c))
            letters += c;
    const QString year = paddedNumber(currentYear(), 4);
    // Without a year letter the current year goes last. For "m/d", a typed third run still comes
    // before it, so "3/4/2019" keeps 2019. A time-only pattern ends up on 1 January of the current
    // year.
    if (!letters.contains(u'y')) {
        runs << year;
        letters += u'y';
    }
    // One missing run is taken to be the year and filled in at its place: "3-4" under "yyyy-m-d"
    // becomes year, 3, 4. If two are missing, the count is still short and the reading fails.
    if (runs.size() < letters.size()) {
        const qsizetype at = letters.indexOf(u'y');
        if (runs.size() < at)
            runs << year;
        else
            runs.insert(at, year);
    }
    if (runs.size() < letters.size())
        return std::nullopt;

    int y = 1, m = 1, d = 1;
    qsizetype yearDigits = 4;
    QStringList readingRuns;
    for (qsizetype k = 0; k < letters.size(); ++k) {
        const QString &r = runs[k];
        const QChar letter = letters[k];
        if ((letter != u'y' && r.size() > 2) || (letter == u'y' && r.size() > 4))
            return std::nullopt;
        const int value = r.toInt();
        if (letter == u'y') {
            y = value;
            yearDigits = r.size();
        } else if (letter == u'm') {
            m = value;
        } else {
            d = value;
        }
        readingRuns << QString(r.size(), letter);
    }
    // The day is checked against 2000, a leap year, so 29 February passes here; the validity check
    // on the full date decides it for the actual year.
    if (m < 1 || m > 12 || d < 1 || d > QDate(2000, m, 1).daysInMonth())
        return std::nullopt;
    if (yearDigits == 2) {
        // The hundred years that begin 80 years before now.
        const QDate start = now().date().addYears(-80);
        const int startYear = start.isValid() ? start.year() : currentYear() - 80;
        // With the clock at 15 June 2020 the window starts on 15 June 1940: 50 gives 1950, 39
        // moves on to 2039, and 40 gives 2040 for a day in March but 1940 for one in July.
        int full = startYear - startYear % 100 + y;
        const auto before = [&](int year) {
            return std::make_tuple(year, m, d) < std::make_tuple(startYear, start.month(), start.day());
        };
        if (before(full))
            full += 100;
        y = full;
    }
    const QDate date(y, m, d);
    if (!date.isValid())
        return std::nullopt;

    m_readingPattern = readingRuns.join(u' ');
    if (timeFound)
        m_readingPattern += QStringLiteral("  ") + timeLetters;
    // 12 am becomes 0 and 12 pm stays 12. An hour of 13 or more is left alone whatever the marker.
    if (timeFound) {
        // A typed marker is noted before cleaning and applied to the hour.
        if (marker > 0 && hour >= 1 && hour <= 11)
            hour += 12;
        else if (marker < 0 && hour == 12)
            hour = 0;
    }
    const QTime time(hour, minute, second);
    // Hour 24 gets through the earlier range check and is refused here, because QTime ends at 23.
    if (!time.isValid())
        return std::nullopt;
    return QDateTime(date, time, now().timeZone());
}

QString MVFormFormateDate::stringFromDate(const QDateTime &dateTime)
{
    m_unknownChars.clear();
    // First pass: each literal run is queued and replaced by "@", so "m/d/yyyy" becomes "m@d@yyyy"
    // with two slashes waiting. An "@" in the pattern is itself a literal, so the marker cannot be
    // confused with it.
    QString marked;
    QString literal;
    for (QChar c : m_dateFormat) {
        if (isPatternChar(c)) {
            if (!literal.isEmpty()) {
                marked += u'@';
                m_unknownChars << literal;
                literal.clear();
            }
            marked += c;
        } else {
            literal += c;
        }
    }
    if (!literal.isEmpty()) {
        marked += u'@';
        m_unknownChars << literal;
    }

    const QDate date = dateTime.date();
    const QTime time = dateTime.time();
    // Midnight and noon both show as 12, and 13 shows as 1.
    const int hour12 = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
    QString out;
    qsizetype literalIndex = 0;
    for (qsizetype i = 0; i < marked.size();) {
        const QChar c = marked[i];
        if (c == u'@') {
            out += m_unknownChars.value(literalIndex++);
            ++i;
            continue;
        }
        if (c == u' ' || c == u'-' || c == u':') {
            out += c;
            ++i;
            continue;
        }
        // A run of one letter is taken whole, since its length picks the form.
        qsizetype n = 1;
        while (i + n < marked.size() && marked[i + n] == c)
            ++n;
        i += n;
        if (isOverlong(c, n))
            continue;
        switch (c.unicode()) {
        case u'd':
            if (n <= 2)
                out += n == 1 ? QString::number(date.day()) : paddedNumber(date.day(), 2);
            else
                out += m_locale.dayName(date.dayOfWeek(), n == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
            break;
        case u'm':
            if (n <= 2)
                out += n == 1 ? QString::number(date.month()) : paddedNumber(date.month(), 2);
            else
                out += m_locale.monthName(date.month(), n == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
            break;
        case u'y':
            out += n == 2 ? paddedNumber(date.year() % 100, 2) : paddedNumber(date.year(), 4);
            break;
        case u'h':
            out += n == 1 ? QString::number(hour12) : paddedNumber(hour12, 2);
            break;
        case u'H':
            out += n == 1 ? QString::number(time.hour()) : paddedNumber(time.hour(), 2);
            break;
        case u'M':
            out += n == 1 ? QString::number(time.minute()) : paddedNumber(time.minute(), 2);
            break;
        case u's':
            out += n == 1 ? QString::number(time.second()) : paddedNumber(time.second(), 2);
            break;
        case u't':
            out += time.hour() < 12 ? QStringLiteral("am") : QStringLiteral("pm");
            break;
        // The offset is written once however long the run is.
        case u'z':
            out += zoneText(dateTime);
            break;
        default:
            break;
        }
    }
    // The list is only working storage for this call, so unknownChars() is empty afterwards.
    m_unknownChars.clear();
    return out;
}

QString MVFormFormateDate::formatStringWithString(const QString &text)
{
    // Blank text gives a space, which sets it apart from the null string returned for text that
    // cannot be read.
    if (text.isEmpty())
        return QStringLiteral(" ");
    const auto date = dateFromString(text);
    return date ? stringFromDate(*date) : QString();
}
