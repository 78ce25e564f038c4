/*
 * Finds feed addresses in settings tables keyed by the bundle identifier. isTest picks the test or
 * the public table; program feeds then go through castURLFromTable, which joins the base to a file
 * name, while OCR feeds are complete addresses straight from lookUp. A missing bundle, table or
 * entry ends as a null string.
 */
#include "MVCastAddressManager.h"

#include "bundle/Bundle.h"
#include "refreshbay/Refreshbay.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

QString bundleIdentifier()
{
    const auto bundle = cocoa::Bundle::mainBundle();
    return bundle ? bundle->bundleIdentifier() : QString();
}

} // namespace

MVCastAddressManager *MVCastAddressManager::share()
{
    static MVCastAddressManager instance;
    return &instance;
}

QString MVCastAddressManager::applicationSupportDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

bool MVCastAddressManager::isTest() const
{
    const QString folder = applicationSupportDirectory();
    // The empty folder is ruled out first because QDir would take it for the current directory.
    return !folder.isEmpty()
           && QFileInfo::exists(QDir(folder).filePath(QStringLiteral("IncrementUpdateHVRTestEnvironment.txt")));
}

QString MVCastAddressManager::castFileName() const
{
    // The replacement runs over the joined name: "com.example.app" gives "com_example_app_Cast".
    return QStringLiteral("%1_Cast").arg(bundleIdentifier()).replace(QLatin1Char('.'), QLatin1Char('_'));
}

QString MVCastAddressManager::lookUp(const QString &tableKey) const
{
    const QString id = bundleIdentifier();
    // Without an identifier there is no row to look for, so the tables are not read.
    if (id.isEmpty())
        return QString();
    const QString value = Refreshbay::productSetting(tableKey).toMap().value(id).toString().trimmed();
    // An entry of blanks only is trimmed to nothing and answered like a missing one.
    return value.isEmpty() ? QString() : value;
}

QString MVCastAddressManager::castURLFromTable(const QString &tableKey) const
{
    // Without a base there is no address: nothing is made from an empty one.
    const QString base = lookUp(tableKey);
    if (base.isEmpty())
        return QString();
    return QStringLiteral("%1/%2.xml").arg(base, castFileName());
}

QString MVCastAddressManager::castFileURL() const
{
    return isTest() ? testCastFileURL() : publicCastFileURL();
}

QString MVCastAddressManager::OCRCastFileURL() const
{
    return isTest() ? testOCRCastFileURL() : publicOCRCastFileURL();
}

QString MVCastAddressManager::publicCastFileURL() const
{
    return castURLFromTable(Refreshbay::PublicCastBaseURLsKey);
}

QString MVCastAddressManager::testCastFileURL() const
{
    return castURLFromTable(Refreshbay::TestCastBaseURLsKey);
}

QString MVCastAddressManager::publicOCRCastFileURL() const
{
    return lookUp(Refreshbay::PublicOCRCastURLsKey);
}

QString MVCastAddressManager::testOCRCastFileURL() const
{
    return lookUp(Refreshbay::TestOCRCastURLsKey);
}
