/*
 * Adds a currency symbol to the base class's number text, then parentheses if the value is
 * negative. formatStringWithString parses the text, calls stringFromNumber and looks for a
 * remaining minus to settle the negative flag and the red style.
 */
#include "MVFormFormateNumber.h"

namespace {

struct FieldCurrency {
    const char16_t *text;
    bool before;
};

// Codes 1-10; the spaces belong to the texts.
const FieldCurrency kCurrencies[] = {{u"$", true},  {u" DM", false}, {u"€", true},    {u"fl", true}, {u" F", false},
                                {u" kr", false}, {u"L. ", true}, {u" Pts", false}, {u"£", true},  {u"¥", true}};

// Codes start at 1 and the table at 0. Any other code, such as the default 0, gives null and adds
// no symbol.
const FieldCurrency *currency(qint64 code)
{
    return code >= 1 && code <= 10 ? &kCurrencies[code - 1] : nullptr;
}

} // namespace

QString MVFormFormateNumber::moneySymbolWithCountry(qint64 code)
{
    const FieldCurrency *c = currency(code);
    return c ? QString::fromUtf16(c->text) : QString();
}

QString MVFormFormateNumber::stringFromNumber(const Number &number)
{
    QString out = MVFormFormateNumberBase::stringFromNumber(number);
    if (const FieldCurrency *c = currency(m_moneySymbol)) {
        const QString symbol = QString::fromUtf16(c->text);
        if (c->before) {
            // The symbol goes between the minus and the digits: "-5" with code 1 becomes "-$5".
            const qsizetype minus = out.indexOf(u'-');
            out.insert(minus < 0 ? 0 : minus + 1, symbol);
        } else {
            out += symbol;
        }
    }
    // Done after the currency so that the symbol ends up inside: "-5" with code 2 becomes "(5
    // DM)".
    if (m_parentheses) {
        const qsizetype minus = out.indexOf(u'-');
        if (minus >= 0) {
            out[minus] = u'(';
            out += u')';
            m_isNegative = true;
        }
    }
    return out;
}

QString MVFormFormateNumber::formatStringWithString(const QString &text)
{
    // Cleared on every call, so a blank field is not drawn as negative.
    m_isNegative = false;
    if (text.isEmpty())
        return QStringLiteral(" ");
    const auto number = numberFromString(text);
    if (!number)
        return QString();
    QString out = stringFromNumber(*number);
    if (out.isEmpty())
        return out;
    // With parentheses on, the minus is already replaced and the flag already set, so this applies
    // only without them.
    const qsizetype minus = out.indexOf(u'-');
    if (minus >= 0) {
        m_isNegative = true;
        // Red stands for the sign.
        if (m_red)
            out.remove(minus, 1);
    }
    return out;
}
