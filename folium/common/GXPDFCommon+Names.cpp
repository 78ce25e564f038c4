#include "GXPDFCommon.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <mutex>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A folder we own, of mode 0700, that is not a link: nobody else can place or
// replace files in it.
bool isPrivateFolder(const QByteArray &path)
{
    struct stat st;
    if (::lstat(path.constData(), &st) != 0)
        return false;
    static const uid_t uid = ::getuid();
    if (!S_ISDIR(st.st_mode) || st.st_uid != uid)
        return false;
    if ((st.st_mode & 0777) != 0700 && ::chmod(path.constData(), 0700) != 0)
        return false;
    return true;
}

// Creates `path` exclusively, empty and 0600; false when it exists or
// cannot be made. With `descriptor`, the file stays open for reading and
// writing there.
bool reserve(const QString &path, bool *exists, int *descriptor)
{
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        *exists = errno == EEXIST;
        return false;
    }
    if (descriptor) {
        // A file kept open is locked while it is: a later program's clean-up
        // of copies left by programs that ended removes only unlocked ones.
        while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
        }
        struct stat st {};
        if (::fstat(fd, &st) != 0 || st.st_nlink == 0) {
            // That clean-up took it between its making and the lock.
            ::close(fd);
            *exists = true;
            return false;
        }
        *descriptor = fd;
    } else {
        ::close(fd);
    }
    *exists = false;
    return true;
}

// Tries the candidates that `nameAt(n)` gives for n = 0, 1, 2, ... until one
// can be created exclusively.
template <class NameAt>
QString reserveFirstFree(NameAt nameAt, long first = 0, int *descriptor = nullptr)
{
    // A bound against a folder that refuses every name for another reason
    // than existing files.
    for (long n = first; n < first + 1000000; ++n) {
        const QString candidate = nameAt(n);
        bool exists = false;
        if (reserve(candidate, &exists, descriptor))
            return candidate;
        if (!exists)
            return QString();
    }
    return QString();
}

} // namespace

QString GXPDFCommon::privateTempFolder()
{
    static std::mutex mutex;
    static QByteArray tmpdirSeen; // TMPDIR as it was when `base` was worked out
    static QString base;
    static QString fallbackFor; // the temporary folder the fallback belongs to
    static QString fallback;
    std::lock_guard lock(mutex);

    // The system's temporary folder resolves links on every call: it is
    // worked out again only when TMPDIR changes.
    const QByteArray tmpdir = qgetenv("TMPDIR");
    // Unset and empty are the same to it, as to this comparison.
    if (base.isEmpty() || tmpdir != tmpdirSeen) {
        base = QDir::tempPath();
        tmpdirSeen = tmpdir;
    }
    static const QString uid = QString::number(::getuid());
    const QString folder = base + QStringLiteral("/quireworks-") + uid;
    const QByteArray native = QFile::encodeName(folder);
    // Checked on every call: the folder may have gone, or been replaced.
    if (isPrivateFolder(native))
        return folder;
    if (::mkdir(native.constData(), 0700) == 0 || errno == EEXIST) {
        if (isPrivateFolder(native))
            return folder;
    }
    // Somebody else holds the usual name: use a fresh folder of our own.
    if (fallbackFor == base && !fallback.isEmpty() && isPrivateFolder(QFile::encodeName(fallback)))
        return fallback;
    QByteArray pattern = QFile::encodeName(folder + QStringLiteral("-XXXXXX"));
    if (!::mkdtemp(pattern.data()))
        return QString();
    fallbackFor = base;
    fallback = QFile::decodeName(pattern);
    return fallback;
}

QString GXPDFCommon::tempFilePath(const QString &extension) { return tempFilePath(extension, nullptr); }

QString GXPDFCommon::tempFilePath(const QString &extension, int *descriptor)
{
    if (descriptor)
        *descriptor = -1;
    const QString folder = privateTempFolder();
    if (folder.isNull())
        return QString();
    return reserveFirstFree(
        [&](long n) { return folder + QStringLiteral("/Pagewright_Temp_File_") + QString::number(n) + u'.' + extension; }, 1,
        descriptor);
}

QString GXPDFCommon::tempPathByNameAndTypeWithToken(const QString &filePath, const QString &extension,
                                                    const QString &token)
{
    const QString folder = privateTempFolder();
    if (folder.isNull())
        return QString();
    const QString name = QFileInfo(filePath).completeBaseName();
    const bool withToken = !token.isEmpty();
    return reserveFirstFree([&](long n) {
        // Concatenation, not arg(): names may hold '%' followed by digits.
        QString path = folder + u'/' + name;
        if (withToken)
            path += u'(' + token + u')';
        if (n > 0)
            path += u'_' + QString::number(n);
        return path + u'.' + extension;
    });
}

QString GXPDFCommon::pathFromFilenameToDirectoryWithTypeFillToken(const QString &filePath, const QString &folder,
                                                                  const QString &extension, const QString &token)
{
    return pathFromFilenameToDirectoryWithTypeFillTokenHint(filePath, folder, extension, token, nullptr);
}

QString GXPDFCommon::pathFromFilenameToDirectoryWithTypeFillTokenHint(const QString &filePath, const QString &folder,
                                                                      const QString &extension, const QString &token,
                                                                      long *hint)
{
    const QString name = QFileInfo(filePath).completeBaseName();
    long n = 0;
    const QString stem = folder + u'/' + name + u'_' + token;
    QString candidate = stem + u'.' + extension;
    while (QFileInfo::exists(candidate)) {
        ++n;
        candidate = stem + u'_' + QString::number(n) + u'.' + extension;
    }
    if (hint)
        *hint = n;
    return candidate;
}
