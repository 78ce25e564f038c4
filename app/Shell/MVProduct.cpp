#include "MVProduct.h"

#include "bundle/Bundle.h"

#include <QDir>
#include <QFileInfo>

MVProduct::MVProduct(std::shared_ptr<cocoa::Bundle> bundle)
    : m_bundle(std::move(bundle))
{
    if (!m_bundle)
        m_bundle = std::make_shared<cocoa::Bundle>(QVariantMap(), QString());
    m_pID = m_bundle->objectForInfoDictionaryKey(QStringLiteral("PID")).toString();
    m_productVersion = m_bundle->infoDictionary().value(QStringLiteral("CFBundleShortVersionString")).toString();
    const QStringList parts = m_bundle->bundleIdentifier().split(QLatin1Char('.'));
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
    return QStringLiteral("%1 %2").arg(displayCompanyName(),
                                       m_bundle->infoDictionary().value(QStringLiteral("CFBundleName")).toString());
}

QString MVProduct::productName() const
{
    return m_bundle->objectForInfoDictionaryKey(QStringLiteral("CFBundleName")).toString();
}

bool MVProduct::isIncludeOCRModle()
{
    const QString dir = cocoa::Bundle::mainBundle()->executableDirectory();
    return !dir.isEmpty() && QFileInfo::exists(QDir(dir).filePath(QStringLiteral("libtextsight.so")));
}

bool MVProduct::isInvalidOCRPath()
{
    const QString path = cocoa::Bundle::mainBundle()->executablePath();
    return !QFileInfo(path).isWritable() || path.contains(QLatin1Char(' '));
}
