#pragma once
// A zip container written in one go, entries in the order added (an e-book's
// mimetype must come first, stored).

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

namespace transmute {

class ZipPackage {
public:
    void add(const QString &name, const QByteArray &data, bool stored = false);
    bool contains(const QString &name) const;
    // Writes every entry to path; false with error on failure.
    bool write(const QString &path, QString *error) const;
    // Writes first's entries, then these.
    bool writeAfter(const ZipPackage &first, const QString &path, QString *error) const;

private:
    struct Entry {
        QString name;
        QByteArray data;
        bool stored;
    };
    QList<Entry> m_entries;
};

// Replaces the entry name of the zip at path with edit(its bytes).
bool rewriteZipEntry(const QString &path, const QString &name, const std::function<QByteArray(const QByteArray &)> &edit,
                     QString *error);

// Text for XML: & < > " escaped, characters XML forbids dropped.
QString xmlEscaped(const QString &text);

} // namespace transmute
