/*
 * Gives the document tests their input, their streams and their outside checks. The builders turn
 * object bodies into small PDFs, openFile and saveFile connect a document to a file through
 * FileStream, and pageText reads a result back with pdftotext. The other classes stand in for
 * objects the engine expects from its caller: a stream that runs full, a progress receiver and two
 * kinds of string. Failures come back as values such as a null Ref, -1, false or a marker text, so
 * callers have to check them.
 */
#pragma once
// Helpers of the document tests: a file stream, tiny PDFs written by the
// tests, and outside tools that check what the engine wrote.

#include "testsupport/PdfBuilder.h"
#include "testsupport/TestSupport.h"

#include "vellum/AcroForm.h"
#include "vellum/DocInformation.h"
#include "vellum/DocPage.h"
#include "vellum/DocPages.h"
#include "vellum/DocSecurity.h"
#include "vellum/Document.h"
#include "vellum/Factory.h"
#include "vellum/Ref.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace doctest {

using namespace nsVellum;

// An IPDFStream over a file; mode "rb" (read), "w+b" (new file) or "r+b".
class FileStream final : public CPdfUnknown<IPDFStream> {
public:
    // Returns a null Ref if the file cannot be opened. "w+b" empties an existing file at once.
    static Ref<IPDFStream> open(const QString &path, const char *mode)
    {
        FILE *f = std::fopen(QFile::encodeName(path).constData(), mode);
        if (!f)
            return {};
        // Writable unless the mode starts with 'r' and has no '+' right behind it: "rb" gives
        // false, "w+b" and "r+b" give true. The '+' has to be the second character.
        return Ref<IPDFStream>::adopt(new FileStream(f, mode[0] != 'r' || mode[1] == '+'));
    }

    bool CanRead() override { return true; }
    bool CanWrite() override { return m_writable; }
    bool Flush() override { return std::fflush(m_file) == 0; }
    // Measures by seeking to the end, and leaves the position at the start rather than where it
    // was. A caller in the middle of the file has to Seek again.
    int64_t GetLength() override
    {
        std::fseek(m_file, 0, SEEK_END);
        const int64_t n = std::ftell(m_file);
        std::fseek(m_file, 0, SEEK_SET);
        return n;
    }
    int64_t SetLength(int64_t length) override
    {
        // ftruncate works below the C buffer, so pending bytes must go out first; flushed later,
        // they could land behind the cut.
        std::fflush(m_file);
        return ftruncate(fileno(m_file), length) == 0 ? length : -1;
    }
    size_t Read(void *buffer, size_t count) override { return std::fread(buffer, 1, count, m_file); }
    // Besides moving, this is what allows switching between Write and Read, as a C stream open for
    // both needs a seek or flush in between.
    int Seek(int64_t offset, SeekDirectionEnum direction) override
    {
        const int whence = direction == SeekBegin ? SEEK_SET : direction == SeekCurrent ? SEEK_CUR : SEEK_END;
        return std::fseek(m_file, offset, whence) == 0 ? 0 : -1;
    }
    int64_t Tell() override { return std::ftell(m_file); }
    size_t Write(const void *bytes, size_t count) override
    {
        return m_writable ? std::fwrite(bytes, 1, count, m_file) : 0;
    }

private:
    FileStream(FILE *f, bool writable) : m_file(f), m_writable(writable) {}
    // Closing writes out what is still buffered, so the file is complete only once the last
    // reference is gone. The private destructor keeps these objects off the stack.
    ~FileStream() override { std::fclose(m_file); }
    FILE *m_file;
    bool m_writable;
};

// A write stream that accepts `limit` bytes and then fails every write.
class FailingStream final : public CPdfUnknown<IPDFStream> {
public:
    explicit FailingStream(size_t limit) : m_limit(limit) {}
    bool CanRead() override { return false; }
    bool CanWrite() override { return true; }
    bool Flush() override { return true; }
    int64_t GetLength() override { return int64_t(m_written); }
    int64_t SetLength(int64_t) override { return -1; }
    size_t Read(void *, size_t) override { return 0; }
    // Claims success without moving, and Tell goes on giving the number of bytes accepted, so only
    // output written straight through makes sense here.
    int Seek(int64_t, SeekDirectionEnum) override { return 0; }
    int64_t Tell() override { return int64_t(m_written); }
    size_t Write(const void *, size_t count) override
    {
        // A write is taken whole or not at all. With a limit of 10 and 8 bytes written, 3 more are
        // refused and the count stays 8, so a later write of 2 would still fit.
        if (m_written + count > m_limit)
            return 0;
        m_written += count;
        return count;
    }

private:
    size_t m_limit;
    size_t m_written = 0;
};

// Records what the engine reports.
class RecordingProgress final : public CPdfUnknown<IPDFProgress> {
public:
    bool NeedToPauseNow() override
    {
        ++polls;
        // Asks for a pause once, to see the engine wait and go on.
        return pauseOnce.exchange(false);
    }
    void SetRange(float minimum, float maximum) override { ranges.push_back({minimum, maximum}); }
    void SetPos(float position) override { positions.push_back(position); }

    std::vector<std::pair<float, float>> ranges;
    std::vector<float> positions;
    // exchange(false) reads and clears the flag in one step, so a request is answered with true
    // once, even if it is set from another thread.
    std::atomic<bool> pauseOnce{false};
    int polls = 0;
};

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // True only if all the bytes were accepted; a partial write counts as failure.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// A file that cannot be opened and an empty file both give an empty array.
inline QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Builds a PDF from object bodies (object i+1 is objects[i]) with a correct
// cross-reference table; object 1 must be the catalog.
inline QByteArray buildPdf(const QList<QByteArray> &objects, const QByteArray &trailerExtra = {},
                           const QByteArray &version = "1.4")
{
    // The second line is a comment with four bytes above 127, the customary sign that a PDF holds
    // binary data.
    return qwtest::pdfFromObjects(objects, "%PDF-" + version + "\n%\xE2\xE3\xCF\xD3\n", trailerExtra + " ");
}

// Length counts the data alone, not the line break before endstream. Empty data gives /Length 0,
// and the text "BT /F1 24 Tf 72 700 Td (Page 1) Tj ET" gives 37.
inline QByteArray streamObject(const QByteArray &dict, const QByteArray &data)
{
    return "<< " + dict + " /Length " + QByteArray::number(data.size()) + " >>\nstream\n" + data +
           "\nendstream";
}

// A PDF of `pages` Letter pages; page n shows "Page n" in Helvetica.
inline QByteArray numberedPdf(int pages)
{
    QList<QByteArray> objects;
    QByteArray kids;
    // Counting pages from 0, page i is object 4 + 2i and its contents 5 + 2i, after the three
    // fixed objects. Two pages give "4 0 R 6 0 R ". The second loop must add page and stream in
    // that order to match.
    for (int i = 0; i < pages; ++i)
        kids += QByteArray::number(4 + 2 * i) + " 0 R ";
    objects << "<< /Type /Catalog /Pages 2 0 R >>";
    objects << "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages) + " >>";
    objects << "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";
    for (int i = 0; i < pages; ++i) {
        objects << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 R >> >> "
                   "/Contents " +
                       QByteArray::number(5 + 2 * i) + " 0 R >>";
        objects << streamObject("", "BT /F1 24 Tf 72 700 Td (Page " + QByteArray::number(i + 1) + ") Tj ET");
    }
    return buildPdf(objects);
}

// Text of one page (1-based) through an outside tool, trimmed.
inline QString pageText(const QString &path, int page, const QString &password = {})
{
    QStringList args{"-f", QString::number(page), "-l", QString::number(page)};
    if (!password.isEmpty())
        args << "-upw" << password;
    // The "-" sends the text to standard output instead of a file.
    args << path << "-";
    QByteArray out;
    // A marker instead of an empty string, so that a failed run cannot pass for a page without
    // text.
    if (qwtest::runTool("pdftotext", args, &out) != 0)
        return QStringLiteral("<pdftotext failed>");
    // pdftotext ends a page with a form feed, which trimmed() removes along with the line breaks.
    return QString::fromUtf8(out).trimmed();
}

// Runs the tool once per page and passes no password, so a file that needs one gives the failure
// marker for each page.
inline QStringList allPageTexts(const QString &path, int pages)
{
    QStringList texts;
    for (int i = 1; i <= pages; ++i)
        texts << pageText(path, i);
    return texts;
}

// The factory is released on return, while the document is handed on. A null Ref means that no
// factory or no document could be made.
inline Ref<IPDFDocument> newDocument()
{
    auto factory = Ref<IPDFFactory>::adopt(CreateFactory());
    return factory ? Ref<IPDFDocument>::adopt(factory->CreateDocument()) : Ref<IPDFDocument>();
}

// Opens a file with a UTF-8 password; answers the status and the document.
inline int32_t openFile(const QString &path, const std::string &password, Ref<IPDFDocument> *doc)
{
    *doc = newDocument();
    auto stream = FileStream::open(path, "rb");
    if (!*doc || !stream)
        return -1;
    // The password goes with its length, so an empty one arrives as length 0. Whatever the status,
    // *doc already holds the new document, and it is usable only if that status is Opened.
    return (*doc)->Open(stream.get(), password.data(), password.size());
}

// Empties the target before saving, so the path must not be the file the document was opened from.
// A null security keeps the document's own encryption.
inline bool saveFile(IPDFDocument *doc, const QString &path, IPDFDocSecurity *security = nullptr,
                     IPDFProgress *progress = nullptr)
{
    auto stream = FileStream::open(path, "w+b");
    return stream && doc->SaveAs(stream.get(), security, progress);
}

class TestWideString final : public CPdfUnknown<IPDFWideString> {
public:
    explicit TestWideString(std::u32string text) : m_text(std::move(text)) {}
    // The pointer leads into m_text and is good only while this object lives. The length is in
    // 32-bit units, without a terminator.
    const uint32_t *GetBuffer() override { return reinterpret_cast<const uint32_t *>(m_text.data()); }
    size_t GetLength() override { return m_text.size(); }

private:
    std::u32string m_text;
};

class TestByteString final : public CPdfUnknown<IPDFByteString> {
public:
    explicit TestByteString(std::string bytes) : m_bytes(std::move(bytes)) {}
    // The length is given separately, so the bytes may include zeros.
    const char *GetBuffer() override { return m_bytes.c_str(); }
    size_t GetLength() override { return m_bytes.size(); }

private:
    std::string m_bytes;
};

// Copies the text and does not release s. A null pointer gives a marker, which keeps it apart from
// an empty string.
inline std::u32string wideText(IPDFWideString *s)
{
    return s ? std::u32string(reinterpret_cast<const char32_t *>(s->GetBuffer()), s->GetLength()) : U"<null>";
}

} // namespace doctest
