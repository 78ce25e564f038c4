/*
 * Replaces files by syncing the new bytes, renaming over the target and then syncing the folder.
 * Data in memory goes through writeFileAtomically. For a file written by other means, the caller
 * takes a name from partialPathBeside, fills it and hands it to replaceWithPartial.
 */
#include "AtomicFile.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace cocoa {

bool openAtomically(QSaveFile &file)
{
    return file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

bool syncPath(const QString &path)
{
    // Read-only is enough for fsync, and a folder cannot be opened for writing.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

bool commitAtomically(QSaveFile &file)
{
    // Must precede commit, whose rename would otherwise reach the disk ahead of the bytes.
    if (file.handle() < 0 || ::fsync(file.handle()) != 0) {
        file.cancelWriting();
        return false;
    }
    const QString folder = QFileInfo(file.fileName()).absolutePath();
    if (!file.commit())
        return false;
    // The file is in place; a folder that cannot be synced loses nothing now.
    syncPath(folder);
    return true;
}

bool writeFileAtomically(const QString &path, const QByteArray &data)
{
    QSaveFile file(path);
    if (!openAtomically(file))
        return false;
    if (file.write(data) != data.size()) {
        file.cancelWriting();
        return false;
    }
    return commitAtomically(file);
}

QString partialPathBeside(const QString &path)
{
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    for (long n = 0;; ++n) {
        // For /a/b.txt this tries /a/.b.txt.0.saving, then .1. The same folder keeps the later
        // rename within one file system. The three-argument arg() fills all places in one pass, so
        // a "%2" in a folder name stays as it is.
        const QString candidate = QStringLiteral("%1/.%2.%3.saving").arg(folder, info.fileName(), QString::number(n));
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

bool replaceWithPartial(const QString &partial, const QString &path)
{
    bool ok = syncPath(partial);
    // Done before the rename, so the new file appears under its final name with the old
    // permissions already set.
    if (ok && QFileInfo::exists(path))
        QFile::setPermissions(partial, QFile::permissions(path));
    // rename(2) replaces the target in one step: readers see the old file or the new one.
    ok = ok && std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(path).constData()) == 0;
    if (!ok) {
        QFile::remove(partial);
        return false;
    }
    syncPath(QFileInfo(path).absolutePath());
    return true;
}

} // namespace cocoa
