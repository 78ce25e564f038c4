#pragma once
// A number formatter driven by a positive format pattern: optional literal
// text before the number, the integer digits ("0" a digit always shown, "#"
// an optional one; at least one is always shown), an optional "." with the decimals ("0" always shown, "#"
// shown when not zero; "0." has none) and literal text after it ("0.0pt",
// "0.%", "0.0%", "0.0"). The text around the number is only text: a "%"
// does not multiply, so 100 shows as "100%" under "0.%". Numbers are written
// and read with "." as the decimal separator, whatever the locale, since
// controls also write "%f" strings into formatted fields.
//
// A field given the formatter shows every value it is set through
// stringForObjectValue; what the user types is checked, change by change,
// by isPartialStringValid through the QValidator that validator() answers.

#include <QString>
#include <QValidator>

#include <memory>

namespace cocoa {

class NumberFormatter {
public:
    NumberFormatter();
    virtual ~NumberFormatter();
    NumberFormatter(const NumberFormatter &) = delete;
    NumberFormatter &operator=(const NumberFormatter &) = delete;

    // A pattern without any digit placeholder keeps the previous one.
    void setPositiveFormat(const QString &format);
    QString positiveFormat() const { return m_format; }

    int minimumIntegerDigits() const { return m_minInteger; }
    int minimumFractionDigits() const { return m_minFraction; }
    int maximumFractionDigits() const { return m_maxFraction; }
    QString positivePrefix() const { return m_prefix; }
    QString positiveSuffix() const { return m_suffix; }

    // The value rounded to the decimals of the pattern, with its prefix and
    // suffix; negative values get a leading "-". Not-a-number and infinities
    // show as "NaN", "+∞" and "-∞".
    QString stringForObjectValue(double value) const;
    // The number the text starts with, after white space and the prefix;
    // false (and *value untouched) when there is none.
    bool getObjectValue(const QString &text, double *value) const;

    // Whether a text being typed may stand; every text by default.
    virtual bool isPartialStringValid(const QString &partial) const;

    // A validator over isPartialStringValid, owned by the formatter.
    QValidator *validator() const;

private:
    QString m_format;
    QString m_prefix;
    QString m_suffix;
    int m_minInteger = 1;
    int m_minFraction = 0;
    int m_maxFraction = 0;
    std::unique_ptr<QValidator> m_validator;
};

} // namespace cocoa
