/*
 * Extends an item with an ordered list of shared items, so that a product is identified and
 * archived like an item while nesting others.
 */
#pragma once
// A product of the special-offer configuration with its sub-products
// ("MVSubProducts").

#include "MVItem.h"

#include <QList>

class MVTipProduct : public MVItem {
public:
    using MVItem::MVItem;

    // Returns a copy of the list, but the items in it are shared with the product.
    QList<std::shared_ptr<MVItem>> subProducts() const { return m_subProducts; }
    void addSubProduct(const std::shared_ptr<MVItem> &item);
    void removeSubProduct(const std::shared_ptr<MVItem> &item);
    void addSubProducts(const std::optional<QList<std::shared_ptr<MVItem>>> &items);
    void setSubProducts(const std::optional<QList<std::shared_ptr<MVItem>>> &items);

    QVariantMap encode() const override;
    bool decode(const cocoa::KeyedUnarchiver &coder) override;
    static std::shared_ptr<MVTipProduct> productFromData(const QVariant &data);

private:
    QList<std::shared_ptr<MVItem>> m_subProducts;
};
