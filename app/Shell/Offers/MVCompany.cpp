/*
 * Stores a company as its MVItem values plus a list of encoded products, and reads it back.
 * Decoding is all or nothing for callers of companyFromData: one bad product gives null for the
 * whole company.
 */
#include "MVCompany.h"

#include "plist/KeyedArchiver.h"

void MVCompany::addProduct(const std::shared_ptr<MVTipProduct> &product)
{
    if (product)
        m_products.append(product);
}

void MVCompany::removeProduct(const std::shared_ptr<MVTipProduct> &product)
{
    // Compares pointers, not contents, and removes the first match; an equal but separate product
    // stays.
    m_products.removeOne(product);
}

QVariantMap MVCompany::encode() const
{
    QVariantMap values = MVItem::encode();
    QVariantList products;
    for (const auto &product : m_products)
        products << product->encode();
    values.insert(QStringLiteral("MVTipProducts"), products);
    return values;
}

bool MVCompany::decode(const cocoa::KeyedUnarchiver &coder)
{
    if (!MVItem::decode(coder))
        return false;
    // A missing list is valid and means no products, while a list of the wrong type fails.
    if (!coder.containsValueForKey(QStringLiteral("MVTipProducts")))
        return true;
    const auto list = coder.decodeValueOfTypeForKey(QMetaType::QVariantList, QStringLiteral("MVTipProducts"));
    if (!list)
        return false;
    for (const QVariant &data : list->toList()) {
        auto product = MVTipProduct::productFromData(data);
        if (!product)
            return false;
        // Appends, so decode expects a company whose list is still empty, as companyFromData
        // provides.
        m_products << product;
    }
    return true;
}

std::shared_ptr<MVCompany> MVCompany::companyFromData(const QVariant &data)
{
    if (data.typeId() != QMetaType::QVariantMap)
        return nullptr;
    auto company = std::make_shared<MVCompany>();
    return company->decode(cocoa::KeyedUnarchiver(data.toMap())) ? company : nullptr;
}
