#pragma once
// The link service: the product's settings (update feeds, the full-installer
// service address, the web links per language, the companion store page),
// shipped as a property list in our resources. A user default under the same
// key replaces a shipped entry, so a deployment or a test points the program
// at its own service without a rebuild.

#include <QString>
#include <QVariant>
#include <QVariantMap>

class Refreshbay {
public:
    // Keys of the product settings.
    static const QString PublicCastBaseURLsKey;
    static const QString TestCastBaseURLsKey;
    static const QString PublicOCRCastURLsKey;
    static const QString TestOCRCastURLsKey;
    static const QString UpdateHVRUrlKey;
    static const QString LanguageURLsKey;
    static const QString CompanionStoreURLKey;

    static Refreshbay &share();

    // The links of the current language (link key -> address): the entry of
    // the full locale name ("pt_BR") or else of its language ("pt"); blank
    // addresses left out. Empty when the settings have none.
    QVariantMap defaultLanURLs() const;

    // Keeps the current link table in the user defaults, so later changes
    // of the shipped table do not replace it. True when a table is kept.
    bool autoSaveUpdateReserve();

    // The user default of the key when it has one, else the shipped value.
    static QVariant productSetting(const QString &key);
    // The shipped property list (read once).
    static QVariantMap shippedSettings();
    // The name of the current locale, e.g. "en_US".
    static QString currentLocaleName();

private:
    Refreshbay() = default;
};
