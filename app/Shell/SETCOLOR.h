/*
 * Stateless helpers, with construction deleted, whose parameter type decides which QVariant type
 * lands in the caller's map under the key.
 */
#pragma once
// Typed writes into stored property dictionaries (see VALUEFORKEY).

#include <QColor>
#include <QVariantMap>

class SETCOLOR {
public:
    SETCOLOR() = delete;
    static void setColorForKey(QVariantMap &dict, const QColor &color, const QString &key);
    static void setIntegerForKey(QVariantMap &dict, qint64 value, const QString &key);
    static void setCGFloatForKey(QVariantMap &dict, double value, const QString &key);
    static void setBoolForKey(QVariantMap &dict, bool value, const QString &key);
};
