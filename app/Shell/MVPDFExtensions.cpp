/*
 * Converts between QString and standard strings, passing explicit lengths so that embedded null
 * characters survive.
 */
#include "MVPDFExtensions.h"

#include <QList>

void MVPDFExtensions::getSTLString(const QString &string, std::string &out)
{
    const QByteArray utf8 = string.toUtf8();
    out.assign(utf8.constData(), size_t(utf8.size()));
}

void MVPDFExtensions::getSTLWString(const QString &string, std::u32string &out)
{
    // A character outside the basic plane, such as U+1F600, takes two QString units but one
    // element here.
    const QList<uint> ucs4 = string.toUcs4();
    out.assign(ucs4.cbegin(), ucs4.cend());
}

QString MVPDFExtensions::stringWithSTLString(const std::string &string)
{
    return QString::fromUtf8(string.data(), qsizetype(string.size()));
}

QString MVPDFExtensions::wstringToNSString(const std::u32string &string)
{
    return QString::fromUcs4(string.data(), qsizetype(string.size()));
}
