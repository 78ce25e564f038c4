/*
 * Tests run whole documents through the engine without touching the disk. Object texts become a
 * complete file in a string, the string is wrapped in a stream and opened, and a page can then be
 * taken from the document. Saving goes the other way, into a fresh stream whose bytes come back as
 * a string that can be opened again. Failures along this path show as an empty reference or an
 * empty string, so callers check the result before using it.
 */
#pragma once
// Helpers of the rendering, merge, FDF and optimiser tests: in-memory
// streams, small PDFs built from object texts, documents opened through the
// engine.

#include "vellum/DocPage.h"
#include "vellum/DocPages.h"
#include "vellum/Document.h"
#include "vellum/Factory.h"
#include "vellum/Ref.h"
#include "vellum/Stream.h"
#include "vellum/Strings.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace rendertest {

using namespace nsVellum;

class MemoryStream final : public CPdfUnknown<IPDFStream> {
public:
    // `atOffsets`: reads at offsets beside another thread's reads, as a
    // file does (its bytes are not written meanwhile).
    explicit MemoryStream(std::string bytes = {}, bool atOffsets = false)
        : m_bytes(std::move(bytes)), m_atOffsets(atOffsets)
    {
    }
    bool CanRead() override { return true; }
    bool CanWrite() override { return true; }
    bool Flush() override { return true; }
    int64_t GetLength() override
    {
        // Asking for the length also moves the position to the start, so code that wants to go on
        // from elsewhere must seek after this call.
        m_pos = 0;
        return int64_t(m_bytes.size());
    }
    int64_t SetLength(int64_t) override { return 0; }
    size_t Read(void *buffer, size_t count) override
    {
        // A position at or past the end gives 0 bytes. The test comes first because the unsigned
        // subtraction would wrap for a position beyond the end.
        const size_t n = m_pos >= m_bytes.size() ? 0 : std::min(count, m_bytes.size() - m_pos);
        std::memcpy(buffer, m_bytes.data() + m_pos, n);
        m_pos += n;
        return n;
    }
    int Seek(int64_t offset, SeekDirectionEnum direction) override
    {
        const int64_t base = direction == SeekBegin ? 0 : direction == SeekCurrent ? int64_t(m_pos) : int64_t(m_bytes.size());
        // A refused seek leaves the position as it was. Seeking beyond the end is allowed: Read
        // then gives nothing and Write fills the gap.
        if (base + offset < 0 || direction > SeekEnd)
            return -1;
        m_pos = size_t(base + offset);
        return 0;
    }
    int64_t Tell() override { return int64_t(m_pos); }
    size_t Write(const void *bytes, size_t count) override
    {
        // After a seek beyond the end the gap is filled with zero bytes, since replace() throws
        // for a start past the string's size.
        if (m_pos > m_bytes.size())
            m_bytes.resize(m_pos);
        // Overwrites what is there and appends the rest: with 10 bytes held and the position at 8,
        // writing 5 replaces 2 and leaves 13.
        m_bytes.replace(m_pos, std::min(count, m_bytes.size() - m_pos), static_cast<const char *>(bytes), count);
        m_pos += count;
        return count;
    }
    size_t ReadAt(int64_t offset, void *buffer, size_t count) override
    {
        // A stream made without `atOffsets` answers 0 for every offset. m_pos is neither read nor
        // moved here, which is what lets this run beside Read on another thread.
        if (!m_atOffsets || offset < 0 || size_t(offset) >= m_bytes.size())
            return 0;
        if (count > 1 && m_slowReads.count() > 0)
            std::this_thread::sleep_for(m_slowReads);
        const size_t n = std::min(count, m_bytes.size() - size_t(offset));
        std::memcpy(buffer, m_bytes.data() + offset, n);
        // Counts the bytes handed out, not those asked for. The counter is atomic because several
        // threads may read at once.
        m_readAtBytes += int64_t(n);
        return n;
    }
    const std::string &bytes() const { return m_bytes; }
    // Reads at offsets of more than a byte take this long each, as a slow disk's.
    void setSlowReads(std::chrono::milliseconds wait) { m_slowReads = wait; }
    int64_t readAtBytes() const { return m_readAtBytes.load(); }

private:
    std::string m_bytes;
    const bool m_atOffsets;
    size_t m_pos = 0;
    // A plain value that ReadAt reads without a lock, so it is to be set before other threads
    // start reading.
    std::chrono::milliseconds m_slowReads{0};
    std::atomic<int64_t> m_readAtBytes{0};
};

class WideText final : public CPdfUnknown<IPDFWideString> {
public:
    explicit WideText(const std::u32string &text) : m_text(text) {}
    // The buffer belongs to this object and is valid only while it lives; the length counts code
    // points, not bytes.
    const uint32_t *GetBuffer() override { return reinterpret_cast<const uint32_t *>(m_text.data()); }
    size_t GetLength() override { return m_text.size(); }

private:
    std::u32string m_text;
};

class ByteText final : public CPdfUnknown<IPDFByteString> {
public:
    explicit ByteText(std::string text) : m_text(std::move(text)) {}
    const char *GetBuffer() override { return m_text.c_str(); }
    size_t GetLength() override { return m_text.size(); }

private:
    std::string m_text;
};

// A PDF of the given objects (numbered from 1, bodies without "obj"), with
// a correct cross-reference table; object 1 is the catalog.
// trailerExtra: more of the trailer's dictionary (an /Encrypt, an /ID).
inline std::string buildPdf(const std::vector<std::string> &objects, const std::string &trailerExtra = {})
{
    std::ostringstream out;
    out << "%PDF-1.7\n%\xe2\xe3\xcf\xd3\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        // The offset is taken just before the object's number is written. The header is 15 bytes
        // long, so object 1 starts at 15 and its entry below reads "0000000015 00000 n".
        offsets.push_back(size_t(out.tellp()));
        out << (i + 1) << " 0 obj\n" << objects[i] << "\nendobj\n";
    }
    const size_t xref = size_t(out.tellp());
    // The count is one more than the objects because entry 0, the head of the free list, is part
    // of the table.
    out << "xref\n0 " << objects.size() + 1 << "\n0000000000 65535 f \n";
    for (size_t off : offsets) {
        char line[24];
        // An entry must be exactly 20 bytes, the space before the line end included, since readers
        // find entry n by multiplying.
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", off);
        out << line;
    }
    out << "trailer\n<</Size " << objects.size() + 1 << " /Root 1 0 R" << (trailerExtra.empty() ? "" : " ")
        << trailerExtra << ">>\nstartxref\n" << xref << "\n%%EOF\n";
    return out.str();
}

// A stream object body holding the given data.
inline std::string streamObject(const std::string &dict, const std::string &data)
{
    // /Length counts the data alone; the line end before "endstream" is not part of it.
    return "<<" + dict + " /Length " + std::to_string(data.size()) + ">>\nstream\n" + data + "\nendstream";
}

inline Ref<IPDFFactory> factory() { return Ref<IPDFFactory>::adopt(CreateFactory()); }

inline Ref<IPDFDocument> openDocument(const std::string &bytes, bool atOffsets = false)
{
    auto doc = Ref<IPDFDocument>::adopt(factory()->CreateDocument());
    auto stream = Ref<MemoryStream>::adopt(new MemoryStream(bytes, atOffsets));
    if (!doc || doc->Open(stream.get(), nullptr, 0) != IPDFDocument::Opened)
        return {};
    return doc;
}

inline Ref<IPDFDocPage> pageOf(IPDFDocument *doc, int index)
{
    auto pages = Ref<IPDFDocPages>::adopt(doc->GetDocPages());
    return pages ? Ref<IPDFDocPage>::adopt(pages->GetPage(index)) : Ref<IPDFDocPage>();
}

inline std::string saveToMemory(IPDFDocument *doc)
{
    auto out = Ref<MemoryStream>::adopt(new MemoryStream);
    if (!doc->SaveAs(out.get(), nullptr, nullptr))
        return {};
    // The whole string is returned, wherever the position stood after saving.
    return out->bytes();
}

inline void writeFile(const std::string &path, const std::string &bytes)
{
    // Binary mode keeps line ends as they are, and the temporary stream closes at the end of the
    // statement, so the file can be opened on return.
    std::ofstream(path, std::ios::binary) << bytes;
}

} // namespace rendertest
