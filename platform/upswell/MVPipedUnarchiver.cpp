/*
 * Checks, unpacks and places one archive on a worker thread. start() launches run(), which
 * compares the digest if one is set, has unpack() write the entries into a scratch folder, and
 * then renames the top-level names into the archive's own folder. The worker never calls the
 * delegate itself: reportLength() and finished() queue their work to the thread this object lives
 * in, where the result fields are also written. The worker reads path, kind, bounds and digest
 * without a lock, so they must be set before start(). Destroying the object stops and joins the
 * worker.
 */
#include "MVPipedUnarchiver.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>

#include <archive.h>
#include <archive_entry.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Ending {
    const char *suffix;
    MVPipedUnarchiver::Kind kind;
};

// Longer endings first, so "x.tar.gz" is not taken for a plain ".gz".
const Ending kEndings[] = {{".tar.bz2", MVPipedUnarchiver::TarBzip2}, {".tbz", MVPipedUnarchiver::TarBzip2},
                           {".tar.gz", MVPipedUnarchiver::TarGzip},   {".gz", MVPipedUnarchiver::TarGzip},
                           {".zip", MVPipedUnarchiver::Zip},          {".tar", MVPipedUnarchiver::Tar}};

// Least number of newly read archive bytes worth a progress message; smaller advances are gathered
// first.
constexpr quint64 ReportStep = 64 * 1024;

// The entry's name as a relative path of plain components, else empty.
QString safeName(const char *raw)
{
    if (!raw || !*raw)
        return {};
    QString name = QString::fromUtf8(raw);
    if (name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QChar(0)))
        return {};
    QStringList parts;
    // Empty and "." components are dropped, so "docs/./a//b" becomes "docs/a/b". A ".." anywhere
    // refuses the whole name instead of being resolved.
    for (const QString &part : name.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String(".."))
            return {};
        parts << part;
    }
    return parts.join(QLatin1Char('/'));
}

// Creates each level of `relative` below `root`, which must exist. Levels that are already folders
// are accepted, since many entries share parents.
bool makeFolders(const QString &root, const QString &relative)
{
    QString at = root;
    for (const QString &part : relative.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        at += QLatin1Char('/') + part;
        struct stat st{};
        // lstat() does not follow links, so a symbolic link to a folder counts as "not a folder"
        // and fails.
        if (::lstat(QFile::encodeName(at).constData(), &st) == 0) {
            if (!S_ISDIR(st.st_mode))
                return false;
            continue;
        }
        if (::mkdir(QFile::encodeName(at).constData(), 0755) != 0)
            return false;
    }
    return true;
}

} // namespace

QStringList MVPipedUnarchiver::archiveNameEndings()
{
    return {QStringLiteral("zip"), QStringLiteral("tar"), QStringLiteral("tar.gz"), QStringLiteral(".gz"),
            QStringLiteral("tar.bz2"), QStringLiteral("tbz")};
}

bool MVPipedUnarchiver::isArchiveName(const QString &name)
{
    for (const Ending &e : kEndings)
        if (name.endsWith(QLatin1String(e.suffix), Qt::CaseInsensitive))
            return true;
    return false;
}

std::unique_ptr<MVPipedUnarchiver> MVPipedUnarchiver::unarchiverForPath(const QString &path)
{
    // The first matching ending decides the kind, ignoring case: "X.TAR.GZ" is TarGzip. The caller
    // owns the result.
    for (const Ending &e : kEndings)
        if (path.endsWith(QLatin1String(e.suffix), Qt::CaseInsensitive))
            return std::unique_ptr<MVPipedUnarchiver>(new MVPipedUnarchiver(path, e.kind));
    return nullptr;
}

MVPipedUnarchiver::MVPipedUnarchiver(const QString &path, Kind kind) : m_path(path), m_kind(kind) {}

MVPipedUnarchiver::~MVPipedUnarchiver()
{
    // The worker uses this object's fields, so it must have ended before they go. unpack() looks
    // at the flag before each entry and after each written block. Calls still queued are discarded
    // by Qt along with the object, so the delegate hears nothing more.
    m_stopping.store(true);
    if (m_thread.joinable())
        m_thread.join();
}

void MVPipedUnarchiver::start()
{
    if (m_started)
        return;
    // Never reset, so a finished unarchiver cannot be started again; a new archive needs a new
    // object.
    m_started = true;
    // Set before the thread exists, so isRunning() is true as soon as start() returns. It stays
    // true until the call queued by finished() has run.
    m_running.store(true);
    m_error.clear();
    m_thread = std::thread([this] { run(); });
}

void MVPipedUnarchiver::reportLength(quint64 length)
{
    if (length == 0)
        return;
    // Runs on the worker. The queued call reads m_delegate in the object's own thread, so
    // setDelegate() there needs no lock.
    QMetaObject::invokeMethod(
        this,
        [this, length] {
            if (m_delegate)
                m_delegate->unarchiverExtractedLength(this, length);
        },
        Qt::QueuedConnection);
}

void MVPipedUnarchiver::finished(bool ok, const QString &error, const QStringList &names)
{
    QMetaObject::invokeMethod(
        this,
        [this, ok, error, names] {
            // State is settled before the delegate is told, so its handler can already read
            // errorString() and extractedNames(). On failure the names are dropped, even if some
            // had been gathered.
            m_running.store(false);
            m_error = ok ? QString() : error;
            m_extracted = ok ? names : QStringList();
            if (!m_delegate)
                return;
            if (ok)
                m_delegate->unarchiverDidFinish(this);
            else
                m_delegate->unarchiverDidFail(this);
        },
        Qt::QueuedConnection);
}

void MVPipedUnarchiver::run()
{
    if (!m_sha256.isEmpty()) {
        QFile file(m_path);
        QCryptographicHash hash(QCryptographicHash::Sha256);
        if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file)) {
            finished(false, QStringLiteral("cannot read the archive"), {});
            return;
        }
        // toHex() gives lower-case digits, which is why setExpectedSHA256() lowers its argument.
        if (QString::fromLatin1(hash.result().toHex()) != m_sha256) {
            finished(false, QStringLiteral("the archive's SHA-256 is not the expected one"), {});
            return;
        }
    }
    // The scratch folder sits beside the archive so that the later rename() calls stay within one
    // folder tree and need no copying. mkdtemp() replaces the X characters in `pattern` with the
    // name it chose, so `scratch` can only be read after the call.
    const QString folder = QFileInfo(m_path).absolutePath();
    QByteArray pattern = QFile::encodeName(folder + QStringLiteral("/.unpack-XXXXXX"));
    if (!::mkdtemp(pattern.data())) {
        finished(false, QStringLiteral("no private folder beside the archive: %1").arg(QString::fromLocal8Bit(std::strerror(errno))), {});
        return;
    }
    const QString scratch = QFile::decodeName(pattern);
    QString error;
    bool ok = unpack(scratch, &error);
    QStringList names;
    if (ok) {
        // Hidden and system entries are listed too; without them dot files would be deleted with
        // the scratch folder instead of placed.
        names = QDir(scratch).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        // rename() would silently replace an existing file, so all names are checked before the
        // first move. exists() follows links and reports a dangling one as absent, hence the extra
        // isSymLink().
        for (const QString &name : names)
            if (QFileInfo::exists(folder + QLatin1Char('/') + name) || QFileInfo(folder + QLatin1Char('/') + name).isSymLink()) {
                ok = false;
                error = QStringLiteral("\"%1\" exists already beside the archive").arg(name);
                break;
            }
    }
    if (ok) {
        QStringList moved;
        for (const QString &name : names) {
            if (::rename(QFile::encodeName(scratch + QLatin1Char('/') + name).constData(),
                         QFile::encodeName(folder + QLatin1Char('/') + name).constData()) != 0) {
                ok = false;
                error = QStringLiteral("cannot place \"%1\": %2").arg(name, QString::fromLocal8Bit(std::strerror(errno)));
                // What was placed goes back, so a failure leaves nothing.
                for (const QString &back : moved)
                    ::rename(QFile::encodeName(folder + QLatin1Char('/') + back).constData(),
                             QFile::encodeName(scratch + QLatin1Char('/') + back).constData());
                break;
            }
            moved << name;
        }
    }
    // Done on every outcome: after success the folder is empty, after a failure it still holds
    // what was unpacked.
    QDir(scratch).removeRecursively();
    finished(ok, error, names);
}

bool MVPipedUnarchiver::unpack(const QString &into, QString *error)
{
    struct archive *a = archive_read_new();
    // Only the format and filter that the name promises are enabled. A plain ".gz" name is TarGzip
    // as well, so its content is read as a compressed tar.
    switch (m_kind) {
    case Zip:
        archive_read_support_format_zip(a);
        break;
    case Tar:
        archive_read_support_format_tar(a);
        break;
    case TarGzip:
        archive_read_support_format_tar(a);
        archive_read_support_filter_gzip(a);
        break;
    case TarBzip2:
        archive_read_support_format_tar(a);
        archive_read_support_filter_bzip2(a);
        break;
    }
    // The message argument is built before the call, so archive_error_string() is still read from
    // a live handle. Every early return below goes through here to free it.
    const auto fail = [&](const QString &why) {
        *error = why;
        archive_read_free(a);
        return false;
    };
    if (archive_read_open_filename(a, QFile::encodeName(m_path).constData(), 64 * 1024) != ARCHIVE_OK)
        return fail(QStringLiteral("cannot open the archive: %1").arg(QString::fromUtf8(archive_error_string(a))));

    quint64 entries = 0;
    quint64 written = 0;
    quint64 reported = 0;
    const auto report = [&](bool force) {
        // Filter -1 counts bytes taken from the archive file, not unpacked ones. With 40000 read
        // nothing is sent; at 70000 one message of 70000 goes out, and the next is due at 135536.
        // `force` sends the remainder at the end.
        const la_int64_t consumed = archive_filter_bytes(a, -1);
        const quint64 now = consumed > 0 ? quint64(consumed) : 0;
        if (now > reported && (force || now - reported >= ReportStep)) {
            reportLength(now - reported);
            reported = now;
        }
    };
    std::vector<char> buffer(64 * 1024);
    struct archive_entry *entry = nullptr;
    for (;;) {
        if (m_stopping.load())
            return fail(QStringLiteral("stopped"));
        const int r = archive_read_next_header(a, &entry);
        if (r == ARCHIVE_EOF)
            break;
        // A warning still leaves a usable header, so only worse results end the run.
        if (r != ARCHIVE_OK && r != ARCHIVE_WARN)
            return fail(QStringLiteral("damaged archive: %1").arg(QString::fromUtf8(archive_error_string(a))));
        // Folders count too. With the default of 10000, entry 10001 fails the archive.
        if (++entries > m_maxEntries)
            return fail(QStringLiteral("more than %1 entries").arg(m_maxEntries));
        const char *raw = archive_entry_pathname_utf8(entry);
        if (!raw)
            raw = archive_entry_pathname(entry);
        const QString name = safeName(raw);
        const QString shown = QString::fromUtf8(raw ? raw : "");
        if (name.isEmpty())
            return fail(QStringLiteral("refused entry name \"%1\"").arg(shown));
        if (archive_entry_hardlink(entry) || archive_entry_symlink(entry))
            return fail(QStringLiteral("refused link \"%1\"").arg(shown));
        const mode_t type = archive_entry_filetype(entry);
        // Drops set-id, sticky and foreign write bits: 0777 becomes 0755. Files later get owner
        // read and write added, so 0444 ends as 0644; the fchmod() after writing applies this
        // regardless of the umask.
        const mode_t perm = archive_entry_perm(entry) & 0755;
        if (type == AE_IFDIR) {
            if (!makeFolders(into, name))
                return fail(QStringLiteral("cannot make the folder \"%1\"").arg(shown));
            continue;
        }
        if (type != AE_IFREG)
            return fail(QStringLiteral("refused special entry \"%1\"").arg(shown));
        // An archive may list "docs/a.txt" without an entry for "docs", so the parent is made
        // here. A name without a slash gives -1 and needs none.
        const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
        if (slash > 0 && !makeFolders(into, name.left(slash)))
            return fail(QStringLiteral("cannot make the folder of \"%1\"").arg(shown));
        const QByteArray target = QFile::encodeName(into + QLatin1Char('/') + name);
        // A second entry of the same name is refused, not written over.
        const int fd = ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, perm | 0600);
        if (fd < 0)
            return fail(QStringLiteral("cannot write \"%1\": %2").arg(shown, QString::fromLocal8Bit(std::strerror(errno))));
        for (;;) {
            const la_ssize_t n = archive_read_data(a, buffer.data(), buffer.size());
            if (n == 0)
                break;
            if (n < 0) {
                ::close(fd);
                return fail(QStringLiteral("damaged entry \"%1\": %2").arg(shown, QString::fromUtf8(archive_error_string(a))));
            }
            // Counts bytes actually unpacked, summed over all entries, and checks them before
            // writing; sizes declared in headers play no part.
            written += quint64(n);
            if (written > m_maxSize) {
                ::close(fd);
                return fail(QStringLiteral("unpacks to more than %1 bytes").arg(m_maxSize));
            }
            if (::write(fd, buffer.data(), size_t(n)) != n) {
                ::close(fd);
                return fail(QStringLiteral("cannot write \"%1\"").arg(shown));
            }
            report(false);
            if (m_stopping.load()) {
                ::close(fd);
                return fail(QStringLiteral("stopped"));
            }
        }
        ::fchmod(fd, perm | 0600);
        ::close(fd);
        report(false);
    }
    report(true);
    archive_read_free(a);
    return true;
}

#include "moc_MVPipedUnarchiver.cpp"
