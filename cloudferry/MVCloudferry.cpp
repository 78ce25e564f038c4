/*
 * Small stateless helpers that give the cloud windows their localized texts, SVG pictures, white
 * background and log lines, and turn a failed transfer into a message through the same text
 * lookup.
 */
#include "MVCloudferry.h"

#include "cloudkit/CKError.h"
#include "cloudkit/CKLog.h"
#include "strings/StringsTables.h"

#include <QPainter>
#include <QSvgRenderer>
#include <QWidget>

namespace cloudferry {

QString text(const QString &key)
{
    return cocoa::StringsTables::shared().localizedStringForKeyValueTable(key, QString(), QStringLiteral("Cloudferry"));
}

QImage image(const QString &name, const QSize &size)
{
    QSvgRenderer renderer(QStringLiteral(":/cloudferry/%1.svg").arg(name));
    if (!renderer.isValid())
        return QImage();
    // A default QSize counts as empty, and so does one with a zero side; both fall back to the
    // size the SVG itself declares.
    const QSize s = size.isEmpty() ? renderer.defaultSize() : size;
    QImage out(s, QImage::Format_ARGB32_Premultiplied);
    // A QImage made from a size starts with undefined pixels, so it is cleared before the SVG is
    // drawn over it.
    out.fill(Qt::transparent);
    QPainter p(&out);
    renderer.render(&p);
    return out;
}

void dressWindow(QWidget *window, const QString &objectName)
{
    window->setObjectName(objectName);
    window->setAutoFillBackground(true);
    QPalette pal = window->palette();
    pal.setColor(QPalette::Window, Qt::white);
    window->setPalette(pal);
}

void log(const QString &line)
{
    qCInfo(cloudkit::lcCloudkit).noquote() << line;
}

// The first matching test wins, so the specific refusals come before the fallback. networkKey is
// the caller's own text for whatever no test recognises; a download passes MVDownloadFailed, yet a
// LocalFile error still gives MVLocalFileError.
QString messageForError(const cloudkit::CKError &error, const QString &networkKey)
{
    if (error.isSignedOut())
        return text(QStringLiteral("MVSignInExpired"));
    if (error.isInsufficientSpace())
        return text(QStringLiteral("MVStorageFull"));
    if (error.isNoPermission())
        return text(QStringLiteral("MVNoPermission"));
    if (error.isNameConflict())
        return text(QStringLiteral("MVNameConflict"));
    if (error.isTooLarge())
        return text(QStringLiteral("MVFileTooLarge"));
    if (error.kind == cloudkit::CKError::Settings)
        return text(QStringLiteral("MVNotConfigured"));
    // Not the network: the file on this computer could not be read or written.
    if (error.kind == cloudkit::CKError::LocalFile)
        return text(QStringLiteral("MVLocalFileError"));
    return text(networkKey);
}

} // namespace cloudferry
