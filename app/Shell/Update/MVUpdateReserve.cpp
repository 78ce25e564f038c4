/*
 * Answers web addresses by looking one key up in a map that is chosen afresh on each call. The
 * named getters differ only in their key: they go through link(), which asks defaultLanURLs() for
 * the map. Nothing is cached here, so a getter sees what the link service or the bundle holds at
 * that moment.
 */
#include "MVUpdateReserve.h"

#include "bundle/Bundle.h"
#include "refreshbay/Refreshbay.h"

MVUpdateReserve *MVUpdateReserve::share()
{
    static MVUpdateReserve instance;
    return &instance;
}

QVariantMap MVUpdateReserve::defaultLanURLs() const
{
    // The choice is between whole maps, not single keys: once the service has one link, a key it
    // lacks is not looked up in the bundle.
    const QVariantMap links = Refreshbay::share().defaultLanURLs();
    if (!links.isEmpty())
        return links;
    const auto bundle = cocoa::Bundle::mainBundle();
    return bundle ? bundle->localizedInfoDictionary() : QVariantMap();
}

QString MVUpdateReserve::link(const QString &key) const
{
    // Only a value stored as a string counts; a number is not turned into text.
    const QVariant value = defaultLanURLs().value(key);
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

QUrl MVUpdateReserve::homePageURL() const
{
    const QString s = link(QStringLiteral("HomePageURL"));
    return s.isEmpty() ? QUrl() : QUrl(s);
}

QString MVUpdateReserve::supportURLString() const
{
    return link(QStringLiteral("SupportURL"));
}

QString MVUpdateReserve::productPageURLString() const
{
    return link(QStringLiteral("ProductPageURL"));
}

QString MVUpdateReserve::productPageURLStringWitJump(long number) const
{
    // 3 reads "JumpPage3URL"; 2 reads the same key as jumpPage2URLString().
    return link(QStringLiteral("JumpPage%1URL").arg(number));
}

QString MVUpdateReserve::jumpPage2URLString() const
{
    return link(QStringLiteral("JumpPage2URL"));
}

QString MVUpdateReserve::jumpAfterInstallURLString() const
{
    return link(QStringLiteral("JumpAfterInstallURL"));
}

QString MVUpdateReserve::helpOnlineURLString() const
{
    return link(QStringLiteral("HelpOnlineURL"));
}

QString MVUpdateReserve::customerServiceURLString() const
{
    return link(QStringLiteral("CustomerServiceURL"));
}

QString MVUpdateReserve::searchURLByKey(const QString &) const
{
    return QString();
}

QString MVUpdateReserve::searchURLByKeyAndLanName(const QString &, const QString &) const
{
    return QString();
}

QVariantMap MVUpdateReserve::allURLsByLanguageName(const QString &) const
{
    return QVariantMap();
}

bool MVUpdateReserve::autoSaveUpdateReserve()
{
    return Refreshbay::share().autoSaveUpdateReserve();
}
