/*
 * Keeps the conversion choices in an INI file through QSettings. Reads go through valueForKey,
 * which falls back on a default picked by key name, and the named setters go through
 * setValueForKey, which writes each change out at once. Nothing is checked on the way in, so the
 * readers for the image format and the languages check the stored value themselves and return only
 * numbers that fit their lookup tables.
 */
#include "DVConfig.h"

#include "DVTables.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace {

QVariant defaultFor(const QString &key)
{
    if (key == QLatin1String(DVPrefKey_defaultOutputDocumentFormatString))
        return QStringLiteral("Word Document (.docx)");
    if (key == QLatin1String(DVPrefKey_isPromptOCR))
        return true;
    if (key == QLatin1String(DVPrefKey_isOCRUseSingleLanguage) || key == QLatin1String(DVPrefKey_outputEPubAddCover))
        return false;
    // A list with one entry, row 0, not an empty list.
    if (key == QLatin1String(DVPrefKey_ocrLanguageIndexesArray))
        return QVariantList{0};
    if (key == QLatin1String(DVPrefKey_outputEPubCoverPath) || key == QLatin1String(DVPrefKey_outputEPubCoverFolder))
        return QString();
    if (key == QLatin1String(DVPrefKey_defaultOutputImageFormatIndex) || key == QLatin1String(DVPrefKey_outputImageType)
        || key == QLatin1String(DVPrefKey_outputHtmlType) || key == QLatin1String(DVPrefKey_outputExcelType)
        || key == QLatin1String(DVPrefKey_outputExcelFormatting) || key == QLatin1String(DVPrefKey_outputEPubType))
        return 0;
    return {};
}

} // namespace

DVConfig &DVConfig::share()
{
    static DVConfig config;
    return config;
}

DVConfig::DVConfig(const QString &path)
{
    QString file = path;
    if (file.isEmpty()) {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
        // Does nothing when the folder is there already. A path given by the caller gets no folder
        // made for it.
        QDir().mkpath(folder);
        file = QDir(folder).filePath(QStringLiteral("Transmute.conf"));
    }
    // The format is named because the native one would take the path for a registry key on Windows
    // and a property list on macOS.
    m_settings = std::make_unique<QSettings>(file, QSettings::IniFormat);
}

DVConfig::~DVConfig() = default;

QString DVConfig::filePath() const
{
    return m_settings->fileName();
}

QVariant DVConfig::valueForKey(const QString &key) const
{
    // The default stands in only for a missing key; a stored value that is empty or out of range
    // comes back as it is.
    return m_settings->value(key, defaultFor(key));
}

void DVConfig::setValueForKey(const QVariant &value, const QString &key)
{
    m_settings->setValue(key, value);
    // Writes the change out now and also takes in what another process has changed in the file.
    m_settings->sync();
}

void DVConfig::setOutputImageType(int type) { setValueForKey(type, QString::fromLatin1(DVPrefKey_outputImageType)); }
void DVConfig::setOutputHtmlType(int type) { setValueForKey(type, QString::fromLatin1(DVPrefKey_outputHtmlType)); }
void DVConfig::setOutputExcelType(int type) { setValueForKey(type, QString::fromLatin1(DVPrefKey_outputExcelType)); }
void DVConfig::setOutputExcelFormatting(int formatting)
{
    setValueForKey(formatting, QString::fromLatin1(DVPrefKey_outputExcelFormatting));
}
void DVConfig::setOutputEPubType(int type) { setValueForKey(type, QString::fromLatin1(DVPrefKey_outputEPubType)); }
void DVConfig::setOutputEPubAddCover(bool add) { setValueForKey(add, QString::fromLatin1(DVPrefKey_outputEPubAddCover)); }
void DVConfig::setOutputEPubCoverPath(const QString &path)
{
    setValueForKey(path, QString::fromLatin1(DVPrefKey_outputEPubCoverPath));
}
void DVConfig::setIsOCRUseSingleLanguage(bool single)
{
    setValueForKey(single, QString::fromLatin1(DVPrefKey_isOCRUseSingleLanguage));
}

bool DVConfig::isOCRUseSingleLanguage() const
{
    // The INI file holds the flag as text; toBool() reads "false", "0" and an empty string as
    // false.
    return valueForKey(QString::fromLatin1(DVPrefKey_isOCRUseSingleLanguage)).toBool();
}

int DVConfig::defaultOutputImageFormatID() const
{
    const int id = valueForKey(QString::fromLatin1(DVPrefKey_defaultOutputImageFormatIndex)).toInt();
    // Text that is no number becomes 0 in toInt(), and an index past the end does too: with five
    // formats, a stored 7 gives 0.
    return id >= 0 && id < int(supportedOutputImageFormatStringsArray().size()) ? id : 0;
}

QList<int> DVConfig::ocrLanguageIndexes() const
{
    QList<int> out;
    // An INI file keeps a one-element list as a plain value; writers of the
    // key may hand over a string list or a list of numbers.
    const QVariant stored = valueForKey(QString::fromLatin1(DVPrefKey_ocrLanguageIndexesArray));
    // Text is ruled out before canConvert is asked, so a plain "3" is wrapped whole as a list of
    // one and goes through the same loop as a real list.
    const bool isList = stored.typeId() != QMetaType::QString && stored.typeId() != QMetaType::QByteArray
                        && stored.canConvert<QVariantList>();
    const QVariantList list = isList ? stored.toList() : QVariantList{stored};
    for (const QVariant &v : list) {
        bool ok = false;
        const int index = v.toInt(&ok);
        // Keeps the first of each valid row in stored order: "3", "x", 30, 3, 0 gives 3, 0.
        if (ok && index >= 0 && index < DVOCRLanguageCount && !out.contains(index))
            out << index;
    }
    return out;
}

QList<int> DVConfig::ocrLanguageIDs() const
{
    QList<int> ids;
    for (int index : ocrLanguageIndexes()) {
        // The index was range-checked above. Rows without a positive identifier, or with one
        // already taken, drop out, so positions here need not match those of ocrLanguageIndexes().
        const int id = ocrLanguageIDList()[size_t(index)];
        if (id > 0 && !ids.contains(id) && ids.size() < DVOCRLanguageCount)
            ids << id;
    }
    return ids;
}
