// Search and selection of page text through the model: matching options,
// hit bookkeeping, pages without text, bounded text against pdftotext, a
// search thread against main-thread reads, and the corpus.

#include "common/GXPDFCommon.h"
#include "content/GXPDFContentObjectList.h"
#include "content/GXPDFContentText.h"
#include "document/GXPDFDocument.h"
#include "page/GXPDFPage.h"
#include "text/GXPDFPageLayout.h"
#include "page/GXPDFPageManager.h"
#include "text/GXPDFParagraph.h"
#include "values/strings/GXPDFStream.h"
#include "text/GXPDFTextFinder.h"
#include "text/GXPDFTextSelector.h"
#include "../ModelDocFixtures.h"
#include "testsupport/TestSupport.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace text_finder_tests {

using namespace modeldoc;

namespace {

// Page 1: one line; page 2: two hits of "cat dog" each over a line end;
// page 3: no text; page 4: turned 90 degrees, three lines; page 5: letters
// beyond ASCII.
QByteArray textFixture()
{
    QList<PageSetup> pages;
    pages << PageSetup{QRectF(0, 0, 612, 792), QRectF(), 0, QStringLiteral("Cat cat category concat"), {}};
    pages << PageSetup{QRectF(0, 0, 612, 792), QRectF(), 0, QString(),
                      "BT /F1 20 Tf 72 700 Td (one cat) Tj 0 -30 Td (dog and cat) Tj 0 -30 Td (dog end) Tj ET"};
    pages << PageSetup{QRectF(0, 0, 612, 792), QRectF(), 0, QString(), "0 0 1 rg 100 100 200 200 re f"};
    pages << PageSetup{QRectF(0, 0, 612, 792), QRectF(), 90, QString(),
                      "BT /F1 18 Tf 72 700 Td (alpha beta gamma) Tj 0 -40 Td (delta epsilon zeta) Tj "
                      "0 -40 Td (eta theta iota) Tj ET"};
    // Standard encoding: \341 is Æ, \361 is æ.
    pages << PageSetup{QRectF(0, 0, 612, 792), QRectF(), 0, QString(),
                      "BT /F1 20 Tf 72 700 Td (\341on \361on aeon) Tj ET"};
    return makePdf(pages);
}

class TextFinder : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = dir.filePath(QStringLiteral("text.pdf"));
        ASSERT_TRUE(writeFile(path, textFixture()));
        qwtest::keepOutput(path);
        doc = GXPDFDocument::newDocument();
        ASSERT_EQ(doc->openPassword(GXPDFStream::pdfObjectMode(path, 0), QString()), 1);
        pages = doc->pageManager()->pages();
        ASSERT_EQ(pages.size(), 5);
    }
    void TearDown() override
    {
        if (doc)
            doc->close();
    }
    int countHits(const std::shared_ptr<GXPDFPage> &page, const QString &text, bool matchCase, bool wholeWord,
                  long start = 0)
    {
        page->releaseTextFinder();
        auto finder = page->textFinder();
        if (!finder || !finder->findStartMatchCaseMatchWholeWordStartIndex(text, matchCase, wholeWord, start))
            return -1;
        int hits = 0;
        while (finder->findNext())
            ++hits;
        return hits;
    }

    QTemporaryDir dir;
    QString path;
    std::shared_ptr<GXPDFDocument> doc;
    QList<std::shared_ptr<GXPDFPage>> pages;
};

struct Recorder : GXPDFTextFinderDelegate {
    QStringList calls;
    void pdfTextFinderStartTextFind(GXPDFTextFinder *, QString s) override { calls << "start:" + s; }
    void pdfTextFinderUpdateFind(GXPDFTextFinder *, QList<QRectF> r) override
    {
        calls << QStringLiteral("update:%1").arg(r.size());
    }
    void pdfTextFinderHighlightRect(GXPDFTextFinder *, QRectF) override { calls << "highlight"; }
    void pdfTextFinderEndTextFind(GXPDFTextFinder *) override { calls << "end"; }
};

} // namespace

TEST_F(TextFinder, MatchCaseAndWholeWordTable)
{
    struct Case {
        const char *name;
        const char *text;
        bool matchCase;
        bool wholeWord;
        long start;
        int hits;
    } cases[] = {
        {"folded", "cat", false, false, 0, 4},
        {"folded upper", "CAT", false, false, 0, 4},
        {"match case", "cat", true, false, 0, 3},
        {"whole word", "cat", false, true, 0, 2},
        {"case and word", "cat", true, true, 0, 1},
        {"whole word inside", "categ", false, true, 0, 0},
        {"start index skips the first", "cat", false, false, 1, 3},
        {"two words", "cat category", false, false, 0, 1},
        {"absent", "dog", false, false, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(countHits(pages[0], QString::fromUtf8(c.text), c.matchCase, c.wholeWord, c.start), c.hits);
    }
    // Unicode case folding, not ASCII only.
    EXPECT_EQ(countHits(pages[4], QString::fromUtf8("\xc3\x86ON"), false, false), 2);
    EXPECT_EQ(countHits(pages[4], QString::fromUtf8("\xc3\xa6on"), true, false), 1);
    EXPECT_EQ(countHits(pages[4], QStringLiteral("on"), false, true), 0);
}

// A word broken by a hyphen at a line end is found whole, and written with
// its hyphen too; a dash alone at a line end joins nothing.
TEST(TextFinderHyphen, WordsBrokenAtLineEnds)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("hyphen.pdf"));
    ASSERT_TRUE(writeFile(path, makePdf({PageSetup{QRectF(0, 0, 612, 792), QRectF(), 0, QString(),
                                                   "BT /F1 20 Tf 72 700 Td (the SEC-) Tj 0 -30 Td (RET and well-) Tj "
                                                   "0 -30 Td (known rows, left -) Tj 0 -30 Td (right end) Tj ET"}})));
    auto doc = GXPDFDocument::newDocument();
    ASSERT_EQ(doc->openPassword(GXPDFStream::pdfObjectMode(path, 0), QString()), 1);
    auto page = doc->pageManager()->pageAtIndex(0);
    ASSERT_TRUE(page);
    auto finder = page->textFinder();
    ASSERT_TRUE(finder);
    const auto hits = [&](const QString &text, bool wholeWord) {
        if (!finder->findStartMatchCaseMatchWholeWordStartIndex(text, false, wholeWord, 0))
            return -1;
        int n = 0;
        while (finder->findNext())
            ++n;
        finder->findEnd();
        return n;
    };
    struct Case {
        const char *text;
        bool wholeWord;
        int hits;
    } cases[] = {
        {"secret", false, 1},     {"secret", true, 1},     {"well-known", false, 1}, {"well-known", true, 1},
        {"wellknown", false, 1},  {"left right", false, 0}, {"left -", false, 1},     {"and well", false, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(hits(QString::fromUtf8(c.text), c.wholeWord), c.hits);
    }
    doc->close();
}

TEST_F(TextFinder, HitsOverLineEndsKeepRanges)
{
    auto finder = pages[1]->textFinder();
    ASSERT_TRUE(finder->findStartMatchCaseMatchWholeWordStartIndex(QStringLiteral("cat dog"), false, false, 0));
    ASSERT_TRUE(finder->findNext());
    EXPECT_EQ(finder->countRects(), 2);
    ASSERT_TRUE(finder->findNext());
    EXPECT_EQ(finder->countRects(), 2);
    EXPECT_FALSE(finder->findNext());
    EXPECT_EQ(finder->highlightRangeAtIndex(0), (GXPDFRange{0, 2}));
    EXPECT_EQ(finder->highlightRangeAtIndex(1), (GXPDFRange{2, 2}));
    EXPECT_EQ(finder->highlightRangeAtIndex(2), (GXPDFRange{0, 0}));
    EXPECT_EQ(finder->highlightRangeAtIndex(-1), (GXPDFRange{0, 0}));
    const QList<QRectF> all = finder->currentAllFindRects();
    ASSERT_EQ(all.size(), 4);
    // Display space, y down: each hit's second rectangle lies below its first.
    EXPECT_GT(all[1].top(), all[0].top());
    EXPECT_GT(all[3].top(), all[2].top());

    // Stepping back drops the hit being left from the drawn rectangles.
    ASSERT_TRUE(finder->findPrevious());
    EXPECT_EQ(finder->currentAllFindRects(), all.mid(0, 2));
    EXPECT_EQ(finder->highlightRangeAtIndex(1), (GXPDFRange{2, 2}));

    finder->findEnd();
    EXPECT_TRUE(finder->currentAllFindRects().isEmpty());
    EXPECT_EQ(finder->currentFindString(), QStringLiteral(""));
    EXPECT_EQ(finder->highlightRangeAtIndex(1), (GXPDFRange{2, 2}));
}

TEST_F(TextFinder, DelegatesAndPagesWithoutText)
{
    auto finder = pages[2]->textFinder();
    Recorder recorder;
    finder->addDelegate(&recorder);
    EXPECT_FALSE(finder->findStartMatchCaseMatchWholeWordStartIndex(QString(), false, false, 0));
    EXPECT_FALSE(finder->findStartMatchCaseMatchWholeWordStartIndex(QStringLiteral(""), false, false, 0));
    EXPECT_TRUE(recorder.calls.isEmpty());
    // A page without text starts (the find bar takes false for a failure) and finds nothing.
    EXPECT_TRUE(finder->findStartMatchCaseMatchWholeWordStartIndex(QStringLiteral("x"), false, false, 0));
    EXPECT_FALSE(finder->findNext());
    EXPECT_EQ(pages[2]->textSelector()->countChars(), 0);
    finder->highlightRect(QRectF(10, 20, 30, 40));
    EXPECT_EQ(finder->currentHighlightRect(), QRectF(10, 20, 30, 40));
    finder->updateFindShow();
    finder->findEnd();
    EXPECT_TRUE(finder->currentHighlightRect().size().isNull());
    EXPECT_EQ(recorder.calls, (QStringList{"start:x", "highlight", "update:0", "end"}));
    finder->removeDelegate(&recorder);

    // The slot is made once; releasing it makes a fresh one next time.
    EXPECT_EQ(pages[2]->textFinder(), finder);
    pages[2]->releaseTextFinder();
    EXPECT_NE(pages[2]->textFinder(), finder);
}

TEST_F(TextFinder, SelectorCountsWhatTheFinderCounts)
{
    auto selector = pages[1]->textSelector();
    const long n = selector->countChars();
    const QString all = selector->textAtIndexCount(0, n);
    EXPECT_EQ(all.simplified(), QStringLiteral("one cat dog and cat dog end"));
    EXPECT_EQ(all.size(), n);
    // The finder's start index is counted in the selector's units.
    const long second = all.indexOf(QStringLiteral("and"));
    EXPECT_EQ(countHits(pages[1], QStringLiteral("cat dog"), false, false, second), 1);
    EXPECT_EQ(selector->charAtIndex(0), u'o');
    EXPECT_NEAR(selector->fontSizeAtIndex(0), 20, 0.01);
    EXPECT_TRUE(selector->textAtIndexCount(n, 1).isNull());
    EXPECT_EQ(selector->countRectsAtIndexCount(0, n), 3);
    const QRectF box = selector->charBoxAtIndex(0);
    EXPECT_EQ(selector->charIndexAtPosTorelanceXTorelanceY(box.center(), 0, 0), 0);
}

// The page's text is read again once its content changed: a selector kept
// across the edit and a finder made before it both see the new text.
TEST_F(TextFinder, TextIsReadAgainAfterAContentEdit)
{
    auto selector = pages[0]->textSelector();
    auto finder = pages[0]->textFinder();
    ASSERT_GT(selector->countChars(), 0);
    auto list = pages[0]->pdfContentObjectList();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->contentTexts().size(), 1);
    ASSERT_TRUE(list->removeObject(list->contentTexts().first()));
    EXPECT_EQ(selector->countChars(), 0);
    EXPECT_TRUE(finder->findStartMatchCaseMatchWholeWordStartIndex(QStringLiteral("cat"), false, false, 0));
    EXPECT_FALSE(finder->findNext());
}

// boundedText reads a storage-space rectangle: a display region of a turned
// page, converted, gives what pdftotext finds in that region.
TEST_F(TextFinder, BoundedTextOfATurnedPageMatchesPdftotext)
{
    ASSERT_EQ(pages[3]->rotate(), 90);
    auto selector = pages[3]->textSelector();
    struct Region {
        const char *name;
        QRectF display;
    } regions[] = {
        {"first two lines", QRectF(640, 40, 90, 300)},
        {"all lines", QRectF(0, 0, 792, 612)},
        {"part of a line", QRectF(690, 60, 30, 58)},
    };
    for (const Region &r : regions) {
        SCOPED_TRACE(r.name);
        QByteArray out;
        const QRect d = r.display.toRect();
        ASSERT_EQ(qwtest::runTool(QStringLiteral("pdftotext"),
                                  {"-f", "4", "-l", "4", "-x", QString::number(d.x()), "-y", QString::number(d.y()),
                                   "-W", QString::number(d.width()), "-H", QString::number(d.height()), path, "-"},
                                  &out),
                  0);
        const QRectF storage = GXPDFCommon::transformRect_Display_To_Storage(r.display, pages[3].get());
        const QString ours = selector->boundedText(storage);
        EXPECT_EQ(ours.simplified(), QString::fromUtf8(out).simplified());
        EXPECT_FALSE(ours.simplified().isEmpty());
    }
    // The same display rectangle given unconverted covers another part of the page.
    EXPECT_NE(selector->boundedText(QRectF(640, 40, 90, 300)).simplified(),
              selector->boundedText(GXPDFCommon::transformRect_Display_To_Storage(QRectF(640, 40, 90, 300),
                                                                                pages[3].get()))
                  .simplified());
}

// The find bar drops, remakes and fills a page's finder on a worker thread
// while page views read the same finders' rectangles on the main thread.
TEST_F(TextFinder, SearchThreadAgainstMainThreadReads)
{
    std::atomic<bool> done{false};
    std::atomic<int> searched{0};
    // Each thread walks a list of its own: the pages are shared, the list is not.
    const std::vector<std::shared_ptr<GXPDFPage>> workerPages(pages.cbegin(), pages.cend());
    const std::vector<std::shared_ptr<GXPDFPage>> mainPages(pages.cbegin(), pages.cend());
    std::thread worker([&] {
        for (int round = 0; round < 40; ++round) {
            for (const auto &page : workerPages) {
                page->releaseTextFinder();
                auto finder = page->textFinder();
                if (finder && finder->findStartMatchCaseMatchWholeWordStartIndex(QStringLiteral("cat"), false,
                                                                                 false, 0)) {
                    while (finder->findNext()) {
                    }
                }
                ++searched;
            }
        }
        done = true;
    });
    long reads = 0;
    while (!done) {
        for (const auto &page : mainPages) {
            auto finder = page->textFinder();
            if (!finder)
                continue;
            const QList<QRectF> rects = finder->currentAllFindRects();
            const GXPDFRange range = finder->highlightRangeAtIndex(0);
            EXPECT_LE(range.location + range.length, uint64_t(std::max<qsizetype>(rects.size(), 4)));
            reads += rects.size();
            (void)finder->currentFindString();
            (void)page->textSelector()->countChars();
        }
    }
    worker.join();
    EXPECT_EQ(searched.load(), 200);
    EXPECT_EQ(countHits(pages[0], QStringLiteral("cat"), false, false), 4);
    (void)reads;
}

// Every corpus file that opens is searched, read and analysed into
// paragraphs (its first page) without a crash.
TEST(TextCorpus, EveryFileThatOpensIsSearched)
{
    const QStringList files = qwtest::corpusFiles();
    if (files.isEmpty())
        GTEST_SKIP() << "no corpus";
    QElapsedTimer timer;
    timer.start();
    int opened = 0;
    long hits = 0;
    long paragraphs = 0;
    for (const QString &path : files) {
        auto doc = GXPDFDocument::newDocument();
        if (doc->openPassword(GXPDFStream::pdfObjectMode(path, 0), QString()) != 1)
            continue;
        ++opened;
        const auto pages = doc->pageManager()->pages();
        for (qsizetype i = 0; i < std::min<qsizetype>(pages.size(), 1); ++i) {
            auto finder = pages[i]->textFinder();
            if (finder && finder->findStartMatchCaseMatchWholeWordStartIndex(QStringLiteral("e"), false, false, 0)) {
                while (finder->findNext())
                    ++hits;
            }
            auto selector = pages[i]->textSelector();
            if (selector) {
                const long n = selector->countChars();
                (void)selector->textAtIndexCount(0, n);
                (void)selector->boundedText(QRectF(0, 0, 300, 300));
            }
            if (auto layout = pages[i]->textLayout()) {
                for (const auto &p : layout->paragraphs().value_or(QList<std::shared_ptr<GXPDFParagraph>>()))
                    paragraphs += long(p->lineCount());
                (void)layout->textBoundsEnd(QPointF(0, 0), QPointF(300, 400));
            }
        }
        doc->close();
    }
    std::printf("text corpus: %d files opened, %ld hits, %ld paragraph lines, %lld ms\n", opened, hits, paragraphs,
                qint64(timer.elapsed()));
    EXPECT_GT(opened, 0);
}

} // namespace text_finder_tests
