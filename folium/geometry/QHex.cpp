/*
 * Turns bytes into two lower-case hexadecimal digits each and parses such text back. Parsing
 * accepts upper case as well, so text that goes through both directions may come back in lower
 * case.
 */
#include "QHex.h"

QString QHex::hexStringWithBytes(const void *bytes, size_t length)
{
    static const char digits[] = "0123456789abcdef";
    QString out;
    if (!bytes || length == 0)
        return QStringLiteral("");
    out.reserve(qsizetype(length * 2));
    const auto *p = static_cast<const unsigned char *>(bytes);
    for (size_t i = 0; i < length; ++i) {
        // High half first: the byte 0xAF gives "a", then "f".
        out.append(QLatin1Char(digits[p[i] >> 4]));
        out.append(QLatin1Char(digits[p[i] & 0x0f]));
    }
    return out;
}

QString QHex::hexStringWithData(const QByteArray &data)
{
    return hexStringWithBytes(data.constData(), size_t(data.size()));
}

namespace {
// Answers 0 to 15, or -1 for any other character.
int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}
} // namespace

// An empty text is valid and gives an empty array, which differs from no value.
std::optional<QByteArray> QHex::dataWithHexString(const QString &string)
{
    if (string.size() % 2 != 0)
        return std::nullopt;
    QByteArray out;
    out.reserve(string.size() / 2);
    for (qsizetype i = 0; i < string.size(); i += 2) {
        const int high = hexDigit(string.at(i));
        const int low = hexDigit(string.at(i + 1));
        // Tested before combining, since -1 would spoil the byte. "4f" gives 4 and 15, hence 79.
        if (high < 0 || low < 0)
            return std::nullopt;
        out.append(char((high << 4) | low));
    }
    return out;
}
