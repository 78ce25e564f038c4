/*
 * Reads typed text into a sign, a run of decimal digits and a scale, and writes such a value back
 * as display text. Input goes through numberFromString, then if wanted through shifted, and ends
 * in stringFromNumber, which rounds, pads and groups the digits. The output depends on the stored
 * decimal places and marks style, so both have to be set before formatting.
 */
#include "MVFormFormateNumberBase.h"

namespace {

bool isNumberDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Adds one unit in the last place of a string of decimal digits.
QString incremented(QString digits)
{
    // The carry runs from the right, so "129" becomes "130". If the digits are all nines or the
    // string is empty, a new 1 goes in front: "99" gives "100" and "" gives "1".
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits[i] != u'9') {
            digits[i] = QChar(digits[i].unicode() + 1);
            return digits;
        }
        digits[i] = u'0';
    }
    return QStringLiteral("1") + digits;
}

} // namespace

void MVFormFormateNumberBase::setSeparatorStyle(qint64 style)
{
    m_separatorStyle = style;
    // m_marksStyle indexes the four-entry marks table, so it takes just 0 to 3.
    if (style >= 0 && style <= 3)
        m_marksStyle = style;
}

QString MVFormFormateNumberBase::initInputString(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (isNumberDigit(c) || c == u',' || c == u'-' || c == u'.')
            out += c;
    return out;
}

std::optional<MVFormFormateNumberBase::Number> MVFormFormateNumberBase::numberFromString(const QString &text) const
{
    QString rest = text;
    // Commas turn into points first, so "1,5" reads as 1.5, while "1,234.5" has two points and is
    // refused.
    rest.replace(u',', u'.');
    rest = initInputString(rest);
    Number number;
    qsizetype i = 0;
    if (i < rest.size() && rest[i] == u'-') {
        number.negative = true;
        ++i;
    }
    bool point = false;
    int digitCount = 0;
    for (; i < rest.size(); ++i) {
        const QChar c = rest[i];
        if (c == u'.') {
            if (point)
                return std::nullopt;
            point = true;
        } else if (isNumberDigit(c)) {
            number.digits += c;
            ++digitCount;
            if (point)
                ++number.scale;
        } else {
            return std::nullopt;
        }
    }
    if (digitCount == 0)
        return std::nullopt;
    return number;
}

MVFormFormateNumberBase::Number MVFormFormateNumberBase::shifted(Number number, int shift)
{
    number.scale -= shift;
    // A negative scale becomes trailing zeros: 0.5 shifted by 2 goes from "05" to "050" with scale
    // 0.
    if (number.scale < 0) {
        number.digits += QString(-number.scale, u'0');
        number.scale = 0;
    }
    return number;
}

QString MVFormFormateNumberBase::stringFromNumber(const Number &number)
{
    const int places = int(std::min<quint64>(m_decimalPlaces, 1000));
    QString digits = number.digits;
    // The scale must not exceed the digit count, or cut turns negative. At two places 2.345 stays
    // 2.34, 2.355 becomes 2.36 and 2.3451 becomes 2.35.
    if (number.scale > places) {
        // Half to even on the decimal digits themselves.
        const qsizetype cut = digits.size() - (number.scale - places);
        const QString dropped = digits.mid(cut);
        digits.truncate(cut);
        bool up = false;
        if (dropped[0] > u'5') {
            up = true;
        } else if (dropped[0] == u'5') {
            bool beyond = false;
            for (qsizetype k = 1; k < dropped.size(); ++k)
                beyond = beyond || dropped[k] != u'0';
            const bool lastOdd = !digits.isEmpty() && (digits.back().unicode() - u'0') % 2 == 1;
            up = beyond || lastOdd;
        }
        if (up)
            digits = incremented(digits);
    } else {
        digits += QString(places - number.scale, u'0');
    }
    // Leaves at least one digit before the point: "5" at two places becomes "005", shown as 0.05.
    if (digits.size() < places + 1)
        digits = QString(places + 1 - digits.size(), u'0') + digits;
    QString whole = digits.left(digits.size() - places);
    const QString fraction = digits.right(places);
    while (whole.size() > 1 && whole[0] == u'0')
        whole.remove(0, 1);
    // Tested after rounding, so -0.04 at one place shows "0.0" without a minus.
    bool zero = true;
    for (QChar c : digits)
        zero = zero && c == u'0';

    static const struct {
        QChar group, point;
    } marks[] = {{u',', u'.'}, {QChar(), u'.'}, {u'.', u','}, {QChar(), u','}};
    const auto &m = marks[m_marksStyle];
    QString out;
    if (number.negative && !zero)
        out += u'-';
    for (qsizetype k = 0; k < whole.size(); ++k) {
        if (k > 0 && !m.group.isNull() && (whole.size() - k) % 3 == 0)
            out += m.group;
        out += whole[k];
    }
    if (places > 0)
        out += m.point + fraction;
    return out;
}
