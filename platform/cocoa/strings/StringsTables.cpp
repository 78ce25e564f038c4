/*
 * Looks up translated texts in .strings files and keeps each parsed table in a cache. A lookup
 * takes the mutex, gets its table through tableLocked, which on first use reads the file of the
 * best matching language, and falls back to the given value or the key. Changing the directory or
 * the languages empties the cache, so later lookups read afresh. The public accessors lock the
 * same mutex themselves and must not be called while it is held.
 */
#include "StringsTables.h"

#include <QFile>
#include <QLocale>
#include <QMutexLocker>

namespace cocoa {

namespace {

const QString kDefaultTable = QStringLiteral("Localizable");

QStringList systemLanguages()
{
    QStringList out;
    for (QString lang : QLocale().uiLanguages()) {
        // Qt separates language parts with "-", while the folder names and the base language cut
        // in tableLocked use "_".
        lang.replace(QLatin1Char('-'), QLatin1Char('_'));
        out << lang;
    }
    return out;
}

// Reads a quoted string starting at `pos` (which holds the opening quote).
// Answers false when the closing quote is missing.
bool readQuoted(const QString &line, qsizetype &pos, QString &out)
{
    out.clear();
    // On success `pos` ends just past the closing quote, where parsing of the line goes on.
    ++pos;
    while (pos < line.size()) {
        const QChar c = line.at(pos++);
        if (c == QLatin1Char('"'))
            return true;
        if (c != QLatin1Char('\\')) {
            out += c;
            continue;
        }
        // A backslash at the very end of the line has nothing to escape, so the string counts as
        // unterminated.
        if (pos >= line.size())
            return false;
        const QChar e = line.at(pos++);
        switch (e.unicode()) {
        case 'n': out += QLatin1Char('\n'); break;
        case 'r': out += QLatin1Char('\r'); break;
        case 't': out += QLatin1Char('\t'); break;
        default: out += e; break; // \" \\ and anything else stand for themselves
        }
    }
    return false;
}

void skipSpaces(const QString &line, qsizetype &pos)
{
    while (pos < line.size() && line.at(pos).isSpace())
        ++pos;
}

} // namespace

// The system languages are read once, here; a later change of locale shows only through
// setPreferredLanguages.
StringsTables::StringsTables()
    : m_directory(QStringLiteral(":/Localization"))
    , m_languages(systemLanguages())
{
}

StringsTables &StringsTables::shared()
{
    static StringsTables instance;
    return instance;
}

QString StringsTables::directory() const
{
    QMutexLocker lock(&m_mutex);
    return m_directory;
}

void StringsTables::setDirectory(const QString &directory)
{
    QMutexLocker lock(&m_mutex);
    m_directory = directory;
    // The cached tables came from the old directory.
    m_tables.clear();
}

QStringList StringsTables::preferredLanguages() const
{
    QMutexLocker lock(&m_mutex);
    return m_languages;
}

void StringsTables::setPreferredLanguages(const QStringList &languages)
{
    QMutexLocker lock(&m_mutex);
    m_languages = languages;
    m_tables.clear();
}

// Works line by line: an entry must stand whole on one line as "key" = "value"; and a line that
// does not fit is dropped without affecting the others.
QHash<QString, QString> StringsTables::parseTable(const QByteArray &utf8)
{
    QHash<QString, QString> entries;
    QString text = QString::fromUtf8(utf8);
    // A byte order mark left in front of the first quote would cost the first entry.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    bool inBlockComment = false;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString &raw : lines) {
        qsizetype pos = 0;
        const QString &line = raw;
        if (inBlockComment) {
            const qsizetype end = line.indexOf(QLatin1String("*/"));
            if (end < 0)
                continue;
            inBlockComment = false;
            // Whatever follows the end of the comment on this line is still parsed.
            pos = end + 2;
        }
        skipSpaces(line, pos);
        if (pos >= line.size() || line.mid(pos, 2) == QLatin1String("//"))
            continue;
        if (line.mid(pos, 2) == QLatin1String("/*")) {
            const qsizetype end = line.indexOf(QLatin1String("*/"), pos + 2);
            if (end < 0) {
                inBlockComment = true;
                continue;
            }
            pos = end + 2;
            skipSpaces(line, pos);
            if (pos >= line.size())
                continue;
        }
        QString key;
        QString value;
        if (line.at(pos) != QLatin1Char('"') || !readQuoted(line, pos, key))
            continue;
        skipSpaces(line, pos);
        if (pos >= line.size() || line.at(pos) != QLatin1Char('='))
            continue;
        ++pos;
        skipSpaces(line, pos);
        if (pos >= line.size() || line.at(pos) != QLatin1Char('"') || !readQuoted(line, pos, value))
            continue;
        skipSpaces(line, pos);
        // The semicolon may be missing at the end of the line, but any other character there drops
        // the entry. Text after a semicolon is ignored.
        if (pos < line.size() && line.at(pos) != QLatin1Char(';'))
            continue;
        // For a repeated key the last entry wins.
        entries.insert(key, value);
    }
    return entries;
}

// The caller must hold the mutex, and for as long as it uses the result, since the reference
// points into the cache.
const StringsTables::Table &StringsTables::tableLocked(const QString &name) const
{
    auto found = m_tables.constFind(name);
    if (found != m_tables.constEnd())
        return *found;

    // Each preferred language, then its base language, then English.
    QStringList candidates;
    // Languages {de_AT, en_US} give de_AT, de, en_US, en; the English added at the end is then a
    // duplicate and goes.
    for (const QString &lang : m_languages) {
        candidates << lang;
        const qsizetype cut = lang.indexOf(QLatin1Char('_'));
        if (cut > 0)
            candidates << lang.left(cut);
    }
    candidates << QStringLiteral("en");
    candidates.removeDuplicates();

    Table table;
    for (const QString &lang : std::as_const(candidates)) {
        QFile file(m_directory + QLatin1Char('/') + lang + QLatin1Char('/') + name
                   + QLatin1String(".strings"));
        // The first file that opens supplies the whole table, so a key missing from it is not
        // sought in the next language.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        table.language = lang;
        table.entries = parseTable(file.readAll());
        break;
    }
    // A table found in no language is cached too, empty and without a language, so the search is
    // not repeated on each lookup.
    return *m_tables.insert(name, table);
}

QString StringsTables::localizedStringForKeyValueTable(const QString &key, const QString &value,
                                                       const QString &table) const
{
    QMutexLocker lock(&m_mutex);
    const Table &t = tableLocked(table.isEmpty() ? kDefaultTable : table);
    auto found = t.entries.constFind(key);
    // An entry with an empty translation still counts as found and is returned empty.
    if (found != t.entries.constEnd())
        return *found;
    return value.isEmpty() ? key : value;
}

QString StringsTables::languageOfTable(const QString &table) const
{
    QMutexLocker lock(&m_mutex);
    // Loads the table if need be; the answer is empty when no candidate file could be opened.
    return tableLocked(table.isEmpty() ? kDefaultTable : table).language;
}

} // namespace cocoa
