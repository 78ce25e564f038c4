#pragma once
// A file as an engine stream, over stdio. Modes: 0 read an existing file;
// 1 write, created when missing, every write appended; 2 read and write,
// created when missing, every write appended.

#include <vellum/Stream.h>

#include <QString>

#include <cstdio>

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
    int fileDescriptor() const;

private:
    ~GXPDFStreamImp() override;
    void close();
    // stdio needs a positioning call between a write and a read on one file.
    void switchTo(bool writing);

    FILE *m_file = nullptr;
    int m_mode = -1;
    bool m_lastWasWrite = false;
};

} // namespace nsVellum
