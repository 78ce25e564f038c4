#pragma once
// Numbers as fields show them: typed text read as a decimal and written back
// with a fixed count of fraction digits, ties rounded to the even digit, and
// the grouping and decimal marks of one of four separator styles. The digits
// stay decimal from input to output, so no binary rounding creeps in.

#include "MVFormFormatter.h"

#include <optional>

class MVFormFormateNumberBase : public MVFormFormatter {
public:
    // A decimal value: digits of the whole value, `scale` of them after the point.
    struct Number {
        bool negative = false;
        QString digits;
        int scale = 0;
    };

    qint64 separatorStyle() const { return m_separatorStyle; }
    // Styles above 3 are kept but leave the marks of the style set before.
    void setSeparatorStyle(qint64 style);
    quint64 decimalPlaces() const { return m_decimalPlaces; }
    void setDecimalPlaces(quint64 places) { m_decimalPlaces = places; }

    // Keeps digits, ",", "-" and "." in their order.
    static QString initInputString(const QString &text);
    // A comma reads as the decimal point; null for text that is no number
    // ("", ".", "-", two points, a minus not in front).
    std::optional<Number> numberFromString(const QString &text) const;
    virtual QString stringFromNumber(const Number &number);

    // The value times 10^shift (a percentage shifts by two).
    static Number shifted(Number number, int shift);

private:
    qint64 m_separatorStyle = 0;
    qint64 m_marksStyle = 0;
    quint64 m_decimalPlaces = 1;
};
