#pragma once
// Typed reads of stored property dictionaries: colours are kept as the colour
// archive, numbers and booleans as numbers, strings as they are.

#include <QColor>
#include <QVariant>
#include <QVariantMap>

class VALUEFORKEY {
public:
    VALUEFORKEY() = delete;
    // Invalid when the key is missing or its data is no colour archive.
    static QColor colorForKey(const QVariantMap &dict, const QString &key);
    static qint64 integerForKey(const QVariantMap &dict, const QString &key);
    static double cgfloatForKey(const QVariantMap &dict, const QString &key);
    static bool boolForKey(const QVariantMap &dict, const QString &key);
    // The stored object unchanged; invalid when missing.
    static QVariant stringForKey(const QVariantMap &dict, const QString &key);
};
