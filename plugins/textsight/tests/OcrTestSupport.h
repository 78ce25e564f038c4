/*
 * Gives the tests one OCR processor from the plug-in and independent ways to look at the PDFs it
 * makes. The library handle leads to a factory and the factory to the processor; a failure at one
 * step comes out as null at the end, so tests can check that pointer. Input is built from plain
 * lines of text, written to disk and opened as a document. Results are read back by running
 * pdftotext, mutool and qpdf and taking what they print or draw.
 */
#pragma once
// Shared pieces of the OCR tests: the plug-in opened as the program opens
// it, documents of the model, and the outside tools' view of a file.

#include "document/GXPDFDocument.h"
#include "values/strings/GXPDFStream.h"

#include "testsupport/ScanFixture.h"
#include "testsupport/TestSupport.h"

#include <vellum/Ocr.h>
#include <vellum/Progress.h>

#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace ocrtest {

using OcrFactoryEntry = nsVellum::IPDFOcrFactory *(*)();

// The plug-in, opened once for the test process.
inline void *plugin()
{
    // A function static is set once, even with several threads, and a failed open is remembered as
    // null too. RTLD_LOCAL keeps the plug-in's symbols out of the lookup for libraries loaded
    // later.
    static void *handle = ::dlopen(QW_TEXTSIGHT_PATH, RTLD_LAZY | RTLD_LOCAL);
    return handle;
}

inline nsVellum::IPDFOcrFactory *newFactory()
{
    void *handle = plugin();
    if (!handle)
        return nullptr;
    auto create = reinterpret_cast<OcrFactoryEntry>(::dlsym(handle, "CreateOcrFactory"));
    return create ? create() : nullptr;
}

// One processor for the process, as the program keeps one.
inline nsVellum::IPDFOcrProcessor *processor()
{
    // The factory stays with it: the processor is kept to the end, as the program keeps it.
    static nsVellum::IPDFOcrFactory *factory = newFactory();
    // Relies on factory being initialised first; a null factory leaves shared null for the rest of
    // the process.
    static nsVellum::IPDFOcrProcessor *shared = factory ? factory->CreateOcrPdfProcesser(nullptr) : nullptr;
    return shared;
}

// Records what a run reports.
class ProgressRecord : public nsVellum::CPdfUnknown<nsVellum::IPDFProgress> {
public:
    bool NeedToPauseNow() override { return false; }
    void SetRange(float, float) override {}
    void SetPos(float position) override
    {
        // onPos runs with the lock held, so it must not call values(), which takes the same
        // non-recursive mutex and would deadlock. Set it before the run starts, as its assignment
        // takes no lock.
        std::lock_guard<std::mutex> guard(mutex);
        positions.push_back(position);
        if (onPos)
            onPos(position);
    }
    std::vector<float> values()
    {
        std::lock_guard<std::mutex> guard(mutex);
        return positions;
    }
    std::function<void(float)> onPos;

private:
    std::mutex mutex;
    std::vector<float> positions;
};

inline QString writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

inline std::shared_ptr<GXPDFDocument> openDocument(const QString &path)
{
    auto document = GXPDFDocument::newDocument();
    if (!document)
        return nullptr;
    const std::shared_ptr<GXPDFStream> stream = GXPDFStream::pdfObjectMode(path, 0);
    if (!stream || document->openPassword(stream, QString()) != GXPDFDocument::Opened)
        return nullptr;
    return document;
}

// Pages count from 1; the same number for -f and -l limits the output to one page, and the final
// dash sends it to stdout.
inline QString pageText(const QString &path, int page)
{
    QByteArray out;
    qwtest::runTool(QStringLiteral("pdftotext"),
                    {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page),
                     path, QStringLiteral("-")},
                    &out);
    return QString::fromUtf8(out);
}

inline QStringList wordsOf(const QString &text)
{
    return text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

// Words of `truth` found in `found`, counted as multisets.
inline int sharedWords(const QStringList &truth, const QStringList &found)
{
    std::map<QString, int> left;
    for (const QString &w : found)
        ++left[w];
    int shared = 0;
    // Each match uses up one copy: truth a, a, b against found a, b, b gives 2, since the second a
    // finds none left.
    for (const QString &w : truth) {
        auto it = left.find(w);
        if (it != left.end() && it->second > 0) {
            --it->second;
            ++shared;
        }
    }
    return shared;
}

struct BoxWord {
    QString text;
    QRectF box;
};

// pdftotext -bbox: words with their boxes, points from the page's top-left as displayed.
inline QList<BoxWord> boxedWords(const QString &path, int page)
{
    QByteArray out;
    qwtest::runTool(QStringLiteral("pdftotext"),
                    {QStringLiteral("-bbox"), QStringLiteral("-cropbox"), QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                     QString::number(page), path, QStringLiteral("-")},
                    &out);
    QList<BoxWord> words;
    // Groups 1 to 4 are the box edges and group 5 is the word, still with its XML escapes.
    static const QRegularExpression re(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    for (auto it = re.globalMatch(QString::fromUtf8(out)); it.hasNext();) {
        const auto m = it.next();
        words.append({m.captured(5),
                      QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                             QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
    }
    return words;
}

// Every page drawn by mutool at 100 dpi.
inline QList<QImage> drawPages(const QString &path, const QString &folder, const QString &tag)
{
    // mutool puts the page number in place of %d, from 1. The loop below reads until a number is
    // missing, so a tag used before in the same folder could bring in older pages.
    const QString pattern = folder + QLatin1Char('/') + tag + QStringLiteral("-%d.png");
    qwtest::runTool(QStringLiteral("mutool"),
                    {QStringLiteral("draw"), QStringLiteral("-q"), QStringLiteral("-r"), QStringLiteral("100"),
                     QStringLiteral("-o"), pattern, path});
    QList<QImage> pages;
    for (int i = 1;; ++i) {
        QImage image(folder + QLatin1Char('/') + tag + QLatin1Char('-') + QString::number(i) +
                     QStringLiteral(".png"));
        if (image.isNull())
            break;
        pages << image.convertToFormat(QImage::Format_RGB32);
    }
    return pages;
}

inline QByteArray qpdfJson(const QString &path)
{
    QByteArray out;
    qwtest::runTool(QStringLiteral("qpdf"), {QStringLiteral("--json"), path}, &out);
    return out;
}

// The plug-in's private folder, found by its name in this process's temporary folder.
inline QStringList pluginTempFiles()
{
    QStringList files;
    const QDir tmp(QDir::tempPath());
    for (const QString &folder : tmp.entryList({QStringLiteral("textsight-*")}, QDir::Dirs))
        files += QDir(tmp.filePath(folder)).entryList(QDir::Files | QDir::Hidden);
    return files;
}

inline QList<qwtest::ScanPage> plainPages(const QList<QStringList> &lines)
{
    // One page for each inner list: {{a}, {b, c}} gives two pages, the second with two lines.
    QList<qwtest::ScanPage> pages;
    for (const QStringList &l : lines) {
        qwtest::ScanPage page;
        page.lines = l;
        pages << page;
    }
    return pages;
}

} // namespace ocrtest
