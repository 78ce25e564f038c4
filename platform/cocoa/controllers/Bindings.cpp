/*
 * Carries property values from observed objects to one apply function. bind() records the binding,
 * hooks the property's notify signal through a relay and applies the current value; later signals
 * take the same path through observedChanged(). Both tables are keyed by binding name, so a name
 * has at most one observed property.
 */
#include "Bindings.h"

#include <QMetaProperty>

namespace cocoa {

Bindings::Bindings(Apply apply, QObject *parent) : QObject(parent), m_apply(std::move(apply)) {}

std::shared_ptr<ValueTransformer> Bindings::transformerOf(const BindingOptions &options)
{
    if (options.valueTransformer)
        return options.valueTransformer;
    // Tests for null, not empty: an empty but non-null name is still looked up.
    if (!options.valueTransformerName.isNull())
        return ValueTransformer::valueTransformerForName(options.valueTransformerName);
    return nullptr;
}

void Bindings::bind(const QString &binding, QObject *observed, const QString &keyPath,
                    const std::optional<BindingOptions> &options)
{
    if (binding.isNull() || !observed)
        return;
    // Drops the earlier relay, which would otherwise go on firing for this name.
    unbind(binding);
    m_bindings.insert(binding, BindingInfo{observed, keyPath, options});
    const QMetaObject *meta = observed->metaObject();
    const int index = meta->indexOfProperty(keyPath.toUtf8().constData());
    // A property without a notify signal gets no relay; its value is applied once, below.
    if (index >= 0 && meta->property(index).hasNotifySignal()) {
        // The notify signal is known only at run time, so it is connected by meta-method to a slot
        // without arguments, which fits any signal signature.
        auto *relay = new BindingRelay([this, binding] { observedChanged(binding); }, this);
        connect(observed, meta->property(index).notifySignal(), relay,
                relay->metaObject()->method(relay->metaObject()->indexOfSlot("fire()")));
        m_relays.insert(binding, relay);
    }
    observedChanged(binding);
}

void Bindings::unbind(const QString &binding)
{
    // Deleting the relay also breaks its connection.
    if (BindingRelay *relay = m_relays.take(binding))
        delete relay;
    m_bindings.remove(binding);
}

std::optional<BindingInfo> Bindings::infoForBinding(const QString &binding) const
{
    const auto it = m_bindings.constFind(binding);
    if (it == m_bindings.cend())
        return std::nullopt;
    return it.value();
}

void Bindings::observedChanged(const QString &binding)
{
    const auto info = infoForBinding(binding);
    // The observed object is held by a QPointer, which turns null when the object is destroyed.
    if (!info || !info->observedObject || !m_apply)
        return;
    QVariant value = info->observedObject->property(info->observedKeyPath.toUtf8().constData());
    if (info->options)
        if (const auto transformer = transformerOf(*info->options))
            value = transformer->transformedValue(value);
    m_apply(binding, value);
}

} // namespace cocoa
