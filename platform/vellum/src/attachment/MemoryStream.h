#pragma once
// A readable and writable stream over bytes in memory.

#include "vellum/Stream.h"

#include <string>

namespace nsVellum::engine {

class MemoryStream final : public CPdfUnknown<IPDFStream> {
public:
    explicit MemoryStream(std::string bytes) : m_bytes(std::move(bytes)) {}

    bool CanRead() override { return true; }
    bool CanWrite() override { return true; }
    bool Flush() override { return true; }
    int64_t GetLength() override
    {
        m_pos = 0;
        return int64_t(m_bytes.size());
    }
    int64_t SetLength(int64_t) override { return 0; }
    size_t Read(void *buffer, size_t count) override;
    int Seek(int64_t offset, SeekDirectionEnum direction) override;
    int64_t Tell() override { return int64_t(m_pos); }
    size_t Write(const void *bytes, size_t count) override;

private:
    ~MemoryStream() override = default;
    std::string m_bytes;
    size_t m_pos = 0;
};

// Everything a stream holds, read from its start; false when it cannot be read.
bool readWholeStream(IPDFStream *stream, std::string &out);

} // namespace nsVellum::engine
