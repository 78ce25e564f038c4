#pragma once
// Temporary files, page image files, the file stream and the opener of the
// recognised PDF.

#include <vellum/Document.h>
#include <vellum/Factory.h>
#include <vellum/Stream.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace nsGXPDF::nsOcr {

// UTF-32 to UTF-8; empty when the text is not valid.
std::string wstring_to_utf8string(const std::u32string &text);
// UTF-8 to UTF-32; empty when the text is not valid.
std::u32string str_convert(const std::string &text);

// The plug-in's own folder for its temporary files (0700), made on first
// use; empty when none can be made.
std::string privateFolder();
// A new empty file "utXXXXXX" (0600) in the private folder; false with an
// empty name when none can be made.
bool __GetTempFileName(std::u32string &name);
FILE *FileOpen(const std::u32string &path, const std::u32string &mode);

} // namespace nsGXPDF::nsOcr

// Writes the page image file: a 54-byte header and the samples as given
// (width * height * 4 bytes, rows top-down). Nothing without samples.
bool SaveImage(const uint8_t *samples, size_t byteCount, int32_t width, int32_t height, const std::u32string &path);

namespace nsVellum {

class CFileStream : public CPdfUnknown<IPDFStream> {
public:
    bool Initialize(const std::u32string &path, const std::u32string &mode);
    bool Close();

    bool CanRead() override { return true; }
    bool CanWrite() override { return m_canWrite; }
    bool Flush() override;
    int64_t GetLength() override;
    int64_t SetLength(int64_t length) override;
    size_t Read(void *buffer, size_t count) override;
    int Seek(int64_t offset, SeekDirectionEnum direction) override;
    int64_t Tell() override;
    size_t Write(const void *bytes, size_t count) override;

protected:
    ~CFileStream() override;

private:
    FILE *m_file = nullptr;
    bool m_canWrite = false;
};

// A new stream with count 1 and no file.
CFileStream *CreateFileStream();

} // namespace nsVellum

class COpenFile {
public:
    COpenFile() = default;
    ~COpenFile();
    COpenFile(const COpenFile &) = delete;
    COpenFile &operator=(const COpenFile &) = delete;

    // The engine's open status (1 opened); 0 when it could not try.
    int32_t OpenFile(const std::u32string &path, const char *password, int32_t flags);
    bool CloseFile();
    nsVellum::IPDFDocument *document() const { return m_document; }

private:
    nsVellum::IPDFFactory *m_factory = nullptr;
    nsVellum::CFileStream *m_stream = nullptr;
    nsVellum::IPDFDocument *m_document = nullptr;
};
