#pragma once
// Bytes as lower-case hexadecimal text and back.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <optional>

class QHex {
public:
    QHex() = delete;

    static QString hexStringWithBytes(const void *bytes, size_t length);
    static QString hexStringWithData(const QByteArray &data);
    // No value for a text of odd length or one holding a pair that is not hexadecimal.
    static std::optional<QByteArray> dataWithHexString(const QString &string);
};
