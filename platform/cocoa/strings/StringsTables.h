#pragma once
// Translation tables by English key, looked up the way the interface code
// expects: a key without an entry answers the caller's value, or the key
// itself when that value is empty.
//
// Table files are UTF-8 text, one entry per line:
//     "English key" = "Translation";
// Escapes inside quotes: \" \\ \n \r \t. Lines starting with // and
// /* ... */ blocks are comments; blank lines are ignored. A malformed line is
// skipped, the rest of the file still loads.
//
// Layout on disk (or in the Qt resource tree): <directory>/<language>/<Table>.strings,
// e.g. ":/Localization/de/Localizable.strings". The directory defaults to the
// Qt resource folder ":/Localization" and can be pointed elsewhere.

#include <QHash>
#include <QMutex>
#include <QString>
#include <QStringList>

namespace cocoa {

class StringsTables {
public:
    StringsTables();

    // The process-wide instance the interface code reads.
    static StringsTables &shared();

    QString directory() const;
    // Changing the folder or the languages drops every loaded table.
    void setDirectory(const QString &directory);

    // Languages in order of preference ("de_DE", "de", "en"). Defaults to the
    // system's interface languages.
    QStringList preferredLanguages() const;
    void setPreferredLanguages(const QStringList &languages);

    // The translation of `key` in `table`; a missing entry answers `value`,
    // or `key` when `value` is empty. An empty table name means "Localizable".
    QString localizedStringForKeyValueTable(const QString &key, const QString &value,
                                            const QString &table) const;

    // The language folder a table was read from (empty when none was found).
    QString languageOfTable(const QString &table) const;

    // Parses the text of one table file.
    static QHash<QString, QString> parseTable(const QByteArray &utf8);

private:
    struct Table {
        QString language;
        QHash<QString, QString> entries;
    };
    const Table &tableLocked(const QString &name) const;

    mutable QMutex m_mutex;
    QString m_directory;
    QStringList m_languages;
    mutable QHash<QString, Table> m_tables;
};

} // namespace cocoa
