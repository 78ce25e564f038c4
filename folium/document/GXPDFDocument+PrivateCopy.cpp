#include "GXPDFDocument+PrivateCopy.h"

#include "common/GXPDFCommon.h"
#include "values/strings/GXPDFStream.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QtGlobal>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool writeAllAt(int fd, const char *data, int64_t length, off_t at)
{
    while (length > 0) {
        const ssize_t n = ::pwrite(fd, data, size_t(length), at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        length -= n;
        at += n;
    }
    return true;
}

// The kernel copies (and shares blocks where the file system can) without
// the bytes passing through us; answers false when it cannot copy these
// files at all, so that the caller copies by hand.
bool kernelCopy(int in, int out, int64_t length, bool *failed)
{
    loff_t from = 0, to = 0;
    while (from < length) {
        const ssize_t n = ::copy_file_range(in, &from, out, &to, size_t(length - from), 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && from == 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP))
            return false;
        if (n <= 0) {
            *failed = true;
            return true;
        }
    }
    return true;
}

// Copies `length` bytes of `in` by hand at explicit offsets, so that the
// position of whoever else reads it stays where it is.
bool copyAt(int in, int out, int64_t length)
{
    std::vector<char> buffer(size_t(std::min<int64_t>(length, int64_t(1) << 20)));
    for (int64_t at = 0; at < length;) {
        const ssize_t n = ::pread(in, buffer.data(), size_t(std::min<int64_t>(length - at, int64_t(buffer.size()))), off_t(at));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0 || !writeAllAt(out, buffer.data(), n, off_t(at)))
            return false;
        at += n;
    }
    return true;
}

bool isWhole(int out, int64_t length)
{
    struct stat written {};
    return ::fstat(out, &written) == 0 && written.st_size == length;
}

// The first `length` bytes of the file `in` into `out`, whole, leaving the
// position of `in` alone.
bool copyFileAt(int in, int out, int64_t length)
{
    bool failed = false;
    if (length > 0 && !kernelCopy(in, out, length, &failed))
        failed = !copyAt(in, out, length);
    return !failed && isWhole(out, length);
}

// The thread that writes private copies while the engine parses and reads the
// files they are copies of. One copy at a time; an opening meanwhile copies on
// its own thread first, as it would without it.
class CopyThread {
public:
    static CopyThread &shared()
    {
        static CopyThread thread;
        return thread;
    }

    // False when the thread is busy with another copy.
    bool tryRun(std::function<void()> job)
    {
        {
            std::lock_guard lock(m_mutex);
            if (m_job || m_busy)
                return false;
            m_job = std::move(job);
        }
        m_wake.notify_one();
        return true;
    }

    void waitUntilIdle()
    {
        std::unique_lock lock(m_mutex);
        m_idle.wait(lock, [this] { return !m_job && !m_busy; });
    }

    ~CopyThread()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }

private:
    CopyThread() : m_thread([this] { run(); }) {}

    void run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_stop || m_job; });
            if (!m_job)
                return;
            auto job = std::exchange(m_job, nullptr);
            m_busy = true;
            lock.unlock();
            job();
            job = nullptr; // what it holds goes before anyone hears it is done
            lock.lock();
            m_busy = false;
            m_idle.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::function<void()> m_job;
    bool m_busy = false;
    bool m_stop = false;
    std::thread m_thread;
};

} // namespace

// The private copy is scratch that the engine reads: it is not forced to disk
// and not renamed into place, but it must be whole, or the engine would meet
// a cut-short file and call it damaged. It is written through the copy's own
// descriptor (open for reading and writing, not for appending, which the
// kernel's copy refuses), at explicit offsets, before anything reads it.
bool writePrivateCopy(GXPDFStream &source, int out)
{
    const int64_t length = source.getLength();
    if (out < 0 || length < 0)
        return false;
    const int in = source.fileDescriptor();
    if (in >= 0)
        return copyFileAt(in, out, length);
    const QByteArray bytes = source.read(length);
    return bytes.size() == length && writeAllAt(out, bytes.constData(), length, 0) && isWhole(out, length);
}

bool writePrivateCopyBeside(const std::shared_ptr<GXPDFStream> &ahead, int out)
{
    return CopyThread::shared().tryRun([ahead, out] {
        // The stream's own descriptor of the file: the caller's may be gone.
        const int in = ahead->fileDescriptor();
        struct stat st {};
        const bool whole = out >= 0 && in >= 0 && ::fstat(in, &st) == 0 && copyFileAt(in, out, int64_t(st.st_size));
        if (whole) {
            // Reading it does not write its inode back.
            const int flags = ::fcntl(out, F_GETFL);
            if (flags >= 0)
                ::fcntl(out, F_SETFL, flags | O_NOATIME);
            if (ahead->adoptCopy(out))
                return;
        } else if (out >= 0) {
            ::close(out);
        }
        qWarning("open: the private copy could not be written; the document goes on reading its file");
    });
}

void waitForPrivateCopies() { CopyThread::shared().waitUntilIdle(); }

namespace {
std::mutex &copiesMutex()
{
    static std::mutex mutex;
    return mutex;
}
QHash<QString, const void *> &copiesInUse()
{
    static QHash<QString, const void *> copies;
    return copies;
}
} // namespace

void notePrivateCopy(const QString &path, const void *owner)
{
    std::lock_guard lock(copiesMutex());
    copiesInUse().insert(path, owner);
}

bool forgetPrivateCopy(const QString &path, const void *owner)
{
    std::lock_guard lock(copiesMutex());
    auto &copies = copiesInUse();
    const auto found = copies.constFind(path);
    if (found == copies.cend() || found.value() != owner)
        return false;
    copies.erase(found);
    return true;
}

QStringList takePrivateCopies()
{
    std::lock_guard lock(copiesMutex());
    const QStringList all = copiesInUse().keys();
    copiesInUse().clear();
    return all;
}

int removeAbandonedPrivateCopies(const QString &folder)
{
    if (folder.isEmpty())
        return 0;
    static const QRegularExpression copyName(QStringLiteral("^Pagewright_Temp_File_\\d+\\.pdf$"));
    int removed = 0;
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        if (!copyName.match(name).hasMatch())
            continue;
        const QByteArray path = QFile::encodeName(folder + u'/' + name);
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0)
            continue;
        struct stat held {}, named {};
        // Ours, a plain file, not held by anyone, and still the file of that name.
        if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && held.st_uid == ::getuid()
            && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::lstat(path.constData(), &named) == 0
            && named.st_dev == held.st_dev && named.st_ino == held.st_ino && ::unlink(path.constData()) == 0)
            ++removed;
        ::close(fd);
    }
    return removed;
}
