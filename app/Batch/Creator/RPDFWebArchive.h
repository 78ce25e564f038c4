#pragma once
// A web archive (property list of a main resource and its subresources)
// unpacked into a folder: the main page with its subresources' addresses
// turned into the unpacked files.

#include <QString>

class RPDFWebArchive
{
public:
    // The unpacked main page, or empty when the file is no web archive.
    static QString unpack(const QString &archive, const QString &folder);
};
