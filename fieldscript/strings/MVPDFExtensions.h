#pragma once
// The library's own copy of the string conversions at the script library's
// boundary: wide strings hold one UTF-32 code unit per character (wchar_t is
// 4 bytes here). In a namespace of its own, beside the program's copy.

#include <QByteArray>
#include <QString>

#include <string>

namespace fieldscript {

class MVPDFExtensions {
public:
    MVPDFExtensions() = delete;

    // A null string leaves `dest` as it was; an empty one empties it.
    static void NSStringToSTLWStringDestWString(const QString &string, std::wstring &dest);
    static QString wstringToNSString(const std::wstring &string);
    // The step behind the first: UTF-32 little-endian bytes as characters.
    // Throws MVFieldscriptException when the byte count is no multiple of 4.
    static void STLWStringWithUTF32Data(const QByteArray &data, std::wstring &dest);
};

} // namespace fieldscript
