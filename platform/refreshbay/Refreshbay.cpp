/*
 * Answers each settings query from two layers: a user default wins, and the property list in the
 * resources fills in what the defaults lack. The links of a language are looked up through that
 * order. Saving the link table instead copies the shipped layer into the defaults, and from then
 * on the copy is the one found.
 */
#include "Refreshbay.h"

#include "plist/PropertyList.h"
#include "defaults/UserDefaults.h"

#include <QLocale>

const QString Refreshbay::PublicCastBaseURLsKey = QStringLiteral("PublicCastBaseURLs");
const QString Refreshbay::TestCastBaseURLsKey = QStringLiteral("TestCastBaseURLs");
const QString Refreshbay::PublicOCRCastURLsKey = QStringLiteral("PublicOCRCastURLs");
const QString Refreshbay::TestOCRCastURLsKey = QStringLiteral("TestOCRCastURLs");
const QString Refreshbay::UpdateHVRUrlKey = QStringLiteral("updateHVRUrl");
const QString Refreshbay::LanguageURLsKey = QStringLiteral("LanguageURLs");
const QString Refreshbay::CompanionStoreURLKey = QStringLiteral("CompanionStoreURL");

Refreshbay &Refreshbay::share()
{
    static Refreshbay instance;
    return instance;
}

QVariantMap Refreshbay::shippedSettings()
{
    // Filled on the first call; a list that cannot be read leaves an empty map for the rest of the
    // run.
    static const QVariantMap settings = [] {
        const auto root = cocoa::PropertyList::readFile(QStringLiteral(":/refreshbay/ProductSettings.plist"));
        return root ? root->toMap() : QVariantMap();
    }();
    return settings;
}

QVariant Refreshbay::productSetting(const QString &key)
{
    const QVariant own = cocoa::UserDefaults::standardUserDefaults().objectForKey(key);
    // An empty string or map is still a valid QVariant, so one found in the defaults hides the
    // shipped entry.
    if (own.isValid())
        return own;
    return shippedSettings().value(key);
}

QString Refreshbay::currentLocaleName()
{
    return QLocale().name();
}

QVariantMap Refreshbay::defaultLanURLs() const
{
    const QVariantMap table = productSetting(LanguageURLsKey).toMap();
    const QString locale = currentLocaleName();
    QVariantMap links = table.value(locale).toMap();
    // With no entry for "de_AT" this looks up "de". Blank addresses are removed only afterwards,
    // so an entry made up of blanks does not fall back to the language.
    if (links.isEmpty())
        links = table.value(locale.section(QLatin1Char('_'), 0, 0)).toMap();
    for (auto it = links.begin(); it != links.end();) {
        if (it.value().toString().trimmed().isEmpty())
            it = links.erase(it);
        else
            ++it;
    }
    return links;
}

bool Refreshbay::autoSaveUpdateReserve()
{
    auto &defaults = cocoa::UserDefaults::standardUserDefaults();
    if (defaults.hasStoredObjectForKey(LanguageURLsKey))
        return true;
    const QVariantMap table = shippedSettings().value(LanguageURLsKey).toMap();
    if (table.isEmpty())
        return false;
    // An empty table is never stored: it would count as kept and hide a table shipped later.
    defaults.setDictionaryForKey(table, LanguageURLsKey);
    return defaults.synchronize();
}
