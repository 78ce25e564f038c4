#pragma once
// A control's bindings: a binding name (such as "value") tied to a property
// (the key path) of an observed QObject, with options. While bound, a change
// of the property (its notify signal) reaches the owner's apply function,
// forward-transformed; the owner pushes its own changes back itself
// (propagateValue of the control).

#include "ValueTransformer.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

namespace cocoa {

struct BindingOptions {
    // Either may be unset ("null"); the transformer wins over the name.
    std::shared_ptr<ValueTransformer> valueTransformer;
    QString valueTransformerName;
};

struct BindingInfo {
    QPointer<QObject> observedObject;
    QString observedKeyPath;
    std::optional<BindingOptions> options;
};

// Calls a function when a signal of any arguments fires.
class BindingRelay : public QObject {
    Q_OBJECT
public:
    BindingRelay(std::function<void()> fire, QObject *parent) : QObject(parent), m_fire(std::move(fire)) {}
public slots:
    void fire() { m_fire(); }

private:
    std::function<void()> m_fire;
};

class Bindings : public QObject {
    Q_OBJECT
public:
    using Apply = std::function<void(const QString &binding, const QVariant &value)>;
    explicit Bindings(Apply apply, QObject *parent = nullptr);

    // A null name or object binds nothing.
    void bind(const QString &binding, QObject *observed, const QString &keyPath,
              const std::optional<BindingOptions> &options = std::nullopt);
    void unbind(const QString &binding);
    std::optional<BindingInfo> infoForBinding(const QString &binding) const;

    // The transformer of the options: the object, else the one registered
    // under the name; null when neither gives one.
    static std::shared_ptr<ValueTransformer> transformerOf(const BindingOptions &options);

private:
    void observedChanged(const QString &binding);

    Apply m_apply;
    QHash<QString, BindingInfo> m_bindings;
    QHash<QString, BindingRelay *> m_relays;
};

} // namespace cocoa
