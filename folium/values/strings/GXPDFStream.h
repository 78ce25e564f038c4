#pragma once
// A file opened as an engine stream (the engine's own or one of ours).

#include <vellum/Ref.h>
#include <vellum/Stream.h>

#include <QByteArray>
#include <QString>

#include <memory>

class GXPDFStream {
public:
    // Adds a reference to the engine stream; destruction releases it.
    explicit GXPDFStream(nsVellum::IPDFStream *pdfObject);

    // A new stream on `path` in mode 0, 1 or 2; null when it cannot be opened.
    static std::shared_ptr<GXPDFStream> pdfObjectMode(const QString &path, int mode);
    // A stream in mode 2 over a file open for reading and writing, whose
    // descriptor it takes (closed on failure too).
    static std::shared_ptr<GXPDFStream> pdfObjectOnDescriptor(int descriptor);
    // A stream that reads the regular file of `source` (a file stream of
    // ours) until adoptCopy hands it a private copy of that file, then works
    // as pdfObjectOnDescriptor's; null when `source` has no such file.
    static std::shared_ptr<GXPDFStream> pdfObjectReadingAhead(GXPDFStream &source);
    // A stream over a copy of `data` in a fresh private temporary file,
    // positioned at the end of the data; null when no file can be made.
    static std::shared_ptr<GXPDFStream> pdfObject(const QByteArray &data);

    // Lent.
    nsVellum::IPDFStream *pdfObject() const { return m_stream.get(); }

    // The descriptor of a file stream of ours (-1 for other streams), for
    // copies the kernel makes without passing the bytes through us.
    int fileDescriptor() const;
    // See pdfObjectReadingAhead: takes the copy's descriptor (closed on
    // failure too); false when this stream does not read ahead. Safe on
    // another thread while the stream is read.
    bool adoptCopy(int descriptor);

    int64_t getLength();
    bool flush();
    int64_t tell();
    // Exactly the bytes read (empty at the end of the file).
    QByteArray read(qint64 count);
    // false on success, true on failure.
    bool seekWhere(int64_t offset, nsVellum::IPDFStream::SeekDirectionEnum where);
    // Writes the first `length` bytes of `data`; whether any were written.
    bool writeLength(const QByteArray &data, qint64 length);

private:
    nsVellum::Ref<nsVellum::IPDFStream> m_stream;
};
