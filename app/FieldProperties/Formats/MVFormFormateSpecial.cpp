/*
 * Builds the display text for the style set beforehand. The number styles first pull the ASCII
 * digits out of the text and then place separators by how many were found, so a partly typed value
 * still gets a shape. The mask style changes nothing and just accepts or refuses the text. An
 * empty text gives a single space, which keeps it apart from the null text of a refused value.
 */
#include "MVFormFormateSpecial.h"

namespace {

bool isSpecialDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool isSpecialLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

QString digitsOf(const QString &text, qsizetype most)
{
    QString out;
    for (QChar c : text)
        if (isSpecialDigit(c) && out.size() < most)
            out += c;
    return out;
}

} // namespace

bool MVFormFormateSpecial::textFitsMask(const QString &text, const QString &mask)
{
    // One mask character stands for exactly one typed character, so the lengths must agree. "99-A"
    // takes "12-x" but neither "12-3" nor "12-xy".
    if (text.size() != mask.size())
        return false;
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar m = mask[i], c = text[i];
        const bool fits = m == u'9'   ? isSpecialDigit(c)
                          : m == u'A' ? isSpecialLetter(c)
                          : m == u'O' ? isSpecialDigit(c) || isSpecialLetter(c)
                          : m == u'X' ? true
                                      : c == m;
        if (!fits)
            return false;
    }
    return true;
}

QString MVFormFormateSpecial::formatStringWithString(const QString &text)
{
    if (text.isEmpty())
        return QStringLiteral(" ");
    switch (m_specialStyle) {
    case MVFormFormateSpecialZipCode: {
        const QString d = digitsOf(text, 5);
        return d.isEmpty() ? QString() : d;
    }
    case MVFormFormateSpecialZipCode4: {
        const QString d = digitsOf(text, 9);
        // "123456789" gives "12345-6789", and "123" gives "123-".
        return d.size() <= 5 ? d + u'-' : (d.left(5) + u'-' + d.mid(5)).left(10);
    }
    case MVFormFormateSpecialPhone: {
        const QString d = digitsOf(text, 10);
        if (d.size() <= 3)
            return d + u'-';
        // Too few digits for the bracketed form: "55512" gives "555-12", while "5551234567" gives
        // "(555)123-4567".
        if (d.size() < 10)
            return d.left(3) + u'-' + d.mid(3, 4);
        return u'(' + d.left(3) + u')' + d.mid(3, 3) + u'-' + d.mid(6, 4);
    }
    case MVFormFormateSpecialSSN: {
        const QString d = digitsOf(text, 10);
        if (d.size() <= 3)
            return d + QStringLiteral("--");
        // "1234" gives "123-4-", and "123456789" gives "123-45-6789".
        if (d.size() == 4)
            return d.left(3) + u'-' + d.mid(3) + u'-';
        return d.left(3) + u'-' + d.mid(3, 2) + u'-' + d.mid(5);
    }
    case MVFormFormateSpecialMask:
        return textFitsMask(text, m_arbitraryMask) ? text : QString();
    default:
        return text;
    }
}
