/*
 * Answers questions about files, the user and volumes on Linux, and asks the desktop to show a
 * file. The functions are independent and keep no state between calls. Where a lookup fails they
 * fall back to a plain answer or a second source instead of reporting an error, so a caller cannot
 * tell a failure from a real answer in most of them.
 */
#include "MVUtils.h"

#include "system/MVSystemFunctions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStorageInfo>

#include <fcntl.h>
#include <linux/fs.h>
#include <pwd.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

// Looks at the owner's write bit alone, not at whether the current user may write. stat() follows
// symbolic links, so the target decides. An empty path or a failed stat() answers false.
bool MVUtils::isReadOnlyFile(const QString &path)
{
    struct stat st {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    return (st.st_mode & S_IWUSR) == 0;
}

bool MVUtils::isLockedFile(const QString &path)
{
    if (path.isEmpty())
        return true;
    const QByteArray native = QFile::encodeName(path);
    struct statx stx {};
    // A symbolic link is examined itself, not its target. Failure here counts as locked, the
    // opposite of isReadOnlyFile.
    if (::statx(AT_FDCWD, native.constData(), AT_SYMLINK_NOFOLLOW, STATX_TYPE | STATX_MODE, &stx) != 0)
        return true; // attributes cannot be read
    // The mask says which attributes the file system reports. Without this test a clear bit could
    // mean either "not immutable" or "not known".
    if (stx.stx_attributes_mask & STATX_ATTR_IMMUTABLE)
        return (stx.stx_attributes & STATX_ATTR_IMMUTABLE) != 0;

    // Some file systems do not report the attribute through statx; ask the
    // inode flags, but open only plain files and folders to have no side effects.
    if (!S_ISREG(stx.stx_mode) && !S_ISDIR(stx.stx_mode))
        return false;
    // O_NONBLOCK keeps the open from waiting, and O_NOFOLLOW makes it fail if the path has become
    // a link since the statx() call.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    // When the file system does not support the request, flags says nothing, so the file counts as
    // not locked.
    const bool known = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    ::close(fd);
    return known && (flags & FS_IMMUTABLE_FL) != 0;
}

QString MVUtils::fileSizeStringWithFile(const QString &path)
{
    const int64_t size = path.isEmpty() ? 0 : get_file_size(QFile::encodeName(path).constData());
    return fileSizeToString(quint64(size));
}

QString MVUtils::userDocumentDir()
{
    const QStringList dirs = QStandardPaths::standardLocations(QStandardPaths::DocumentsLocation);
    return dirs.isEmpty() ? QDir::homePath() + QLatin1String("/Documents") : dirs.first();
}

QString MVUtils::homeUserName()
{
    // sysconf() gives -1 when the system names no limit; a fixed size is used then.
    long bufferSize = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    if (bufferSize <= 0)
        bufferSize = 16384;
    std::vector<char> buffer(static_cast<size_t>(bufferSize));
    struct passwd entry {};
    struct passwd *found = nullptr;
    // getpwuid_r() returns 0 with a null result when the user has no entry, so both are tested.
    // The name points into buffer and must be copied into a QString before buffer goes away.
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        return QString::fromLocal8Bit(found->pw_name);
    return qEnvironmentVariable("USER");
}

QString MVUtils::volumeNameForPathUrlPath(const QString &path, const QUrl &urlPath)
{
    if (urlPath.isEmpty() || !urlPath.isValid())
        return QString();
    const QStorageInfo volume(urlPath.isLocalFile() ? urlPath.toLocalFile() : urlPath.path());
    // The volume's label comes first, then the last part of its mount point, then that of its
    // device. For an unlabelled volume mounted at "/" the second is empty, so a device "/dev/sda1"
    // gives "/sda1" followed by path.
    QString name = volume.name();
    if (name.isEmpty())
        name = QFileInfo(volume.rootPath()).fileName();
    if (name.isEmpty())
        name = QFileInfo(QString::fromLocal8Bit(volume.device())).fileName();
    return QLatin1Char('/') + name + path;
}

bool MVUtils::showFileInFinder(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // dbus-send splits array items at commas: keep them percent-encoded.
    QString uri = QString::fromLatin1(QUrl::fromLocalFile(absolute).toEncoded());
    uri.replace(QLatin1Char(','), QLatin1String("%2C"));
    QProcess dbus;
    dbus.start(QStringLiteral("dbus-send"),
               {QStringLiteral("--session"), QStringLiteral("--print-reply"),
                QStringLiteral("--dest=org.freedesktop.FileManager1"), QStringLiteral("--type=method_call"),
                QStringLiteral("/org/freedesktop/FileManager1"), QStringLiteral("org.freedesktop.FileManager1.ShowItems"),
                QStringLiteral("array:string:") + uri, QStringLiteral("string:")});
    // With --print-reply dbus-send waits for the answer, and its exit code tells whether the call
    // succeeded. This can block the caller for up to 3 + 5 seconds.
    if (dbus.waitForStarted(3000) && dbus.waitForFinished(5000) && dbus.exitStatus() == QProcess::NormalExit
        && dbus.exitCode() == 0)
        return true;
    // End a process that is still running before falling back, as QProcess should not be destroyed
    // while its program runs.
    if (dbus.state() != QProcess::NotRunning) {
        dbus.kill();
        dbus.waitForFinished(1000);
    }
    return QProcess::startDetached(QStringLiteral("xdg-open"), {QFileInfo(absolute).absolutePath()});
}

int MVUtils::getOSXVersionNumber()
{
    return 0;
}
