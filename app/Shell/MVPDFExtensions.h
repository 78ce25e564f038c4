#pragma once
// Conversions between interface strings and the standard strings of the
// engine and script-library boundaries: narrow strings hold UTF-8 bytes, wide
// strings one UTF-32 code point per element.

#include <QString>

#include <string>

class MVPDFExtensions {
public:
    MVPDFExtensions() = delete;

    static void getSTLString(const QString &string, std::string &out);
    static void getSTLWString(const QString &string, std::u32string &out);
    static QString stringWithSTLString(const std::string &string);
    static QString wstringToNSString(const std::u32string &string);
    static QString stringWithSTLWString(const std::u32string &string) { return wstringToNSString(string); }
    static QString stringToNSString(const std::string &string) { return stringWithSTLString(string); }
    static void NSStringToSTLStringDestString(const QString &string, std::string &out) { getSTLString(string, out); }
    static void NSStringToSTLWStringDestWString(const QString &string, std::u32string &out)
    {
        getSTLWString(string, out);
    }
};
