/*
 * Loads an information property list into a Bundle and answers lookups from it, passing string
 * values through the strings table on the way out. The stored dictionary stays untranslated. The
 * main bundle sits in one process-wide slot that is filled on first use or by setMainBundle(),
 * both under the same mutex.
 */
#include "Bundle.h"

#include "plist/PropertyList.h"
#include "strings/StringsTables.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <mutex>

namespace cocoa {

namespace {

const QString kInfoTable = QStringLiteral("InfoPlist");

std::mutex &mainMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Callers hold mainMutex() while they use the reference.
std::shared_ptr<Bundle> &mainSlot()
{
    static std::shared_ptr<Bundle> bundle;
    return bundle;
}

// The stored text goes along as the fallback value; numbers, lists and other non-strings pass
// through unchanged.
QVariant localized(const QString &key, const QVariant &value)
{
    if (value.typeId() != QMetaType::QString)
        return value;
    return StringsTables::shared().localizedStringForKeyValueTable(key, value.toString(), kInfoTable);
}

} // namespace

Bundle::Bundle(QVariantMap info, QString executablePath)
    : m_info(std::move(info))
    , m_executablePath(std::move(executablePath))
{
}

std::shared_ptr<Bundle> Bundle::bundleWithInfoPlist(const QString &plistPath, const QString &executablePath)
{
    const std::optional<QVariant> root = PropertyList::readFile(plistPath);
    if (!root || root->typeId() != QMetaType::QVariantMap)
        return nullptr;
    return std::make_shared<Bundle>(root->toMap(), executablePath);
}

std::shared_ptr<Bundle> Bundle::mainBundle()
{
    // Held while the bundle is built, so two first callers get the same one. The executable path
    // is fixed here too: it is empty if no application object exists yet.
    std::lock_guard lock(mainMutex());
    std::shared_ptr<Bundle> &slot = mainSlot();
    if (!slot) {
        const QString executable = QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
        slot = bundleWithInfoPlist(QStringLiteral(":/Info.plist"), executable);
        // Without the resource the bundle is still there, with no keys.
        if (!slot)
            slot = std::make_shared<Bundle>(QVariantMap(), executable);
    }
    return slot;
}

void Bundle::setMainBundle(std::shared_ptr<Bundle> bundle)
{
    // A null bundle empties the slot, and the next mainBundle() call builds it afresh.
    std::lock_guard lock(mainMutex());
    mainSlot() = std::move(bundle);
}

QVariantMap Bundle::localizedInfoDictionary() const
{
    QVariantMap result = m_info;
    for (auto it = result.begin(); it != result.end(); ++it)
        it.value() = localized(it.key(), it.value());
    return result;
}

QVariant Bundle::objectForInfoDictionaryKey(const QString &key) const
{
    // A missing key yields an invalid QVariant, which is not a string and so skips the table.
    return localized(key, m_info.value(key));
}

QString Bundle::bundleIdentifier() const
{
    // Read from the stored dictionary, so a translation cannot change the identifier.
    return m_info.value(QStringLiteral("CFBundleIdentifier")).toString();
}

QString Bundle::executableDirectory() const
{
    return m_executablePath.isEmpty() ? QString() : QFileInfo(m_executablePath).absolutePath();
}

} // namespace cocoa
