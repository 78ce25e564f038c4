#pragma once
// A small keyed coder over property lists: values are written under keys
// into one dictionary and read back by key. Numbers keep their kind: a
// double decodes as a double, an integer as an integer (and either can be
// read as the other where a caller accepts both).

#include <QByteArray>
#include <QRectF>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <cstdint>
#include <optional>

namespace cocoa {

class KeyedArchiver {
public:
    // Property-list values (string, data, number, bool, date, list, map).
    void encodeObjectForKey(const QVariant &object, const QString &key);
    void encodeDoubleForKey(double value, const QString &key);
    void encodeInt32ForKey(int32_t value, const QString &key);
    void encodeRectForKey(const QRectF &rect, const QString &key);
    // The archive as an XML property list; empty when a value has no plist form.
    QByteArray archivedData() const;
    const QVariantMap &values() const { return m_values; }

private:
    QVariantMap m_values;
};

class KeyedUnarchiver {
public:
    // Null for data that is no archive of ours.
    static std::optional<KeyedUnarchiver> fromData(const QByteArray &data);
    explicit KeyedUnarchiver(QVariantMap values) : m_values(std::move(values)) {}

    bool containsValueForKey(const QString &key) const { return m_values.contains(key); }
    // An invalid QVariant when missing.
    QVariant decodeObjectForKey(const QString &key) const;
    // Data only: the value when it is of that kind; none when missing or of
    // another kind (a list of maps stands for a list of archived objects).
    std::optional<QVariant> decodeValueOfTypeForKey(QMetaType::Type type, const QString &key) const;
    // 0 when missing or not a number; integers are taken as they are.
    double decodeDoubleForKey(const QString &key) const;
    // 0 when missing or not a number; a double is cut toward zero.
    int32_t decodeInt32ForKey(const QString &key) const;
    QRectF decodeRectForKey(const QString &key) const;

private:
    QVariantMap m_values;
};

} // namespace cocoa
