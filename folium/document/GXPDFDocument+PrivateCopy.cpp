#include "GXPDFDocument.h"

#include "GXPDFStream.h"

#include <cerrno>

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

} // namespace

// The private copy is scratch that the engine reads: it is not forced to disk
// and not renamed into place, but it must be whole, or the engine would meet
// a cut-short file and call it damaged. It is written through the copy's own
// descriptor (open for reading and writing, not for appending, which the
// kernel's copy refuses), at explicit offsets, before anything reads it.
bool GXPDFDocument::writePrivateCopy(GXPDFStream &source, int out)
{
    const int64_t length = source.getLength();
    if (out < 0 || length < 0)
        return false;
    bool failed = false;
    const int in = source.fileDescriptor();
    if (in < 0 || length == 0 || !kernelCopy(in, out, length, &failed)) {
        const QByteArray bytes = source.read(length);
        failed = bytes.size() != length || !writeAllAt(out, bytes.constData(), length, 0);
    }
    struct stat written {};
    failed = failed || ::fstat(out, &written) != 0 || written.st_size != length;
    return !failed;
}
