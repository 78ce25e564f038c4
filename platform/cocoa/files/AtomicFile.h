#pragma once
// Files that appear whole or not at all.
//
// QSaveFile alone is not enough: when the file system cuts a buffered write
// short (full disk, file-size limit), Qt 6.4 still reports the final flush and
// commit as successful and renames the truncated file over the target. Opened
// unbuffered, every write reports what really reached the file.
//
// A rename is durable only once the new file's bytes are on the disk before
// it and the folder's entry after it: both are synced here.

#include <QByteArray>
#include <QSaveFile>
#include <QString>

namespace cocoa {

// Opens `file` for an atomic write whose writes report short counts.
bool openAtomically(QSaveFile &file);

// Syncs `file`'s bytes to the disk, commits it (the rename over the target)
// and syncs the target's folder.
bool commitAtomically(QSaveFile &file);

// Writes `data` to a file beside `path` and renames it over `path` only when
// every byte was written.
bool writeFileAtomically(const QString &path, const QByteArray &data);

// A name beside `path`, not yet taken, for a file still being written.
QString partialPathBeside(const QString &path);

// Puts the finished file `partial` in the place of `path` in one step: syncs
// it, gives it the permissions of the file it replaces, renames it and syncs
// the folder. `partial` is removed when this fails.
bool replaceWithPartial(const QString &partial, const QString &path);

// fsync(2) of a file or folder by path.
bool syncPath(const QString &path);

} // namespace cocoa
