/*
 * Stores keyed values in one map and wraps that map in a marked property list; reading checks the
 * marker and hands the inner map to an unarchiver. PropertyList does the conversion to and from
 * bytes. The typed decoders never report failure: a missing or unfit value gives zero or an empty
 * rectangle, while decodeValueOfTypeForKey lets a caller tell the cases apart.
 */
#include "KeyedArchiver.h"

#include "PropertyList.h"

#include <cmath>
#include <limits>

namespace cocoa {
namespace {

// These strings are both written and checked on reading, so changing one makes existing archives
// unreadable.
const char kArchiverKey[] = "$archiver";
const char kArchiverName[] = "QWKeyedArchiver";
const char kTopKey[] = "$top";

// Bool is left out, so a stored true decodes as 0, not 1.
bool isNumber(const QVariant &v)
{
    const int t = v.typeId();
    return t == QMetaType::Double || t == QMetaType::Float || t == QMetaType::LongLong || t == QMetaType::Int
        || t == QMetaType::ULongLong || t == QMetaType::UInt;
}

} // namespace

void KeyedArchiver::encodeObjectForKey(const QVariant &object, const QString &key)
{
    // An invalid value has no property-list form and would make the whole archive come out empty,
    // so it removes the key instead.
    if (object.isValid())
        m_values.insert(key, object);
    else
        m_values.remove(key);
}

void KeyedArchiver::encodeDoubleForKey(double value, const QString &key) { m_values.insert(key, value); }
// Widened to qint64, the type integers also have after being read back.
void KeyedArchiver::encodeInt32ForKey(int32_t value, const QString &key) { m_values.insert(key, qint64(value)); }

void KeyedArchiver::encodeRectForKey(const QRectF &rect, const QString &key)
{
    m_values.insert(key, QVariantList{rect.x(), rect.y(), rect.width(), rect.height()});
}

QByteArray KeyedArchiver::archivedData() const
{
    QVariantMap root;
    root.insert(kArchiverKey, QString::fromLatin1(kArchiverName));
    root.insert(kTopKey, m_values);
    return PropertyList::toXml(root);
}

std::optional<KeyedUnarchiver> KeyedUnarchiver::fromData(const QByteArray &data)
{
    const auto root = PropertyList::fromData(data);
    if (!root || root->typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap map = root->toMap();
    // A missing key yields an invalid QVariant, which fails these tests as well.
    if (map.value(kArchiverKey).toString() != QLatin1String(kArchiverName)
        || map.value(kTopKey).typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return KeyedUnarchiver(map.value(kTopKey).toMap());
}

QVariant KeyedUnarchiver::decodeObjectForKey(const QString &key) const { return m_values.value(key); }

std::optional<QVariant> KeyedUnarchiver::decodeValueOfTypeForKey(QMetaType::Type type, const QString &key) const
{
    const auto it = m_values.constFind(key);
    if (it == m_values.cend())
        return std::nullopt;
    // Integers must be asked for as LongLong. The value itself is returned in its stored type, and
    // a bool or double does not pass as an integer.
    int kind = it->typeId();
    // Integers of every width read as one kind.
    if (kind == QMetaType::Int || kind == QMetaType::UInt || kind == QMetaType::ULongLong)
        kind = QMetaType::LongLong;
    if (kind != int(type))
        return std::nullopt;
    return *it;
}

double KeyedUnarchiver::decodeDoubleForKey(const QString &key) const
{
    const QVariant v = m_values.value(key);
    if (!isNumber(v))
        return 0;
    const double d = v.toDouble();
    return std::isfinite(d) ? d : 0;
}

int32_t KeyedUnarchiver::decodeInt32ForKey(const QString &key) const
{
    const QVariant v = m_values.value(key);
    if (!isNumber(v))
        return 0;
    // Cut before the range check, so 2147483647.9 still fits as 2147483647, and -7.9 gives -7.
    // Anything out of range gives 0 rather than a clamped value.
    const double d = std::trunc(v.toDouble());
    if (!std::isfinite(d) || d < std::numeric_limits<int32_t>::min() || d > std::numeric_limits<int32_t>::max())
        return 0;
    return int32_t(d);
}

QRectF KeyedUnarchiver::decodeRectForKey(const QString &key) const
{
    // Expects the order encodeRectForKey writes: x, y, width, height. One unfit element voids the
    // whole rectangle.
    const QVariantList l = m_values.value(key).toList();
    if (l.size() != 4)
        return {};
    for (const QVariant &v : l)
        if (!isNumber(v) || !std::isfinite(v.toDouble()))
            return {};
    return QRectF(l[0].toDouble(), l[1].toDouble(), l[2].toDouble(), l[3].toDouble());
}

} // namespace cocoa
