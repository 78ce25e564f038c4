#pragma once
// The toolkit's value transformers: a forward and, when allowed, a reverse
// transformation of a value, registered under a name.

#include <QString>
#include <QVariant>

#include <memory>

namespace cocoa {

class ValueTransformer {
public:
    virtual ~ValueTransformer() = default;
    virtual bool allowsReverseTransformation() const { return true; }
    virtual QVariant transformedValue(const QVariant &value) const { return value; }
    virtual QVariant reverseTransformedValue(const QVariant &value) const { return value; }

    static void setValueTransformerForName(const std::shared_ptr<ValueTransformer> &transformer, const QString &name);
    static std::shared_ptr<ValueTransformer> valueTransformerForName(const QString &name);
};

} // namespace cocoa
