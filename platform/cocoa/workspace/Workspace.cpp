#include "Workspace.h"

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
    if (url.isLocalFile())
        return openFile(url.toLocalFile());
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

void Workspace::setOpener(Opener opener)
{
    m_opener = std::move(opener);
}

bool Workspace::startXdgOpen(const QString &target)
{
    return QProcess::startDetached(QStringLiteral("xdg-open"), {target});
}

bool Workspace::open(const QString &target)
{
    return m_opener ? m_opener(target) : startXdgOpen(target);
}

} // namespace cocoa
