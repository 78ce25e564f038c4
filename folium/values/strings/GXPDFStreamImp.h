#pragma once
// A file as an engine stream, over stdio. Modes: 0 read an existing file;
// 1 write, created when missing, every write appended; 2 read and write,
// created when missing, every write appended.

#include <vellum/Stream.h>

#include <QString>

#include <atomic>
#include <cstdio>
#include <mutex>

namespace nsVellum {

class GXPDFStreamImp final : public CPdfUnknown<IPDFStream> {
public:
    GXPDFStreamImp() = default;

    // Closes any open file, then opens `path` in `mode`; false when that fails
    // or the mode is not 0, 1 or 2 (the stream then has no file).
    bool open(const QString &path, int mode);
    // Closes any open file, then takes over a descriptor open for reading
    // and writing, in mode 2 (writes append); false (and the descriptor
    // closed) when that fails.
    bool adopt(int descriptor);
    // Closes any open file, then reads the file of `descriptor` (taken
    // over) until adoptCopy: an engine can parse a file while its private
    // copy is still being written. Nothing is written meanwhile.
    bool readAhead(int descriptor);
    // Takes over the finished copy of the file read ahead, open for reading
    // and writing, at the same read position; from then on the stream works
    // in mode 2. Safe on another thread while the stream is being read: a
    // read in flight finishes on the earlier descriptor.
    bool adoptCopy(int descriptor);

    bool CanRead() override;
    bool CanWrite() override;
    bool Flush() override;
    // Leaves the position at 0.
    int64_t GetLength() override;
    int64_t SetLength(int64_t length) override;
    size_t Read(void *buffer, size_t count) override;
    int Seek(int64_t offset, SeekDirectionEnum direction) override;
    int64_t Tell() override;
    size_t Write(const void *bytes, size_t count) override;
    // The descriptor's positioned read: stdio's buffer and position stay
    // as they are.
    size_t ReadAt(int64_t offset, void *buffer, size_t count) override;

    // The open file's descriptor, -1 without one; for copies that bypass stdio.
    int fileDescriptor();

private:
    ~GXPDFStreamImp() override;
    void close();
    // stdio needs a positioning call between a write and a read on one file.
    void switchTo(bool writing);
    // Calls use(descriptor) with the descriptor reads use now, which stays
    // open meanwhile.
    template <class Use>
    auto withDescriptor(Use use);
    int64_t directLength();
    void setReadDescriptor(int descriptor);

    FILE *m_file = nullptr;
    std::atomic<int> m_mode{-1};
    bool m_lastWasWrite = false;
    // Without stdio (readAhead, adoptCopy): reads at a position of our own,
    // through m_readFd.
    bool m_direct = false;
    int64_t m_directPos = 0;
    // What ReadAt reads; other threads may call it during adoptCopy.
    std::mutex m_readMutex;
    int m_readFd = -1;
    int m_readsInFlight = 0;
    int m_retiredFd = -1; // replaced while read, closed by the last read out
};

} // namespace nsVellum
