/*
 * Answers questions about the running product from three sources: the bundle's property list,
 * build-time constants, and the OCR files on disk. The constructor copies the identity fields
 * once, while the name getters go back to the bundle on each call. The OCR checks are static and
 * share one path helper, and the last load error is kept in a file-level string for
 * ocrPluginError.
 */
#include "MVProduct.h"

#include "bundle/Bundle.h"
#include "ocr/GXPDFOCRManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstdlib>

MVProduct::MVProduct(std::shared_ptr<cocoa::Bundle> bundle)
    : m_bundle(std::move(bundle))
{
    // A null bundle is replaced by an empty one, so the other methods can use m_bundle without a
    // null check.
    if (!m_bundle)
        m_bundle = std::make_shared<cocoa::Bundle>(QVariantMap(), QString());
    m_pID = m_bundle->objectForInfoDictionaryKey(QStringLiteral("PID")).toString();
    m_productVersion = m_bundle->infoDictionary().value(QStringLiteral("CFBundleShortVersionString")).toString();
    const QStringList parts = m_bundle->bundleIdentifier().split(QLatin1Char('.'));
    // The second piece of the identifier is taken: "org.Sample.app" gives "sample". With no dot
    // the company stays empty.
    if (parts.size() >= 2)
        m_productCompany = parts.at(1).toLower();
    m_productLanguage = m_bundle->objectForInfoDictionaryKey(QStringLiteral("Language")).toString();
}

MVProduct *MVProduct::defaultProduct()
{
    // A function-local static is made once, also when threads race for it.
    static MVProduct product(cocoa::Bundle::mainBundle());
    return &product;
}

bool MVProduct::isAppStore()
{
    return QW_APP_STORE;
}

bool MVProduct::isDebug()
{
    return QW_PRODUCT_DEBUG;
}

bool MVProduct::isNorvale()
{
    return QW_NORVALE;
}

QString MVProduct::displayCompanyName()
{
    return isNorvale() ? QStringLiteral("Norvale") : QStringLiteral("Brightfold");
}

QString MVProduct::fullProductName() const
{
    // Both values go into one arg call, so a "%1" inside the bundle name is left as it is.
    return QStringLiteral("%1 %2").arg(displayCompanyName(),
                                       m_bundle->infoDictionary().value(QStringLiteral("CFBundleName")).toString());
}

QString MVProduct::productName() const
{
    return m_bundle->objectForInfoDictionaryKey(QStringLiteral("CFBundleName")).toString();
}

namespace {

QString g_ocrPluginError;

QString pluginPath()
{
    // An empty result means the executable's folder is unknown; both OCR checks then treat the
    // plug-in as absent.
    const QString dir = cocoa::Bundle::mainBundle()->executableDirectory();
    return dir.isEmpty() ? QString() : QDir(dir).filePath(QStringLiteral("libtextsight.so"));
}

} // namespace

QString MVProduct::privateFrameworksPath()
{
    // AppDataLocation is built from the application's organization and name, so these must be set
    // before the first call.
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/Frameworks");
}

QString MVProduct::installedOCRDataFolder()
{
    return privateFrameworksPath() + QStringLiteral("/FREngine.framework/tessdata");
}

QString MVProduct::systemOCRDataFolder()
{
    const QString prefix = qEnvironmentVariable("TESSDATA_PREFIX");
    return prefix.isEmpty() ? QStringLiteral("/usr/share/tesseract-ocr/5/tessdata") : prefix;
}

// A child process gets a copy of the environment when it starts, so call this before launching the
// server.
void MVProduct::publishInstalledOCRDataFolder()
{
    ::setenv("QW_OCR_INSTALLED_DATA", QFile::encodeName(installedOCRDataFolder()).constData(), 0);
}

bool MVProduct::isIncludeOCRModle()
{
    const QString plugin = pluginPath();
    if (plugin.isEmpty() || !QFileInfo::exists(plugin))
        return false;
    // One folder with the English file is enough, and the installed one is tried first. isFile
    // rejects a directory of that name.
    for (const QString &folder : {installedOCRDataFolder(), systemOCRDataFolder()})
        if (QFileInfo(QDir(folder).filePath(QStringLiteral("eng.traineddata"))).isFile())
            return true;
    return false;
}

bool MVProduct::isInvalidOCRPath()
{
    const QString plugin = pluginPath();
    // An absent plug-in is not an invalid one: the result is false and any older error is dropped,
    // so false alone does not prove that the plug-in loads.
    if (plugin.isEmpty() || !QFileInfo::exists(plugin)) {
        g_ocrPluginError.clear();
        return false;
    }
    QString error;
    const bool opens = GXPDFOCRManager::canLoadPlugin(plugin, &error);
    g_ocrPluginError = opens ? QString() : error;
    return !opens;
}

QString MVProduct::ocrPluginError() { return g_ocrPluginError; }
