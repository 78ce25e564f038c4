#pragma once
// User defaults: stored values over registered defaults, kept in an INI file
// through QSettings. Stored values win over registered ones; removing a stored
// value makes the registered default visible again. Registered defaults live
// in memory only and are never written.
//
// INI keeps strings, byte blocks, lists and maps; numbers and booleans come
// back as text, so read them through the typed getters, which convert.

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <memory>

class QSettings;

namespace cocoa {

class UserDefaults {
public:
    // Reads and writes the INI file at `settingsPath`.
    explicit UserDefaults(const QString &settingsPath);
    ~UserDefaults();
    UserDefaults(const UserDefaults &) = delete;
    UserDefaults &operator=(const UserDefaults &) = delete;

    // The process-wide instance, over defaultSettingsPath() until pointed
    // elsewhere with setSettingsPath().
    static UserDefaults &standardUserDefaults();
    // The per-user configuration file of the application (organisation and
    // application name of the running QCoreApplication).
    static QString defaultSettingsPath();

    QString settingsPath() const;
    // Writes pending changes, then switches to another file. Registered
    // defaults are kept.
    void setSettingsPath(const QString &settingsPath);

    // Adds (or replaces) registered defaults, key by key.
    void registerDefaults(const QVariantMap &defaults);
    QVariantMap registeredDefaults() const;

    // The stored value, else the registered default, else an invalid QVariant.
    QVariant objectForKey(const QString &key) const;
    // An invalid value removes the stored value, as a nil object does.
    void setObjectForKey(const QVariant &value, const QString &key);
    void removeObjectForKey(const QString &key);
    // Whether the file holds a value of its own for the key.
    bool hasStoredObjectForKey(const QString &key) const;
    // Stored values over registered defaults, all keys.
    QVariantMap dictionaryRepresentation() const;

    // Typed getters answer false, 0, 0.0, a null string, an empty list or map
    // or null data when the key has no value of a convertible kind.
    bool boolForKey(const QString &key) const;
    qint64 integerForKey(const QString &key) const;
    double doubleForKey(const QString &key) const;
    QString stringForKey(const QString &key) const;
    QVariantList arrayForKey(const QString &key) const;
    QStringList stringArrayForKey(const QString &key) const;
    QVariantMap dictionaryForKey(const QString &key) const;
    QByteArray dataForKey(const QString &key) const;

    void setBoolForKey(bool value, const QString &key);
    void setIntegerForKey(qint64 value, const QString &key);
    void setDoubleForKey(double value, const QString &key);
    void setStringForKey(const QString &value, const QString &key);
    void setArrayForKey(const QVariantList &value, const QString &key);
    void setStringArrayForKey(const QStringList &value, const QString &key);
    void setDictionaryForKey(const QVariantMap &value, const QString &key);
    void setDataForKey(const QByteArray &value, const QString &key);

    // Writes pending changes to the file; false when the file could not be written.
    bool synchronize();

private:
    QVariant objectLocked(const QString &key) const;

    mutable QMutex m_mutex;
    std::unique_ptr<QSettings> m_settings;
    QVariantMap m_registered;
};

} // namespace cocoa
