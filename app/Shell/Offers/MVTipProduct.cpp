/*
 * Keeps a product's sub-products and carries them to and from archive data. Both encode() and
 * decode() let MVItem handle the product's own fields first, then deal with the nested list.
 * Reading starts at productFromData(), which runs decode() on a new object and discards it on
 * failure.
 */
#include "MVTipProduct.h"

#include "plist/KeyedArchiver.h"

void MVTipProduct::addSubProduct(const std::shared_ptr<MVItem> &item)
{
    if (item)
        m_subProducts.append(item);
}

void MVTipProduct::removeSubProduct(const std::shared_ptr<MVItem> &item)
{
    m_subProducts.removeOne(item);
}

void MVTipProduct::addSubProducts(const std::optional<QList<std::shared_ptr<MVItem>>> &items)
{
    if (items)
        m_subProducts += *items;
}

void MVTipProduct::setSubProducts(const std::optional<QList<std::shared_ptr<MVItem>>> &items)
{
    // No value leaves the list as it is, while an empty list clears it.
    if (items)
        m_subProducts = *items;
}

QVariantMap MVTipProduct::encode() const
{
    QVariantMap values = MVItem::encode();
    QVariantList subProducts;
    for (const auto &item : m_subProducts)
        subProducts << item->encode();
    values.insert(QStringLiteral("MVSubProducts"), subProducts);
    return values;
}

bool MVTipProduct::decode(const cocoa::KeyedUnarchiver &coder)
{
    if (!MVItem::decode(coder))
        return false;
    // A product without the key is valid and has no sub-products.
    if (!coder.containsValueForKey(QStringLiteral("MVSubProducts")))
        return true;
    const auto list = coder.decodeValueOfTypeForKey(QMetaType::QVariantList, QStringLiteral("MVSubProducts"));
    if (!list)
        return false;
    // Items are appended, and those read before a failure stay, so decode() belongs on a fresh
    // object.
    for (const QVariant &data : list->toList()) {
        auto item = MVItem::itemFromData(data);
        if (!item)
            return false;
        m_subProducts << item;
    }
    return true;
}

std::shared_ptr<MVTipProduct> MVTipProduct::productFromData(const QVariant &data)
{
    if (data.typeId() != QMetaType::QVariantMap)
        return nullptr;
    auto product = std::make_shared<MVTipProduct>();
    return product->decode(cocoa::KeyedUnarchiver(data.toMap())) ? product : nullptr;
}
