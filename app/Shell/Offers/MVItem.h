#pragma once
// An entry of the special-offer configuration: an identifier and whether
// tips are enabled for it. Kept as data only under "MVItemValue" and
// "MVCanTipsEnable".

#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

namespace cocoa {
class KeyedUnarchiver;
}

class MVItem {
public:
    MVItem() = default;
    MVItem(const QString &itemValue, bool canTipsEnable);
    virtual ~MVItem() = default;

    QString itemValue() const { return m_itemValue; }
    // A null value stores "Some Value", as key-value coding does here.
    void setItemValue(const QString &value);
    bool canTipsEnable() const { return m_canTipsEnable; }
    void setCanTipsEnable(bool enable) { m_canTipsEnable = enable; }
    QString description() const;

    // The fields as archive data.
    virtual QVariantMap encode() const;
    // False when a field is of the wrong kind.
    virtual bool decode(const cocoa::KeyedUnarchiver &coder);
    static std::shared_ptr<MVItem> itemFromData(const QVariant &data);

private:
    QString m_itemValue;
    bool m_canTipsEnable = false;
};
