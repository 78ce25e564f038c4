/*
 * Hands links and files to the desktop. openURL and openFile check their argument and end in open,
 * which prefers the installed opener to xdg-open. selectFile and selectFiles ask the file manager
 * over D-Bus to show the files, and open a folder through xdg-open when that brings no reply. All
 * go through the one shared instance, so an opener set on it serves every later call.
 */
#include "Workspace.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFileInfo>
#include <QProcess>

namespace cocoa {

Workspace &Workspace::sharedWorkspace()
{
    static Workspace instance;
    return instance;
}

bool Workspace::openURL(const QUrl &url)
{
    if (url.isEmpty() || !url.isValid() || url.isRelative())
        return false;
    // A file link goes through openFile and so must name something that exists; other addresses
    // are passed on unchecked beyond their form.
    if (url.isLocalFile())
        return openFile(url.toLocalFile());
    // The encoded form is plain ASCII, so reading it as Latin-1 loses nothing.
    return open(QString::fromLatin1(url.toEncoded()));
}

bool Workspace::openFile(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    if (!info.exists())
        return false;
    return open(info.absoluteFilePath());
}

bool Workspace::selectFile(const QString &path)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return false;
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (m_opener)
        return m_opener(absolute);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
        call << QStringList{QString::fromUtf8(QUrl::fromLocalFile(absolute).toEncoded())} << QString();
        // Short: a desktop without a file manager must not hold the window up.
        if (bus.call(call, QDBus::Block, 3000).type() == QDBusMessage::ReplyMessage)
            return true;
    }
    // Opens the folder, not the file: for /home/a/b.txt the target is /home/a.
    return startXdgOpen(QFileInfo(absolute).absolutePath());
}

bool Workspace::selectFiles(const QStringList &paths)
{
    QStringList absolute;
    for (const QString &path : paths)
        if (!path.isEmpty() && QFileInfo::exists(path))
            absolute << QFileInfo(path).absoluteFilePath();
    if (absolute.isEmpty())
        return false;
    if (absolute.size() == 1)
        return selectFile(absolute.first());
    if (m_opener) {
        bool all = true;
        // The opener stands left of && so that it is called for the remaining paths even after one
        // has failed.
        for (const QString &path : std::as_const(absolute))
            all = m_opener(path) && all;
        return all;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
        QStringList uris;
        for (const QString &path : std::as_const(absolute))
            uris << QString::fromUtf8(QUrl::fromLocalFile(path).toEncoded());
        call << uris << QString();
        if (bus.call(call, QDBus::Block, 3000).type() == QDBusMessage::ReplyMessage)
            return true;
    }
    // Only the first file's folder is opened, even when the files lie in several.
    return startXdgOpen(QFileInfo(absolute.first()).absolutePath());
}

void Workspace::setOpener(Opener opener)
{
    m_opener = std::move(opener);
}

bool Workspace::startXdgOpen(const QString &target)
{
    // True means that xdg-open was started, not that it managed to open the target.
    return QProcess::startDetached(QStringLiteral("xdg-open"), {target});
}

bool Workspace::open(const QString &target)
{
    return m_opener ? m_opener(target) : startXdgOpen(target);
}

} // namespace cocoa
