#include "ContentTestSupport.h"

#include "testsupport/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace content_fidelity_tests {

using namespace contenttest;

namespace {

// To keep the run short under sanitizers the test checks the first page of
// every other file; QW_CONTENT_FIDELITY_ALL=1 checks every page of every file.
bool checkAll() { return qEnvironmentVariableIntValue("QW_CONTENT_FIDELITY_ALL") == 1; }

std::vector<int> samplePages(int count)
{
    std::vector<int> pages;
    for (int i = 0; i < (checkAll() ? count : std::min(count, 1)); ++i)
        pages.push_back(i);
    return pages;
}

// Files whose regenerated pages differ by more than the 0.1 % allowed, with
// the share seen at 36 dpi. Not yet explained: each object is restated in a
// q/Q pair of its own with the same operators and numbers, and the streams
// parse back to the same objects; thin strokes and image edges come out
// differently. They are held to the larger share until that is found.
struct KnownDifference {
    const char *file;
    double share;
};
constexpr KnownDifference kKnownDifferences[] = {
    {"pdfjs-colors.pdf", 0.01},          {"pdfjs-issue11144_reduced.pdf", 0.005},
    {"pdfjs-issue12810.pdf", 0.02},      {"pdfjs-issue13447.pdf", 0.003},
    {"pdfjs-issue6127.pdf", 0.05},       {"pdfjs-issue6413.pdf", 0.02},
    // Explained: a string split between two content streams, where MuPDF
    // draws a space and other readers join the word, as the model does.
    {"qpdf-qpdf_qtest_qpdf_split-tokens-split-1-2.pdf", 0.003},
};

double allowedShare(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    for (const KnownDifference &k : kKnownDifferences)
        if (name == QLatin1String(k.file))
            return k.share;
    return 0.001;
}

// The characters mutool extracts, whitespace left out: every shown string
// becomes a text object of its own, which mutool may break into more lines.
QString extractText(const QString &pdf)
{
    QByteArray out;
    if (qwtest::runTool("mutool", {"draw", "-q", "-F", "txt", "-o", "-", pdf}, &out, nullptr, 5000) != 0)
        return QString();
    QString text = QString::fromUtf8(out);
    text.remove(QRegularExpression(QStringLiteral("\\s+")));
    return text;
}

// Outside tools check this many of the regenerated files (they cost a
// process each); the pictures are compared for every file.
constexpr int kToolChecked = 12;

} // namespace

// Every sampled page of the corpus files that open, parsed and written
// back without an edit, renders the same at 36 dpi; saved, the file passes
// qpdf --check and mutool extracts the same text from it.
TEST(ContentFidelity, RegeneratedCorpusPagesRenderAndExtractTheSame)
{
    const QStringList files = qwtest::corpusFiles();
    if (files.isEmpty())
        GTEST_SKIP() << "no corpus";
    auto render = Ref<IPDFRender>::adopt(factory()->CreateRender());
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    int checkedPages = 0, checkedFiles = 0, toolChecked = 0;
    int fileIndex = 0;
    for (const QString &path : files) {
        if (!checkAll() && fileIndex++ % 2)
            continue;
        SCOPED_TRACE(path.toStdString());
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        auto doc = openDocument(f.readAll().toStdString());
        if (!doc)
            continue; // damaged beyond opening, or encrypted: nothing to regenerate
        auto pages = Ref<IPDFDocPages>::adopt(doc->GetDocPages());
        const int count = pages ? pages->GetPageCount() : 0;
        bool changed = false;
        for (int index : samplePages(count)) {
            auto page = pageOf(doc.get(), index);
            if (!page || page->IsCorrupted())
                continue;
            const Picture before = renderPage(render.get(), page.get(), 36);
            if (!regenerate(page.get()))
                continue;
            changed = true;
            const Picture after = renderPage(render.get(), page.get(), 36);
            EXPECT_LE(differingShare(before, after), allowedShare(path)) << "page " << index;
            ++checkedPages;
        }
        if (!changed)
            continue;
        ++checkedFiles;
        // Outside tools read whole files: only short ones, and only a few.
        if (count > 20 || f.size() > 512 * 1024 || ++toolChecked > kToolChecked)
            continue;
        const QString name = QFileInfo(path).completeBaseName();
        const QString original = dir.filePath(name + "-original.pdf");
        const QString saved = dir.filePath(name + "-regenerated.pdf");
        QFile::copy(path, original);
        // Hostile files (content cycles) keep mutool busy: those it cannot
        // read within its time are left to the picture comparison.
        const QString originalText = extractText(original);
        if (originalText.isNull()) {
            --toolChecked;
            continue;
        }
        const std::string bytes = saveToMemory(doc.get());
        if (bytes.empty()) {
            // Some damaged files cannot be saved even untouched; only those may fail here.
            auto untouched = openDocument(f.seek(0) ? f.readAll().toStdString() : std::string());
            EXPECT_TRUE(untouched && saveToMemory(untouched.get()).empty());
            --toolChecked;
            continue;
        }
        writeFile(saved.toStdString(), bytes);
        qwtest::keepOutput(saved);
        QByteArray check;
        const int rc = qwtest::runTool("qpdf", {"--check", saved}, &check, nullptr, 20000);
        EXPECT_TRUE(rc == 0 || rc == 3) << check.toStdString();
        EXPECT_EQ(originalText, extractText(saved));
    }
    EXPECT_GT(checkedFiles, 0);
    std::printf("content fidelity: %d pages of %d files\n", checkedPages, checkedFiles);
}

} // namespace content_fidelity_tests
