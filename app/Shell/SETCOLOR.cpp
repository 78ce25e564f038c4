/*
 * Puts one value under one key, replacing any earlier one; colours are stored as archived data,
 * while numbers and flags go in as plain variants.
 */
#include "SETCOLOR.h"

#include "archive/ColorArchive.h"

void SETCOLOR::setColorForKey(QVariantMap &dict, const QColor &color, const QString &key)
{
    dict.insert(key, cocoa::ColorArchive::archivedDataWithColor(color));
}

void SETCOLOR::setIntegerForKey(QVariantMap &dict, qint64 value, const QString &key)
{
    dict.insert(key, value);
}

void SETCOLOR::setCGFloatForKey(QVariantMap &dict, double value, const QString &key)
{
    dict.insert(key, value);
}

void SETCOLOR::setBoolForKey(QVariantMap &dict, bool value, const QString &key)
{
    dict.insert(key, value);
}
