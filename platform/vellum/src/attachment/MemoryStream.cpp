/*
 * Moves bytes between callers' buffers and a string in memory through one shared position, which
 * may lie past the end: Read then answers 0 and Write grows the string.
 */
#include "attachment/MemoryStream.h"

#include <algorithm>
#include <cstring>

namespace nsVellum::engine {

size_t MemoryStream::Read(void *buffer, size_t count)
{
    if (!buffer || m_pos >= m_bytes.size())
        return 0;
    const size_t n = std::min(count, m_bytes.size() - m_pos);
    std::memcpy(buffer, m_bytes.data() + m_pos, n);
    m_pos += n;
    return n;
}

int MemoryStream::Seek(int64_t offset, SeekDirectionEnum direction)
{
    int64_t base = 0;
    switch (direction) {
    case SeekBegin: base = 0; break;
    case SeekCurrent: base = int64_t(m_pos); break;
    case SeekEnd: base = int64_t(m_bytes.size()); break;
    default: return -1;
    }
    const int64_t target = base + offset;
    if (target < 0)
        return -1;
    m_pos = size_t(target);
    return 0;
}

size_t MemoryStream::Write(const void *bytes, size_t count)
{
    if (!bytes)
        return 0;
    // After a seek past the end, the gap is filled with zero bytes.
    if (m_pos > m_bytes.size())
        m_bytes.resize(m_pos);
    // Overwrites what overlaps and appends the rest: 5 bytes written at position 8 of 10 replace 2
    // and leave 13.
    m_bytes.replace(m_pos, std::min(count, m_bytes.size() - m_pos), static_cast<const char *>(bytes), count);
    m_pos += count;
    return count;
}

bool readWholeStream(IPDFStream *stream, std::string &out)
{
    out.clear();
    if (!stream || !stream->CanRead())
        return false;
    const int64_t length = stream->GetLength();
    if (length < 0 || stream->Seek(0, IPDFStream::SeekBegin) != 0)
        return false;
    out.reserve(size_t(length));
    char chunk[65536];
    // The length only sizes the reservation; reading goes on until Read answers 0, whatever length
    // was claimed.
    for (;;) {
        const size_t n = stream->Read(chunk, sizeof chunk);
        if (n == 0)
            break;
        out.append(chunk, n);
    }
    return true;
}

} // namespace nsVellum::engine
