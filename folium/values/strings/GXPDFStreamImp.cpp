#include "GXPDFStreamImp.h"

#include <QFile>

#include <cerrno>
#include <cstdio>

#include <sys/stat.h>
#include <unistd.h>

namespace nsVellum {

GXPDFStreamImp::~GXPDFStreamImp()
{
    close();
}

void GXPDFStreamImp::close()
{
    if (m_file)
        std::fclose(m_file);
    m_file = nullptr;
    m_mode = -1;
    m_lastWasWrite = false;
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
    if (!m_file) {
        ::close(descriptor);
        SetPdfLastError(Result::IO);
        return false;
    }
    m_mode = 2;
    return true;
}

bool GXPDFStreamImp::CanRead()
{
    return m_file && (m_mode == 0 || m_mode == 2);
}

bool GXPDFStreamImp::CanWrite()
{
    return m_file && (m_mode == 1 || m_mode == 2);
}

bool GXPDFStreamImp::Flush()
{
    return m_file && std::fflush(m_file) == 0;
}

int64_t GXPDFStreamImp::GetLength()
{
    if (!m_file)
        return 0;
    // A regular file's length is asked of the system once buffered writes
    // are out: seeking to the end would read its last block only to drop it.
    struct stat st {};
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
    if (m_lastWasWrite != writing)
        fseeko(m_file, 0, SEEK_CUR);
    m_lastWasWrite = writing;
}

size_t GXPDFStreamImp::Read(void *buffer, size_t count)
{
    if (!CanRead() || !buffer || count == 0)
        return 0;
    switchTo(false);
    return std::fread(buffer, 1, count, m_file);
}

size_t GXPDFStreamImp::ReadAt(int64_t offset, void *buffer, size_t count)
{
    if (!CanRead() || !buffer || count == 0 || offset < 0)
        return 0;
    for (;;) {
        const ssize_t n = ::pread(fileno(m_file), buffer, count, off_t(offset));
        if (n < 0 && errno == EINTR)
            continue;
        return n < 0 ? 0 : size_t(n);
    }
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
    if (!m_file)
        return -1;
    if (fseeko(m_file, off_t(offset), whence) != 0)
        return -1;
    m_lastWasWrite = false;
    return 0;
}

int64_t GXPDFStreamImp::Tell()
{
    return m_file ? int64_t(ftello(m_file)) : -1;
}

size_t GXPDFStreamImp::Write(const void *bytes, size_t count)
{
    if (!CanWrite() || !bytes || count == 0)
        return 0;
    switchTo(true);
    return std::fwrite(bytes, 1, count, m_file);
}

int GXPDFStreamImp::fileDescriptor() const
{
    return m_file ? fileno(m_file) : -1;
}

} // namespace nsVellum
