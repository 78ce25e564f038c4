#pragma once
// A number format: currency before or after the digits, a negative value
// with a minus, in red, in parentheses or both.

#include "MVFormFormateNumberBase.h"

class MVFormFormateNumber : public MVFormFormateNumberBase {
public:
    MVFormFormateNumber() { setDecimalPlaces(1); }

    // The display text of currency codes 1-10; null for any other.
    static QString moneySymbolWithCountry(qint64 code);

    qint64 moneySymbol() const { return m_moneySymbol; }
    void setMoneySymbol(qint64 code) { m_moneySymbol = code; }
    bool hasRedColorWhenNegative() const { return m_red; }
    void setHasRedColorWhenNegative(bool on) { m_red = on; }
    bool hasParenthesesWhenNegative() const { return m_parentheses; }
    void setHasParenthesesWhenNegative(bool on) { m_parentheses = on; }
    // Whether the value formatted last was negative.
    bool isNegative() const { return m_isNegative; }

    QString stringFromNumber(const Number &number) override;
    QString formatStringWithString(const QString &text) override;

private:
    qint64 m_moneySymbol = 0;
    bool m_red = false;
    bool m_parentheses = false;
    bool m_isNegative = false;
};
