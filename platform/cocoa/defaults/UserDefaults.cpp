/*
 * Layers values stored in an INI file over defaults held in memory and converts them on the way
 * out. The typed getters start from objectForKey, which takes the mutex, asks objectLocked and
 * returns a copy, so conversion runs with the lock released. The typed setters end in
 * setObjectForKey. One mutex guards both the replaceable QSettings object and the registered map.
 * It is not recursive, so code already holding it must call objectLocked, not objectForKey.
 */
#include "UserDefaults.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QSettings>

namespace cocoa {

namespace {

bool isText(const QVariant &v)
{
    return v.typeId() == QMetaType::QString;
}

// Bool counts as a number, so a registered true reads as 1 through integerForKey and as "true"
// through stringForKey. Bytes, lists and maps do not, and the numeric getters answer zero for
// them.
bool isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

// A list set as a QVariantList can come back from the INI file as a QStringList, so both types are
// accepted.
bool isList(const QVariant &v)
{
    return v.typeId() == QMetaType::QVariantList || v.typeId() == QMetaType::QStringList;
}

} // namespace

UserDefaults::UserDefaults(const QString &settingsPath)
    : m_settings(std::make_unique<QSettings>(settingsPath, QSettings::IniFormat))
{
}

UserDefaults::~UserDefaults() = default;

UserDefaults &UserDefaults::standardUserDefaults()
{
    // Built on the first call. The organisation and application names are read at that moment, so
    // they must be set before it.
    static UserDefaults instance(defaultSettingsPath());
    return instance;
}

QString UserDefaults::defaultSettingsPath()
{
    // A temporary QSettings, built only to ask which file Qt would choose.
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QCoreApplication::organizationName(),
                     QCoreApplication::applicationName())
        .fileName();
}

QString UserDefaults::settingsPath() const
{
    QMutexLocker lock(&m_mutex);
    return m_settings->fileName();
}

void UserDefaults::setSettingsPath(const QString &settingsPath)
{
    // The flush and the swap happen under one lock, so no reader can use the old QSettings while
    // it is being destroyed.
    QMutexLocker lock(&m_mutex);
    m_settings->sync();
    m_settings = std::make_unique<QSettings>(settingsPath, QSettings::IniFormat);
}

void UserDefaults::registerDefaults(const QVariantMap &defaults)
{
    QMutexLocker lock(&m_mutex);
    for (auto it = defaults.cbegin(); it != defaults.cend(); ++it)
        m_registered.insert(it.key(), it.value());
}

QVariantMap UserDefaults::registeredDefaults() const
{
    QMutexLocker lock(&m_mutex);
    return m_registered;
}

// The caller must hold m_mutex. Presence of the key decides, not its content: a stored empty
// string still hides a registered "x".
QVariant UserDefaults::objectLocked(const QString &key) const
{
    if (m_settings->contains(key))
        return m_settings->value(key);
    return m_registered.value(key);
}

QVariant UserDefaults::objectForKey(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    return objectLocked(key);
}

void UserDefaults::setObjectForKey(const QVariant &value, const QString &key)
{
    QMutexLocker lock(&m_mutex);
    // An invalid QVariant passed to setValue would leave the key in the file; objectLocked would
    // then find it and keep the registered default hidden.
    if (!value.isValid())
        m_settings->remove(key);
    else
        m_settings->setValue(key, value);
}

void UserDefaults::removeObjectForKey(const QString &key)
{
    QMutexLocker lock(&m_mutex);
    m_settings->remove(key);
}

bool UserDefaults::hasStoredObjectForKey(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    return m_settings->contains(key);
}

QVariantMap UserDefaults::dictionaryRepresentation() const
{
    QMutexLocker lock(&m_mutex);
    QVariantMap all = m_registered;
    const QStringList keys = m_settings->allKeys();
    // Stored values go in second and overwrite. Registered a=1, b=2 with stored b=5 gives a=1,
    // b=5.
    for (const QString &key : keys)
        all.insert(key, m_settings->value(key));
    return all;
}

bool UserDefaults::boolForKey(const QString &key) const
{
    const QVariant v = objectForKey(key);
    if (isText(v)) {
        const QString s = v.toString().trimmed().toLower();
        if (s == QLatin1String("yes") || s == QLatin1String("true"))
            return true;
        // "2" counts through the integer parse, "0.5" only through the double parse. Text that is
        // no number, such as "no", yields zero from both and so false.
        return s.toLongLong() != 0 || s.toDouble() != 0.0;
    }
    return isNumber(v) ? v.toBool() : false;
}

qint64 UserDefaults::integerForKey(const QString &key) const
{
    const QVariant v = objectForKey(key);
    if (isText(v)) {
        const QString s = v.toString().trimmed();
        // A stored boolean reads back from INI as the text "true", which no number parse accepts.
        // "false" needs no case of its own: it fails both parses and gives 0.
        if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return 1;
        bool ok = false;
        // The integer parse comes first because it is exact: 9007199254740993 would lose its last
        // digit as a double. "3.7" fails here and is cut to 3 below.
        const qint64 n = s.toLongLong(&ok);
        if (ok)
            return n;
        const double d = s.toDouble(&ok);
        // Out-of-range text must not reach an undefined conversion.
        return ok && d > -9.2e18 && d < 9.2e18 ? qint64(d) : 0;
    }
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
        const double d = v.toDouble();
        // The bounds lie just inside the qint64 range of about 9.22e18. NaN fails both comparisons
        // and also gives 0; -2.9 is cut to -2.
        return d > -9.2e18 && d < 9.2e18 ? qint64(d) : 0;
    }
    return isNumber(v) ? v.toLongLong() : 0;
}

double UserDefaults::doubleForKey(const QString &key) const
{
    const QVariant v = objectForKey(key);
    if (isText(v)) {
        const QString s = v.toString().trimmed();
        if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return 1.0;
        return s.toDouble();
    }
    return isNumber(v) ? v.toDouble() : 0.0;
}

QString UserDefaults::stringForKey(const QString &key) const
{
    const QVariant v = objectForKey(key);
    if (isText(v) || isNumber(v))
        return v.toString();
    return QString();
}

QVariantList UserDefaults::arrayForKey(const QString &key) const
{
    const QVariant v = objectForKey(key);
    return isList(v) ? v.toList() : QVariantList();
}

QStringList UserDefaults::stringArrayForKey(const QString &key) const
{
    const QVariant v = objectForKey(key);
    if (!isList(v))
        return {};
    QStringList out;
    for (const QVariant &e : v.toList()) {
        // One unsuitable element voids the whole result: "a" and 3 give "a", "3", but "a" and a
        // map give an empty list.
        if (!isText(e) && !isNumber(e))
            return {}; // not an array of strings
        out << e.toString();
    }
    return out;
}

QVariantMap UserDefaults::dictionaryForKey(const QString &key) const
{
    const QVariant v = objectForKey(key);
    // The type must match exactly; text is not parsed into a map.
    return v.typeId() == QMetaType::QVariantMap ? v.toMap() : QVariantMap();
}

QByteArray UserDefaults::dataForKey(const QString &key) const
{
    const QVariant v = objectForKey(key);
    return v.typeId() == QMetaType::QByteArray ? v.toByteArray() : QByteArray();
}

void UserDefaults::setBoolForKey(bool value, const QString &key)
{
    setObjectForKey(QVariant(value), key);
}

void UserDefaults::setIntegerForKey(qint64 value, const QString &key)
{
    setObjectForKey(QVariant(value), key);
}

void UserDefaults::setDoubleForKey(double value, const QString &key)
{
    setObjectForKey(QVariant(value), key);
}

void UserDefaults::setStringForKey(const QString &value, const QString &key)
{
    // A null string is nil: it removes the value.
    setObjectForKey(value.isNull() ? QVariant() : QVariant(value), key);
}

void UserDefaults::setArrayForKey(const QVariantList &value, const QString &key)
{
    // A QVariant holding an empty list is still valid, so an empty list is stored and hides the
    // registered default instead of uncovering it.
    setObjectForKey(QVariant(value), key);
}

void UserDefaults::setStringArrayForKey(const QStringList &value, const QString &key)
{
    setObjectForKey(QVariant(value), key);
}

void UserDefaults::setDictionaryForKey(const QVariantMap &value, const QString &key)
{
    setObjectForKey(QVariant(value), key);
}

void UserDefaults::setDataForKey(const QByteArray &value, const QString &key)
{
    // Null bytes remove the stored value, while an empty but non-null array is stored.
    setObjectForKey(value.isNull() ? QVariant() : QVariant(value), key);
}

bool UserDefaults::synchronize()
{
    QMutexLocker lock(&m_mutex);
    // sync also picks up changes other processes made to the file, so values may differ after this
    // call.
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}

} // namespace cocoa
