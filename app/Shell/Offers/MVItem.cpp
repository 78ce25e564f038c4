/*
 * Holds a text and an enable flag and turns them into a keyed map and back. Both keys are optional
 * on reading, and encode and decode must use the same names. Subclasses call these two first and
 * add their own keys.
 */
#include "MVItem.h"

#include "plist/KeyedArchiver.h"

MVItem::MVItem(const QString &itemValue, bool canTipsEnable) : m_itemValue(itemValue), m_canTipsEnable(canTipsEnable)
{
}

void MVItem::setItemValue(const QString &value)
{
    // Only a null string gets the placeholder; an empty one is kept. The constructor stores its
    // argument unchanged.
    m_itemValue = value.isNull() ? QStringLiteral("Some Value") : value;
}

QString MVItem::description() const
{
    // The text "A" with the flag set gives "itemValue:A enable:1".
    return QStringLiteral("itemValue:%1 enable:%2").arg(m_itemValue).arg(m_canTipsEnable ? 1 : 0);
}

QVariantMap MVItem::encode() const
{
    cocoa::KeyedArchiver coder;
    coder.encodeObjectForKey(m_itemValue, QStringLiteral("MVItemValue"));
    coder.encodeObjectForKey(m_canTipsEnable, QStringLiteral("MVCanTipsEnable"));
    return coder.values();
}

// A missing key leaves the member as it was; a present key with an unusable value fails. The text
// may already be replaced when the flag fails, so a half-read item must be dropped, as
// itemFromData does.
bool MVItem::decode(const cocoa::KeyedUnarchiver &coder)
{
    if (coder.containsValueForKey(QStringLiteral("MVItemValue"))) {
        const auto value = coder.decodeValueOfTypeForKey(QMetaType::QString, QStringLiteral("MVItemValue"));
        if (!value)
            return false;
        m_itemValue = value->toString();
    }
    if (coder.containsValueForKey(QStringLiteral("MVCanTipsEnable"))) {
        const auto value = coder.decodeValueOfTypeForKey(QMetaType::Bool, QStringLiteral("MVCanTipsEnable"));
        if (!value)
            return false;
        m_canTipsEnable = value->toBool();
    }
    return true;
}

std::shared_ptr<MVItem> MVItem::itemFromData(const QVariant &data)
{
    // Anything but a map is refused before an item is made.
    if (data.typeId() != QMetaType::QVariantMap)
        return nullptr;
    auto item = std::make_shared<MVItem>();
    return item->decode(cocoa::KeyedUnarchiver(data.toMap())) ? item : nullptr;
}
