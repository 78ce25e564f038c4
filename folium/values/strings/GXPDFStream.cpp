/*
 * Wraps an engine stream for the model and forwards reading, writing and positioning to it, with
 * fixed answers when there is none. The factories first create a GXPDFStreamImp, give it a file or
 * descriptor, and wrap it only once that has worked. The calls that need a real file,
 * fileDescriptor and adoptCopy, use a dynamic_cast to find out whether the stream is a
 * GXPDFStreamImp.
 */
#include "GXPDFStream.h"

#include "common/GXPDFCommon.h"
#include "GXPDFStreamImp.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace nsVellum;

GXPDFStream::GXPDFStream(IPDFStream *pdfObject)
    : m_stream(Ref<IPDFStream>::retain(pdfObject))
{
}

std::shared_ptr<GXPDFStream> GXPDFStream::pdfObjectMode(const QString &path, int mode)
{
    auto imp = Ref<GXPDFStreamImp>::adopt(new GXPDFStreamImp);
    if (!imp->open(path, mode))
        return nullptr;
    return std::make_shared<GXPDFStream>(imp.get());
}

std::shared_ptr<GXPDFStream> GXPDFStream::pdfObjectOnDescriptor(int descriptor)
{
    auto imp = Ref<GXPDFStreamImp>::adopt(new GXPDFStreamImp);
    if (!imp->adopt(descriptor))
        return nullptr;
    return std::make_shared<GXPDFStream>(imp.get());
}

// Asking a file stream of ours for its length also moves it to position 0, so the source does not
// keep its position across this call.
std::shared_ptr<GXPDFStream> GXPDFStream::pdfObjectReadingAhead(GXPDFStream &source)
{
    // The length first: it writes out what the source still buffers.
    const int64_t length = source.getLength();
    const int from = source.fileDescriptor();
    struct stat st {};
    // Only a regular file whose size equals the length just reported is accepted; a stream without
    // a descriptor gives null.
    if (from < 0 || ::fstat(from, &st) != 0 || !S_ISREG(st.st_mode) || int64_t(st.st_size) != length)
        return nullptr;
    // A descriptor of its own: the caller may close its stream meanwhile.
    const int descriptor = ::fcntl(from, F_DUPFD_CLOEXEC, 0);
    if (descriptor < 0)
        return nullptr;
    auto imp = Ref<GXPDFStreamImp>::adopt(new GXPDFStreamImp);
    if (!imp->readAhead(descriptor))
        return nullptr;
    return std::make_shared<GXPDFStream>(imp.get());
}

bool GXPDFStream::adoptCopy(int descriptor)
{
    auto *file = dynamic_cast<GXPDFStreamImp *>(m_stream.get());
    if (!file) {
        if (descriptor >= 0)
            ::close(descriptor);
        return false;
    }
    return file->adoptCopy(descriptor);
}

std::shared_ptr<GXPDFStream> GXPDFStream::pdfObject(const QByteArray &data)
{
    // A fresh, empty, private file: the name ends in a dot (no extension).
    const QString path = GXPDFCommon::tempFilePath(QString());
    if (path.isNull()) {
        SetPdfLastError(Result::IO);
        return nullptr;
    }
    auto stream = pdfObjectMode(path, 2);
    if (!stream) {
        QFile::remove(path);
        return nullptr;
    }
    stream->seekWhere(0, IPDFStream::SeekBegin);
    // A short write counts as failure; empty data skips the write and gives an empty stream.
    if (!data.isEmpty() && stream->m_stream->Write(data.constData(), size_t(data.size())) != size_t(data.size())) {
        stream.reset();
        QFile::remove(path);
        SetPdfLastError(Result::IO);
        return nullptr;
    }
    return stream;
}

int GXPDFStream::fileDescriptor() const
{
    auto *file = dynamic_cast<GXPDFStreamImp *>(m_stream.get());
    return file ? file->fileDescriptor() : -1;
}

int64_t GXPDFStream::getLength()
{
    return m_stream ? m_stream->GetLength() : 0;
}

bool GXPDFStream::flush()
{
    return m_stream && m_stream->Flush();
}

int64_t GXPDFStream::tell()
{
    return m_stream ? m_stream->Tell() : -1;
}

QByteArray GXPDFStream::read(qint64 count)
{
    if (!m_stream || count <= 0)
        return QByteArray();
    QByteArray bytes(count, Qt::Uninitialized);
    const size_t got = m_stream->Read(bytes.data(), size_t(count));
    // Asking for 100 bytes with 30 left gives an array of 30. The reported count is bounded by the
    // request before it is converted to a signed size.
    bytes.truncate(qsizetype(qMin<size_t>(got, size_t(count))));
    return bytes;
}

bool GXPDFStream::seekWhere(int64_t offset, IPDFStream::SeekDirectionEnum where)
{
    // Seek answers 0 on success, so any other answer becomes true, which here means failure.
    return !m_stream || m_stream->Seek(offset, where) != 0;
}

bool GXPDFStream::writeLength(const QByteArray &data, qint64 length)
{
    if (!m_stream || length <= 0)
        return false;
    // The length may exceed the data: 20 asked of 12 bytes writes 12. A partial write still
    // answers true.
    const size_t count = size_t(qMin<qint64>(length, data.size()));
    return count > 0 && m_stream->Write(data.constData(), count) > 0;
}
