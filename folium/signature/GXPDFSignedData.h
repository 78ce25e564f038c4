#pragma once
// The bytes a signature covers, read span by span from the file as they are
// needed (a large file is never held twice), with replacement bytes laid over
// given places: the ByteRange text before it is in the file.

#include <openssl/types.h>

#include <QByteArray>
#include <QIODevice>
#include <QList>

class GXPDFSignedData {
public:
    struct Span {
        qint64 start = 0;
        qint64 length = 0;
    };
    struct Patch {
        qint64 at = 0;
        QByteArray bytes;
    };

    GXPDFSignedData(QIODevice *file, QList<Span> spans, QList<Patch> patches = {});
    ~GXPDFSignedData();
    GXPDFSignedData(const GXPDFSignedData &) = delete;
    GXPDFSignedData &operator=(const GXPDFSignedData &) = delete;

    // The next bytes of the spans (patched); 0 at the end, -1 when the file
    // could not be read.
    qint64 read(char *to, qint64 most);
    bool failed() const { return m_failed; }
    // A BIO reading this object (lent: dropped with it).
    BIO *bio();

    // Reads [at, at + length) of the file into `to` and lays the patches over
    // it; false when the file is shorter.
    static bool readPatched(QIODevice *file, qint64 at, char *to, qint64 length, const QList<Patch> &patches);

private:
    QIODevice *m_file;
    QList<Span> m_spans;
    QList<Patch> m_patches;
    int m_span = 0;
    qint64 m_offset = 0; // within the current span
    bool m_failed = false;
    QByteArray m_buffer;
    qint64 m_bufferAt = 0;
    BIO *m_bio = nullptr;
};
