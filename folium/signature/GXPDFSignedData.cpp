/*
 * Feeds the bytes a signature covers to OpenSSL through a BIO whose read callback calls back into
 * the object that made it. A refill takes up to 4 MiB of the current span, lays the patches over
 * it, and small reads are then served from that buffer. bio() and read() share one position that
 * only moves forward, so an object can be drained once. A failed file read is remembered and makes
 * later reads answer -1.
 */
#include "GXPDFSignedData.h"

#include <openssl/bio.h>

#include <algorithm>

namespace {

int signedDataRead(BIO *bio, char *to, size_t most, size_t *read)
{
    auto *data = static_cast<GXPDFSignedData *>(BIO_get_data(bio));
    // The request is capped at 1 GiB before it becomes a signed count. Both the end (0) and a
    // failure (-1) leave here as 0 with no bytes read.
    const qint64 n = data ? data->read(to, qint64(std::min<size_t>(most, size_t(1) << 30))) : -1;
    *read = n > 0 ? size_t(n) : 0;
    return n > 0 ? 1 : 0;
}

long signedDataCtrl(BIO *bio, int cmd, long, void *)
{
    auto *data = static_cast<GXPDFSignedData *>(BIO_get_data(bio));
    switch (cmd) {
    case BIO_CTRL_FLUSH:
        return 1;
    case BIO_CTRL_EOF:
        return data ? data->failed() : 1;
    default:
        return 0;
    }
}

int signedDataCreate(BIO *bio)
{
    BIO_set_init(bio, 1);
    return 1;
}

BIO_METHOD *signedDataMethod()
{
    static BIO_METHOD *const method = [] {
        BIO_METHOD *m = BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK, "signed file spans");
        if (m) {
            BIO_meth_set_read_ex(m, signedDataRead);
            BIO_meth_set_ctrl(m, signedDataCtrl);
            BIO_meth_set_create(m, signedDataCreate);
        }
        return m;
    }();
    return method;
}

} // namespace

GXPDFSignedData::GXPDFSignedData(QIODevice *file, QList<Span> spans, QList<Patch> patches)
    : m_file(file), m_spans(std::move(spans)), m_patches(std::move(patches))
{
}

GXPDFSignedData::~GXPDFSignedData() { BIO_free(m_bio); }

BIO *GXPDFSignedData::bio()
{
    if (!m_bio && signedDataMethod()) {
        m_bio = BIO_new(signedDataMethod());
        if (m_bio)
            BIO_set_data(m_bio, this);
    }
    return m_bio;
}

bool GXPDFSignedData::readPatched(QIODevice *file, qint64 at, char *to, qint64 length, const QList<Patch> &patches)
{
    if (!file->seek(at))
        return false;
    qint64 done = 0;
    while (done < length) {
        const qint64 n = file->read(to + done, length - done);
        if (n <= 0)
            return false;
        done += n;
    }
    for (const Patch &p : patches) {
        // Clips the patch to the block. For a block at 100 of length 50 and a 20-byte patch at
        // 140, from is 140 and until 150, so the patch's first 10 bytes land at offset 40; the
        // rest belongs to the next block.
        const qint64 from = std::max(at, p.at), until = std::min(at + length, p.at + qint64(p.bytes.size()));
        if (from < until)
            std::copy_n(p.bytes.constData() + (from - p.at), until - from, to + (from - at));
    }
    return true;
}

qint64 GXPDFSignedData::read(char *to, qint64 most)
{
    if (m_failed)
        return -1;
    if (most <= 0)
        return 0;
    if (m_bufferAt >= m_buffer.size()) {
        // OpenSSL asks for a kilobyte at a time: the file is read in large pieces.
        while (m_span < m_spans.size() && m_offset >= m_spans[m_span].length) {
            // Empty spans are stepped over as well, so the piece read below has at least one byte
            // and 0 is not answered before the spans are used up.
            ++m_span;
            m_offset = 0;
        }
        if (m_span >= m_spans.size())
            return 0;
        const Span &span = m_spans[m_span];
        const qint64 n = std::min<qint64>(qint64(4) << 20, span.length - m_offset);
        m_buffer.resize(n);
        m_bufferAt = 0;
        if (!readPatched(m_file, span.start + m_offset, m_buffer.data(), n, m_patches)) {
            m_failed = true;
            return -1;
        }
        m_offset += n;
    }
    const qint64 n = std::min(most, qint64(m_buffer.size()) - m_bufferAt);
    std::copy_n(m_buffer.constData() + m_bufferAt, n, to);
    m_bufferAt += n;
    return n;
}
