#pragma once
// A date format in the letters of form scripts ("m/d/yyyy", "h:MM tt").
// Reading takes the digit runs of the typed text in the pattern's order of
// year, month and day, with the first time in the text; formatting writes
// the pattern's letters with English month and weekday names (the Format
// page's sample may name another locale). Both are done here: the
// toolkit's date reading maps two-digit years to one fixed century.

#include "MVFormFormatter.h"

#include <QDateTime>
#include <QLocale>
#include <QStringList>

#include <functional>
#include <optional>

class MVFormFormateDate : public MVFormFormatter {
public:
    using Clock = std::function<QDateTime()>;

    MVFormFormateDate();

    QString dateFormat() const { return m_dateFormat; }
    void setDateFormat(const QString &pattern) { m_dateFormat = pattern; }
    // "Now" for the current year and the two-digit-year window; the system
    // clock unless set.
    void setClock(const Clock &clock) { m_clock = clock; }
    QDateTime now() const;
    // Month and weekday names; English (United States) unless set.
    void setLocale(const QLocale &locale) { m_locale = locale; }
    QLocale locale() const { return m_locale; }
    // The locale of the Format page's sample: the product's "Language",
    // English (United States) when it names none.
    static QLocale sampleLocale();
    QStringList unknownChars() const { return m_unknownChars; }

    int currentYear() const;
    // The cleaned text: the first "am" and "pm" taken out, every character
    // other than a digit, a space, "-" and ":" turned into "-". `marker`
    // receives 1 for a typed pm, -1 for am, 0 for none.
    static QString initInputString(const QString &text, int *marker = nullptr);
    // The reading pattern of the last dateFromString, in script letters.
    QString readingPattern() const { return m_readingPattern; }
    std::optional<QDateTime> dateFromString(const QString &text);
    QString stringFromDate(const QDateTime &date);

    QString formatStringWithString(const QString &text) override;

private:
    QString m_dateFormat;
    QStringList m_unknownChars;
    QString m_readingPattern;
    Clock m_clock;
    QLocale m_locale;
};
