/*
 * Extends MVItem with a list of shared products and carries that list through encode and decode.
 */
#pragma once
// A company of the special-offer configuration with its products
// ("MVTipProducts").

#include "MVTipProduct.h"

class MVCompany : public MVItem {
public:
    using MVItem::MVItem;

    // The list is a copy but its products are shared: editing a product reaches the company,
    // editing the list does not.
    QList<std::shared_ptr<MVTipProduct>> products() const { return m_products; }
    void addProduct(const std::shared_ptr<MVTipProduct> &product);
    void removeProduct(const std::shared_ptr<MVTipProduct> &product);

    QVariantMap encode() const override;
    bool decode(const cocoa::KeyedUnarchiver &coder) override;
    static std::shared_ptr<MVCompany> companyFromData(const QVariant &data);

private:
    QList<std::shared_ptr<MVTipProduct>> m_products;
};
