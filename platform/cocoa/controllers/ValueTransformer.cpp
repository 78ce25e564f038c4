/*
 * Keeps one process-wide table of named transformers, with each access made under a single mutex.
 */
#include "ValueTransformer.h"

#include <QHash>

#include <mutex>

namespace cocoa {

namespace {

std::mutex &registryLock()
{
    static std::mutex lock;
    return lock;
}

QHash<QString, std::shared_ptr<ValueTransformer>> &registry()
{
    static QHash<QString, std::shared_ptr<ValueTransformer>> named;
    return named;
}

} // namespace

void ValueTransformer::setValueTransformerForName(const std::shared_ptr<ValueTransformer> &transformer,
                                                  const QString &name)
{
    std::lock_guard<std::mutex> hold(registryLock());
    // A name already present is replaced; a null transformer removes it.
    if (transformer)
        registry().insert(name, transformer);
    else
        registry().remove(name);
}

std::shared_ptr<ValueTransformer> ValueTransformer::valueTransformerForName(const QString &name)
{
    std::lock_guard<std::mutex> hold(registryLock());
    // An unknown name gives null. The returned pointer keeps the transformer alive even if the
    // name is replaced later.
    return registry().value(name);
}

} // namespace cocoa
