#pragma once
// XML property lists (stores of stamps, signature appearances, certificates,
// font groups, keyed archives) through libplist.
//
// Values map to QVariant: dictionary QVariantMap, array QVariantList, string
// QString, data QByteArray, boolean bool, integer qint64, real double, date
// QDateTime (UTC). Binary property lists are read too; writing is always XML.

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <optional>

namespace cocoa {

class PropertyList {
public:
    // No value for malformed input or a root of an unknown type.
    static std::optional<QVariant> fromData(const QByteArray &data);
    // Empty when a value (at any depth) has no property-list form.
    static QByteArray toXml(const QVariant &root);

    static std::optional<QVariant> readFile(const QString &path);
    // Written through the atomic file writer: the old file stays whole on failure.
    static bool writeFile(const QString &path, const QVariant &root);
};

} // namespace cocoa
