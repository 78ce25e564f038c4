/*
 * Collects named byte blocks in memory and writes them as one zip archive through libzip; a
 * separate function edits a single entry of an archive already on disk. Nothing touches the disk
 * until a write is asked for, and libzip itself does the writing only when the archive is closed.
 * The buffers handed to it are borrowed, so they must live until then. On failure the open archive
 * is discarded and the reason is put in error, which must not be null. The XML escaping used for
 * text placed in such packages is here too.
 */
#include "ZipPackage.h"

#include <QFile>

#include <zip.h>

#include <cstdlib>
#include <cstring>

namespace transmute {

// Names are not checked for repeats. On writing, a later entry replaces an earlier one of the same
// name.
void ZipPackage::add(const QString &name, const QByteArray &data, bool stored)
{
    m_entries.append({name, data, stored});
}

bool ZipPackage::contains(const QString &name) const
{
    for (const Entry &e : m_entries)
        if (e.name == name)
            return true;
    return false;
}

bool ZipPackage::write(const QString &path, QString *error) const
{
    int code = 0;
    // Truncating ignores whatever archive is already at the path, so its old entries do not
    // survive.
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive) {
        zip_error_t failure;
        zip_error_init_with_code(&failure, code);
        *error = QStringLiteral("Cannot write %1: %2").arg(path, QString::fromUtf8(zip_error_strerror(&failure)));
        zip_error_fini(&failure);
        return false;
    }
    for (const Entry &e : m_entries) {
        // The data stays ours until zip_close, so the source only borrows it.
        zip_source_t *source = zip_source_buffer(archive, e.data.constData(), zip_uint64_t(e.data.size()), 0);
        const zip_int64_t index =
            source ? zip_file_add(archive, e.name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) : -1;
        // The archive takes over the source only when the add succeeds; after a failure it is
        // still ours to free.
        if (index < 0) {
            if (source)
                zip_source_free(source);
            *error = QString::fromUtf8(zip_strerror(archive));
            zip_discard(archive);
            return false;
        }
        zip_set_file_compression(archive, zip_uint64_t(index), e.stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
    }
    // A failed close leaves the archive open, so it must still be discarded to release it.
    if (zip_close(archive) != 0) {
        *error = QString::fromUtf8(zip_strerror(archive));
        zip_discard(archive);
        return false;
    }
    return true;
}

// Works on a copy, leaving both packages as they were. If both hold the same name, the data from
// this package wins.
bool ZipPackage::writeAfter(const ZipPackage &first, const QString &path, QString *error) const
{
    ZipPackage all = first;
    all.m_entries += m_entries;
    return all.write(path, error);
}

bool rewriteZipEntry(const QString &path, const QString &name, const std::function<QByteArray(const QByteArray &)> &edit,
                     QString *error)
{
    int code = 0;
    // Without the create flag, a path that does not exist is an error.
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), 0, &code);
    if (!archive) {
        *error = QStringLiteral("Cannot reopen %1.").arg(path);
        return false;
    }
    const QByteArray entry = name.toUtf8();
    const zip_int64_t index = zip_name_locate(archive, entry.constData(), 0);
    zip_stat_t stat;
    // The checks run in order, so a name that was not found (-1) is never passed on as an index,
    // and stat is filled whenever file is set.
    zip_file_t *file = index >= 0 && zip_stat_index(archive, zip_uint64_t(index), 0, &stat) == 0
                           ? zip_fopen_index(archive, zip_uint64_t(index), 0)
                           : nullptr;
    if (!file) {
        zip_discard(archive);
        *error = QStringLiteral("%1 has no %2.").arg(path, name);
        return false;
    }
    // The size is that of the uncompressed data, so one read should fill the buffer exactly;
    // anything less is treated as a failure.
    QByteArray bytes(qsizetype(stat.size), '\0');
    const zip_int64_t got = zip_fread(file, bytes.data(), stat.size);
    zip_fclose(file);
    if (got != zip_int64_t(stat.size)) {
        zip_discard(archive);
        *error = QStringLiteral("Cannot read %1 in %2.").arg(name, path);
        return false;
    }
    // Must stay alive until zip_close below, since the source points into it.
    const QByteArray edited = edit(bytes);
    zip_source_t *source = zip_source_buffer(archive, edited.constData(), zip_uint64_t(edited.size()), 0);
    if (!source || zip_file_replace(archive, zip_uint64_t(index), source, 0) != 0) {
        if (source)
            zip_source_free(source);
        *error = QString::fromUtf8(zip_strerror(archive));
        zip_discard(archive);
        return false;
    }
    if (zip_close(archive) != 0) {
        *error = QString::fromUtf8(zip_strerror(archive));
        zip_discard(archive);
        return false;
    }
    return true;
}

QString xmlEscaped(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        const ushort u = c.unicode();
        if (u == '&')
            out += QLatin1String("&amp;");
        else if (u == '<')
            out += QLatin1String("&lt;");
        else if (u == '>')
            out += QLatin1String("&gt;");
        else if (u == '"')
            out += QLatin1String("&quot;");
        else if (u >= 0x20 || u == '\t' || u == '\n' || u == '\r')
            out += (u == 0xFFFE || u == 0xFFFF) ? QChar() : c;
    }
    // The two noncharacters were turned into null characters in the loop, and this removes them.
    // No other nulls can be present, as control characters besides tab, newline and carriage
    // return were already skipped.
    out.remove(QChar());
    return out;
}

} // namespace transmute
