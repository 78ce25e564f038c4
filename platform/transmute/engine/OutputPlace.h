#pragma once
// Where an output goes: a hidden temporary beside the wanted name, renamed
// into place when whole, never over an existing file ("name (1).ext").

#include <QString>

namespace transmute {

// A new hidden file or folder in folder, named after name; empty on failure.
QString makeHiddenTemporary(const QString &folder, const QString &name, bool isFolder);
// Renames temp to wanted or, when that exists, to the next free "(n)" name;
// the name used, or empty (with error) when none could be taken.
QString renameIntoFreeName(const QString &temp, const QString &wanted, bool isFolder, QString *error);
// Removes a temporary file or folder with what it holds.
void removeTemporary(const QString &path);

} // namespace transmute
