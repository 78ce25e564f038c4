#pragma once
// The program's bundle: the information property list (an XML resource of
// ours, ":/Info.plist" for the main bundle), its localised values from the
// strings table "InfoPlist", the identifier and the executable's path.

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <memory>

namespace cocoa {

class Bundle {
public:
    Bundle(QVariantMap info, QString executablePath);

    // Reads an information property list; null when the file is unreadable or
    // its root is not a dictionary.
    static std::shared_ptr<Bundle> bundleWithInfoPlist(const QString &plistPath, const QString &executablePath);

    // The running program's bundle: ":/Info.plist" and the application's file
    // path, read on first use. Tests may put their own in its place.
    static std::shared_ptr<Bundle> mainBundle();
    static void setMainBundle(std::shared_ptr<Bundle> bundle);

    QVariantMap infoDictionary() const { return m_info; }
    // The information dictionary with every string value the "InfoPlist"
    // table translates replaced by its translation.
    QVariantMap localizedInfoDictionary() const;
    // The localised value when the table has one, else the stored one.
    QVariant objectForInfoDictionaryKey(const QString &key) const;

    QString bundleIdentifier() const;
    QString executablePath() const { return m_executablePath; }
    // The folder holding the executable.
    QString executableDirectory() const;

private:
    QVariantMap m_info;
    QString m_executablePath;
};

} // namespace cocoa
