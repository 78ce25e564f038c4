#pragma once
// Files that appear whole or not at all.
//
// QSaveFile alone is not enough: when the file system cuts a buffered write
// short (full disk, file-size limit), Qt 6.4 still reports the final flush and
// commit as successful and renames the truncated file over the target. Opened
// unbuffered, every write reports what really reached the file.

#include <QByteArray>
#include <QSaveFile>
#include <QString>

namespace cocoa {

// Opens `file` for an atomic write whose writes report short counts.
bool openAtomically(QSaveFile &file);

// Writes `data` to a file beside `path` and renames it over `path` only when
// every byte was written.
bool writeFileAtomically(const QString &path, const QByteArray &data);

} // namespace cocoa
