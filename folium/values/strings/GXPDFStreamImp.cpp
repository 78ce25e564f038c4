/*
 * Serves an engine stream from a file in one of two ways. After open or adopt, sequential reads,
 * writes and seeks go through a stdio FILE; after readAhead, m_direct is set and they use a bare
 * descriptor with the position in m_directPos. ReadAt uses m_readFd in both cases. withDescriptor
 * counts the users of that descriptor under m_readMutex, so that adoptCopy can replace it while a
 * read is running and leave the closing of the old one to the last user.
 */
#include "GXPDFStreamImp.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nsVellum {

GXPDFStreamImp::~GXPDFStreamImp()
{
    close();
}

void GXPDFStreamImp::close()
{
    {
        std::lock_guard lock(m_readMutex);
        // Only a direct stream owns m_readFd. Otherwise it is the descriptor inside the FILE,
        // which fclose closes below, and closing it here as well would close it twice.
        for (int fd : {m_direct ? m_readFd : -1, m_retiredFd}) {
            if (fd >= 0)
                ::close(fd);
        }
        m_readFd = m_retiredFd = -1;
    }
    if (m_file)
        std::fclose(m_file);
    m_file = nullptr;
    m_mode = -1;
    m_lastWasWrite = false;
    m_direct = false;
    m_directPos = 0;
}

bool GXPDFStreamImp::open(const QString &path, int mode)
{
    close();
    // "e": the descriptor is not inherited by programs we start.
    static const char *const modes[] = {"rbe", "abe", "a+be"};
    if (mode < 0 || mode > 2 || path.isEmpty()) {
        SetPdfLastError(Result::InvalidArgument);
        return false;
    }
    m_file = std::fopen(QFile::encodeName(path).constData(), modes[mode]);
    if (!m_file) {
        SetPdfLastError(Result::FileNotFound);
        return false;
    }
    m_mode = mode;
    // A write-only stream gets no read descriptor, so ReadAt answers 0 in mode 1.
    if (mode != 1)
        setReadDescriptor(fileno(m_file));
    return true;
}

bool GXPDFStreamImp::adopt(int descriptor)
{
    close();
    if (descriptor < 0) {
        SetPdfLastError(Result::InvalidArgument);
        return false;
    }
    // As open's mode 2: stdio sets the descriptor to append.
    m_file = ::fdopen(descriptor, "a+b");
    // fdopen leaves the descriptor open when it fails, and the caller has already given it up, so
    // it is closed here.
    if (!m_file) {
        ::close(descriptor);
        SetPdfLastError(Result::IO);
        return false;
    }
    m_mode = 2;
    setReadDescriptor(descriptor);
    return true;
}

bool GXPDFStreamImp::readAhead(int descriptor)
{
    close();
    if (descriptor < 0) {
        SetPdfLastError(Result::InvalidArgument);
        return false;
    }
    // There is no FILE from here on; mode 0 makes CanWrite answer false until adoptCopy sets mode
    // 2.
    m_direct = true;
    m_mode = 0;
    setReadDescriptor(descriptor);
    return true;
}

bool GXPDFStreamImp::adoptCopy(int descriptor)
{
    // Works once per readAhead: the first success sets mode 2, so a second call is refused and its
    // descriptor closed.
    if (!m_direct || m_mode != 0 || descriptor < 0) {
        if (descriptor >= 0)
            ::close(descriptor);
        SetPdfLastError(Result::InvalidArgument);
        return false;
    }
    // Writes append, as mode 2 asks.
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (flags < 0 || (!(flags & O_APPEND) && ::fcntl(descriptor, F_SETFL, flags | O_APPEND) != 0)) {
        ::close(descriptor);
        SetPdfLastError(Result::IO);
        return false;
    }
    std::lock_guard lock(m_readMutex);
    // Descriptor and mode change under one lock. A write that already sees mode 2 must take the
    // same lock in withDescriptor, and so gets the copy and not the file read ahead.
    const int earlier = std::exchange(m_readFd, descriptor);
    m_mode = 2;
    // A read in flight may still use the earlier descriptor: the last one
    // out closes it.
    if (m_readsInFlight == 0)
        ::close(earlier);
    else
        m_retiredFd = earlier;
    return true;
}

void GXPDFStreamImp::setReadDescriptor(int descriptor)
{
    std::lock_guard lock(m_readMutex);
    m_readFd = descriptor;
}

bool GXPDFStreamImp::CanRead()
{
    return (m_file || m_direct) && (m_mode == 0 || m_mode == 2);
}

bool GXPDFStreamImp::CanWrite()
{
    return (m_file || m_direct) && (m_mode == 1 || m_mode == 2);
}

bool GXPDFStreamImp::Flush()
{
    // Direct writes are not buffered.
    return m_direct || (m_file && std::fflush(m_file) == 0);
}

// Fetches the descriptor and counts itself in under the lock, runs use without the lock so that
// reads do not wait for each other, then counts itself out. With two reads running during a swap
// the count goes 2, 1, 0, and the second to finish closes the retired descriptor. The descriptor
// may be -1, which use must cope with.
template <class Use>
auto GXPDFStreamImp::withDescriptor(Use use)
{
    int fd;
    {
        std::lock_guard lock(m_readMutex);
        fd = m_readFd;
        ++m_readsInFlight;
    }
    const auto answer = use(fd);
    std::lock_guard lock(m_readMutex);
    if (--m_readsInFlight == 0 && m_retiredFd >= 0) {
        ::close(m_retiredFd);
        m_retiredFd = -1;
    }
    return answer;
}

int64_t GXPDFStreamImp::directLength()
{
    return withDescriptor([](int fd) {
        struct stat st {};
        return fd >= 0 && ::fstat(fd, &st) == 0 ? int64_t(st.st_size) : int64_t(-1);
    });
}

int64_t GXPDFStreamImp::GetLength()
{
    if (m_direct) {
        m_directPos = 0;
        return std::max<int64_t>(directLength(), 0);
    }
    if (!m_file)
        return 0;
    // A regular file's length is asked of the system once buffered writes
    // are out: seeking to the end would read its last block only to drop it.
    struct stat st {};
    // A failed flush or a file that is not regular goes on to measuring by seeking, which answers
    // 0 when the file cannot seek.
    if ((!m_lastWasWrite || std::fflush(m_file) == 0) && ::fstat(fileno(m_file), &st) == 0 && S_ISREG(st.st_mode)) {
        m_lastWasWrite = false;
        fseeko(m_file, 0, SEEK_SET);
        return int64_t(st.st_size);
    }
    m_lastWasWrite = false;
    if (fseeko(m_file, 0, SEEK_END) != 0)
        return 0;
    const int64_t length = ftello(m_file);
    fseeko(m_file, 0, SEEK_SET);
    return length < 0 ? 0 : length;
}

int64_t GXPDFStreamImp::SetLength(int64_t)
{
    return 0;
}

void GXPDFStreamImp::switchTo(bool writing)
{
    // Done only when the direction changes, so a run of reads or of writes costs no extra
    // positioning call.
    if (m_lastWasWrite != writing)
        fseeko(m_file, 0, SEEK_CUR);
    m_lastWasWrite = writing;
}

size_t GXPDFStreamImp::Read(void *buffer, size_t count)
{
    if (!CanRead() || !buffer || count == 0)
        return 0;
    if (m_direct) {
        // The position advances by what was really read, so after a short read it stands at the
        // first byte not yet delivered.
        const size_t n = ReadAt(m_directPos, buffer, count);
        m_directPos += int64_t(n);
        return n;
    }
    switchTo(false);
    return std::fread(buffer, 1, count, m_file);
}

size_t GXPDFStreamImp::ReadAt(int64_t offset, void *buffer, size_t count)
{
    if (!buffer || count == 0 || offset < 0)
        return 0;
    // Not CanRead(): another thread may be here while adoptCopy changes
    // descriptors.
    const ssize_t n = withDescriptor([&](int fd) {
        ssize_t got = -1;
        if (fd >= 0) {
            // A signal can interrupt the call before any data arrives, and then it is repeated.
            // Other errors end as 0 bytes, the same answer as the end of the file.
            do
                got = ::pread(fd, buffer, count, off_t(offset));
            while (got < 0 && errno == EINTR);
        }
        return got;
    });
    return n < 0 ? 0 : size_t(n);
}

int GXPDFStreamImp::Seek(int64_t offset, SeekDirectionEnum direction)
{
    int whence;
    switch (direction) {
    case SeekBegin: whence = SEEK_SET; break;
    case SeekCurrent: whence = SEEK_CUR; break;
    case SeekEnd: whence = SEEK_END; break;
    default: return -1;
    }
    if (m_direct) {
        // At position 100 in a file of 500 bytes, an offset of -30 gives 70 from the current
        // position and 470 from the end. A failed length query gives -1 and is refused below; a
        // target past the end is accepted.
        const int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? m_directPos : directLength();
        if (base < 0 || base + offset < 0)
            return -1;
        m_directPos = base + offset;
        return 0;
    }
    if (!m_file)
        return -1;
    if (fseeko(m_file, off_t(offset), whence) != 0)
        return -1;
    // The seek just made already separates a write from a read, so a following read needs no
    // further one in switchTo.
    m_lastWasWrite = false;
    return 0;
}

int64_t GXPDFStreamImp::Tell()
{
    if (m_direct)
        return m_directPos;
    return m_file ? int64_t(ftello(m_file)) : -1;
}

size_t GXPDFStreamImp::Write(const void *bytes, size_t count)
{
    if (!CanWrite() || !bytes || count == 0)
        return 0;
    if (m_direct) {
        // The copy's descriptor appends, as stdio's "a+" does; the position
        // moves to the end, as there.
        const ssize_t n = withDescriptor([&](int fd) {
            ssize_t put;
            do
                put = ::write(fd, bytes, count);
            while (put < 0 && errno == EINTR);
            return put;
        });
        // Taken from the file and not by adding n, because an appending write lands at the end
        // wherever the position was: 20 bytes written from position 10 of a 500 byte file leave it
        // at 520.
        const int64_t length = directLength();
        if (length >= 0)
            m_directPos = length;
        return n < 0 ? 0 : size_t(n);
    }
    switchTo(true);
    return std::fwrite(bytes, 1, count, m_file);
}

int GXPDFStreamImp::fileDescriptor()
{
    if (m_direct) {
        // adoptCopy may replace m_readFd on another thread.
        std::lock_guard lock(m_readMutex);
        return m_readFd;
    }
    return m_file ? fileno(m_file) : -1;
}

} // namespace nsVellum
