#pragma once

#include "Unknown.h"

#include <cstddef>
#include <cstdint>

namespace nsVellum {

class IPDFStream : public IPDFUnknown {
public:
    enum SeekDirectionEnum { SeekBegin = 0, SeekCurrent = 1, SeekEnd = 2 };

    virtual bool CanRead() = 0;
    virtual bool CanWrite() = 0;
    virtual bool Flush() = 0;
    // Length of the stream; leaves the position at 0.
    virtual int64_t GetLength() = 0;
    virtual int64_t SetLength(int64_t length) = 0;
    virtual size_t Read(void *buffer, size_t count) = 0;
    // 0 on success, -1 on failure.
    virtual int Seek(int64_t offset, SeekDirectionEnum direction) = 0;
    virtual int64_t Tell() = 0;
    virtual size_t Write(const void *bytes, size_t count) = 0;
    // Reads at `offset` without moving the position, safely while another
    // thread reads and seeks; 0 when the stream cannot. Bytes written and
    // not yet flushed need not be seen.
    virtual size_t ReadAt(int64_t offset, void *buffer, size_t count)
    {
        (void)offset;
        (void)buffer;
        (void)count;
        return 0;
    }
};

} // namespace nsVellum
