/*
 * Carries text between QString and the script library's wide strings, outward by way of UTF-32
 * little-endian bytes and back through Qt's own conversion.
 */
#include "MVPDFExtensions.h"

#include "fieldscript/MVFieldscriptException.h"

#include <QStringEncoder>
#include <QtEndian>

static_assert(sizeof(wchar_t) == 4, "wide strings hold UTF-32 code units");

namespace fieldscript {

void MVPDFExtensions::NSStringToSTLWStringDestWString(const QString &string, std::wstring &dest)
{
    if (string.isNull())
        return;
    QStringEncoder toUtf32(QStringConverter::Utf32LE, QStringConverter::Flag::Stateless);
    STLWStringWithUTF32Data(toUtf32.encode(string), dest);
}

void MVPDFExtensions::STLWStringWithUTF32Data(const QByteArray &data, std::wstring &dest)
{
    // Checked before dest is cleared, so a throw leaves the old text in place; 6 bytes fail, since
    // 6 % 4 is 2.
    if (data.size() % qsizetype(sizeof(wchar_t)) != 0)
        throw MVFieldscriptException(QStringLiteral("NSStringToSTLWString:destWString:"),
                                     QStringLiteral("[pStrData length] % sizeof(wchar_t) == 0"));
    dest.clear();
    dest.reserve(size_t(data.size()) / sizeof(wchar_t));
    for (qsizetype at = 0; at < data.size(); at += qsizetype(sizeof(wchar_t)))
        dest.push_back(wchar_t(qFromLittleEndian<quint32>(data.constData() + at)));
}

QString MVPDFExtensions::wstringToNSString(const std::wstring &string)
{
    // An empty wide string comes back as an empty QString that is not null, which keeps it apart
    // from a missing one.
    if (string.empty())
        return QStringLiteral("");
    return QString::fromStdWString(string);
}

} // namespace fieldscript
