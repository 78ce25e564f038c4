#include "OcrFiles.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <new>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nsGXPDF::nsOcr {

std::string wstring_to_utf8string(const std::u32string &text)
{
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) {
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            if (c >= 0xD800 && c < 0xE000)
                return {};
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x110000) {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            return {};
        }
    }
    return out;
}

std::u32string str_convert(const std::string &text)
{
    std::u32string out;
    for (size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + size_t(extra) >= text.size() + (extra == 0 ? 1 : 0))
            return {};
        char32_t c = extra == 0 ? b : char32_t(b & (0x3F >> extra));
        for (int k = 1; k <= extra; ++k) {
            const auto n = static_cast<unsigned char>(text[i + size_t(k)]);
            if ((n & 0xC0) != 0x80)
                return {};
            c = (c << 6) | (n & 0x3F);
        }
        out += c;
        i += size_t(extra) + 1;
    }
    return out;
}

namespace {
std::mutex g_folderMutex;
std::string g_folder;

// The folder goes with the plug-in; its files are each run's own and gone by then.
struct FolderRemover {
    ~FolderRemover()
    {
        if (!g_folder.empty())
            ::rmdir(g_folder.c_str());
    }
} g_folderRemover;
} // namespace

std::string privateFolder()
{
    std::lock_guard<std::mutex> guard(g_folderMutex);
    struct stat st{};
    if (!g_folder.empty() && ::lstat(g_folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return g_folder;
    const char *tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/textsight-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    // mkdtemp makes it 0700: no other user can plant names in it.
    g_folder = ::mkdtemp(buffer.data()) ? std::string(buffer.data()) : std::string();
    return g_folder;
}

bool __GetTempFileName(std::u32string &name)
{
    name.clear();
    const std::string folder = privateFolder();
    if (folder.empty())
        return false;
    std::string pattern = folder + "/utXXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const int fd = ::mkstemp(buffer.data());
    if (fd < 0)
        return false;
    ::fchmod(fd, 0600);
    ::close(fd);
    name = str_convert(buffer.data());
    return !name.empty();
}

FILE *FileOpen(const std::u32string &path, const std::u32string &mode)
{
    const std::string p = wstring_to_utf8string(path);
    const std::string m = wstring_to_utf8string(mode);
    if (p.empty() || m.empty())
        return nullptr;
    return std::fopen(p.c_str(), m.c_str());
}

} // namespace nsGXPDF::nsOcr

bool SaveImage(const uint8_t *samples, size_t byteCount, int32_t width, int32_t height, const std::u32string &path)
{
    if (!samples)
        return false;
    FILE *file = nsGXPDF::nsOcr::FileOpen(path, U"wb");
    if (!file)
        return false;
    unsigned char header[54] = {};
    auto put16 = [&](int at, uint32_t v) {
        header[at] = uint8_t(v);
        header[at + 1] = uint8_t(v >> 8);
    };
    auto put32 = [&](int at, uint32_t v) {
        put16(at, v & 0xFFFF);
        put16(at + 2, v >> 16);
    };
    header[0] = 'B';
    header[1] = 'M';
    put32(2, uint32_t(byteCount + 54));
    put32(10, 54);
    put32(14, 40);
    put32(18, uint32_t(width));
    put32(22, uint32_t(-height)); // rows stored top to bottom
    put16(26, 1);
    put16(28, 32);
    bool ok = std::fwrite(header, 1, sizeof header, file) == sizeof header &&
              std::fwrite(samples, 1, byteCount, file) == byteCount;
    ok = std::fclose(file) == 0 && ok;
    return ok;
}

namespace nsVellum {

CFileStream *CreateFileStream() { return new (std::nothrow) CFileStream; }

CFileStream::~CFileStream() { Close(); }

bool CFileStream::Initialize(const std::u32string &path, const std::u32string &mode)
{
    if (m_file)
        return false;
    m_file = nsGXPDF::nsOcr::FileOpen(path, mode);
    m_canWrite = mode.find_first_of(U"w+a") != std::u32string::npos;
    return m_file != nullptr;
}

bool CFileStream::Close()
{
    if (!m_file)
        return false;
    const bool ok = std::fclose(m_file) == 0;
    m_file = nullptr;
    return ok;
}

bool CFileStream::Flush() { return m_file && std::fflush(m_file) == 0; }

int64_t CFileStream::GetLength()
{
    if (!m_file)
        return -1;
    if (::fseeko(m_file, 0, SEEK_END) != 0)
        return -1;
    const int64_t length = ::ftello(m_file);
    // The engine's streams answer their length with the position at the start.
    ::fseeko(m_file, 0, SEEK_SET);
    return length;
}

int64_t CFileStream::SetLength(int64_t length)
{
    if (!m_file || length < 0)
        return 0;
    std::fflush(m_file);
    return ::ftruncate(::fileno(m_file), length) == 0 ? 1 : 0;
}

size_t CFileStream::Read(void *buffer, size_t count) { return m_file ? std::fread(buffer, 1, count, m_file) : 0; }

size_t CFileStream::Write(const void *bytes, size_t count)
{
    return m_file ? std::fwrite(bytes, 1, count, m_file) : 0;
}

int CFileStream::Seek(int64_t offset, SeekDirectionEnum direction)
{
    if (!m_file)
        return -1;
    const int whence = direction == SeekCurrent ? SEEK_CUR : direction == SeekEnd ? SEEK_END : SEEK_SET;
    return ::fseeko(m_file, offset, whence) == 0 ? 0 : -1;
}

int64_t CFileStream::Tell() { return m_file ? int64_t(::ftello(m_file)) : -1; }

} // namespace nsVellum

COpenFile::~COpenFile()
{
    if (m_document)
        m_document->Release();
    if (m_stream)
        m_stream->Release();
    if (m_factory)
        m_factory->Release();
}

int32_t COpenFile::OpenFile(const std::u32string &path, const char *password, int32_t)
{
    try {
        if (m_factory)
            m_factory->Release();
        m_factory = CreateFactory();
        if (!m_factory)
            return 0;
        if (m_document)
            m_document->Release();
        m_document = m_factory->CreateDocument();
        if (!m_document)
            return 0;
        if (m_stream)
            m_stream->Release();
        m_stream = nsVellum::CreateFileStream();
        if (!m_stream || !m_stream->Initialize(path, U"r+b"))
            return 0;
        const char *pw = password ? password : "";
        return m_document->Open(m_stream, pw, std::strlen(pw));
    } catch (...) {
        return 0;
    }
}

bool COpenFile::CloseFile()
{
    if (!m_document || !m_document->Close())
        return false;
    if (m_stream)
        m_stream->Close();
    return true;
}
