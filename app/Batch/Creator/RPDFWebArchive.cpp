/*
 * Splits a web archive into an index.html and numbered files under "resources", and returns the
 * path of the page. The property list gives the main page, which is decoded with its declared
 * encoding or as UTF-8; as the subresources are written one by one, their addresses in the page
 * text are replaced by the new relative names. The page is written last, as UTF-8, once the
 * replacements are done.
 */
#include "RPDFWebArchive.h"

#include "plist/PropertyList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QUrl>
#include <QVariantMap>

namespace {

bool writeFile(const QString &path, const QByteArray &data)
{
    // QSaveFile puts the file in place at commit(), so a failed write leaves no partial file under
    // the final name.
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.commit();
}

// A short suffix in the address wins over the MIME type. Without one, "image/svg+xml" gives "svg",
// and an empty type gives "bin".
QString extensionFor(const QString &mime, const QUrl &url)
{
    const QString suffix = QFileInfo(url.path()).suffix();
    if (!suffix.isEmpty() && suffix.size() <= 5 && !suffix.contains(u'/'))
        return suffix;
    const QString subtype = mime.section(u'/', 1).section(u'+', 0, 0);
    return subtype.isEmpty() ? QStringLiteral("bin") : subtype;
}

} // namespace

QString RPDFWebArchive::unpack(const QString &archive, const QString &folder)
{
    QFile file(archive);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const std::optional<QVariant> root = cocoa::PropertyList::fromData(file.readAll());
    if (!root)
        return {};
    const QVariantMap map = root->toMap();
    const QVariantMap main = map.value(QStringLiteral("WebMainResource")).toMap();
    QByteArray html = main.value(QStringLiteral("WebResourceData")).toByteArray();
    if (html.isEmpty())
        return {};
    const QString encoding = main.value(QStringLiteral("WebResourceTextEncodingName")).toString();
    QString text;
    QStringDecoder decoder(encoding.isEmpty() ? "UTF-8" : encoding.toLatin1().constData());
    text = decoder.isValid() ? decoder.decode(html) : QString::fromUtf8(html);

    const QDir dir(folder);
    dir.mkpath(QStringLiteral("resources"));
    const QVariantList subresources = map.value(QStringLiteral("WebSubresources")).toList();
    int n = 0;
    for (const QVariant &item : subresources) {
        const QVariantMap resource = item.toMap();
        const QString address = resource.value(QStringLiteral("WebResourceURL")).toString();
        const QByteArray data = resource.value(QStringLiteral("WebResourceData")).toByteArray();
        if (address.isEmpty() || data.isEmpty())
            continue;
        // The number rises before the write, so a file that fails leaves a gap and names are not
        // reused.
        const QString name = QStringLiteral("resources/%1.%2")
                                 .arg(++n)
                                 .arg(extensionFor(resource.value(QStringLiteral("WebResourceMIMEType")).toString(),
                                                   QUrl(address)));
        // After a failed write the page keeps the original address.
        if (!writeFile(dir.filePath(name), data))
            continue;
        text.replace(address, name);
    }
    // The page's own address is the base of its relative links: they stay unresolved.
    const QString page = dir.filePath(QStringLiteral("index.html"));
    return writeFile(page, text.toUtf8()) ? page : QString();
}
