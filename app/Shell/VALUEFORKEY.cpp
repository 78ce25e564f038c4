/*
 * Reads one key of a property dictionary as a given type, without reporting whether the key was
 * there.
 */
#include "VALUEFORKEY.h"

#include "archive/ColorArchive.h"

QColor VALUEFORKEY::colorForKey(const QVariantMap &dict, const QString &key)
{
    const QVariant v = dict.value(key);
    // Other types are refused before unarchiving, so a colour stored as plain text gives an
    // invalid colour.
    if (v.typeId() != QMetaType::QByteArray)
        return QColor();
    return cocoa::ColorArchive::unarchiveColor(v.toByteArray());
}

qint64 VALUEFORKEY::integerForKey(const QVariantMap &dict, const QString &key)
{
    // A missing key and text that is no number both give 0.
    return dict.value(key).toLongLong();
}

double VALUEFORKEY::cgfloatForKey(const QVariantMap &dict, const QString &key)
{
    return dict.value(key).toDouble();
}

bool VALUEFORKEY::boolForKey(const QVariantMap &dict, const QString &key)
{
    return dict.value(key).toBool();
}

QVariant VALUEFORKEY::stringForKey(const QVariantMap &dict, const QString &key)
{
    return dict.value(key);
}
