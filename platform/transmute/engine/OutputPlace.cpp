/*
 * Gives an output its place on disk in two steps: a hidden temporary is created beside the target,
 * then renamed once its content is whole. Both steps let the kernel refuse a taken name instead of
 * testing for it first, so another process cannot slip in between. Because the temporary shares
 * the target's folder, the rename normally stays within one file system.
 */
#include "OutputPlace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace transmute {

QString makeHiddenTemporary(const QString &folder, const QString &name, bool isFolder)
{
    // Not mkstemp/mkdtemp: their owner-only modes would stay on the output
    // after the rename; open and mkdir let the umask decide as for any file.
    const QByteArray stem = QFile::encodeName(QDir(folder).filePath(QLatin1Char('.') + name)) + '.';
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // For "report.docx" a try looks like ".report.docx.k3ZbQ9"; the random tail is drawn afresh
    // each time.
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray path = stem;
        // sizeof counts the closing zero byte: 63 - 1 = 62, and bounded gives 0 to 61.
        for (int i = 0; i < 6; ++i)
            path += letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)];
        if (isFolder) {
            if (::mkdir(path.constData(), 0777) == 0)
                return QFile::decodeName(path);
        } else {
            const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd >= 0) {
                ::close(fd);
                return QFile::decodeName(path);
            }
        }
        // Only a taken name is worth another try; a missing folder or a lack of rights would fail
        // again.
        if (errno != EEXIST)
            break;
    }
    return {};
}

QString renameIntoFreeName(const QString &temp, const QString &wanted, bool isFolder, QString *error)
{
    const QFileInfo info(wanted);
    const QString folder = info.absolutePath();
    // Folders keep a dot in their name; files split off their extension.
    const QString stem = isFolder ? info.fileName() : info.completeBaseName();
    // "a.b.docx" splits into "a.b" and ".docx", giving "a.b (1).docx"; a folder of that name
    // becomes "a.b.docx (1)".
    const QString suffix = isFolder || info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    const QByteArray from = QFile::encodeName(temp);
    for (int n = 0; n < 10000; ++n) {
        const QString name = n == 0 ? info.fileName() : QStringLiteral("%1 (%2)%3").arg(stem).arg(n).arg(suffix);
        const QString target = QDir(folder).filePath(name);
        const QByteArray to = QFile::encodeName(target);
        if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
            return target;
        if (errno == EEXIST)
            continue;
        // Folders are left out because they cannot be hard-linked; for them a file system without
        // the flag is an error.
        if ((errno == EINVAL || errno == ENOSYS) && !isFolder) {
            // A file system without the flag: a hard link fails on a taken name too.
            if (::link(from.constData(), to.constData()) == 0) {
                ::unlink(from.constData());
                return target;
            }
            if (errno == EEXIST)
                continue;
        }
        break;
    }
    *error = QStringLiteral("Cannot move the output to %1: %2").arg(wanted, QString::fromLocal8Bit(std::strerror(errno)));
    return {};
}

void removeTemporary(const QString &path)
{
    if (path.isEmpty())
        return;
    const QFileInfo info(path);
    // isDir follows links, so without the second test a link to a folder would have the folder's
    // content deleted instead of the link.
    if (info.isDir() && !info.isSymLink())
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
}

} // namespace transmute
