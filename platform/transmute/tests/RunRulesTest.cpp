// What a run skips and why, passwords, taken names, cancelling, and the
// facts an item reads when it is made.
#include "TransmuteFixtures.h"

#include "testsupport/TestSupport.h"
#include "transmute/DVConvertObject.h"
#include "transmute/DVFileItem.h"
#include "transmute/DVTables.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <condition_variable>
#include <sys/stat.h>
#include <mutex>

using namespace transmutetest;

namespace {

// Leaves the page choice as the item makes it, which for a readable file is the whole document.
std::shared_ptr<DVFileItem> item(const QString &path, int format, const QString &dest)
{
    auto file = DVFileItem::fileItemWithFile(path);
    file->setOutFormat(format);
    file->setDestFilePath(dest);
    return file;
}

// An unreadable file gives a null array, which can't equal a real digest, so a file that vanished
// during the run also fails the comparison.
QByteArray checksum(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256) : QByteArray();
}

// Hidden entries are listed too, so a temporary with a leading dot counts as left behind. Sorting
// by name gives a fixed order to compare with.
QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

class RunRules : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip raised in SetUp keeps the test body from running, so the tests of this class can
        // use the fixtures without asking again.
        if (!fixtures().ok)
            GTEST_SKIP() << fixtures().problem.toStdString();
    }
};

} // namespace

TEST_F(RunRules, ItemFactsOnOpening)
{
    struct Case {
        QString path;
        long pages;
        bool damaged, encrypted, scanned;
    };
    const Fixtures &f = fixtures();
    // Broken beyond repair: no cross-reference table and no page tree.
    QTemporaryDir scratch;
    const QString pageless = scratch.filePath(QStringLiteral("pageless.pdf"));
    {
        QFile file(pageless);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.4\n1 0 obj\n<< /Type /Catalog >>\nendobj\ntrailer\n<< /Root 1 0 R >>\n%%EOF\n");
    }
    // The columns after the path are pages, damaged, encrypted, scanned. A file locked with a user
    // password has 0 pages but isn't damaged; one with only an owner password opens in full and
    // isn't called encrypted; an absent file counts as damaged.
    const std::vector<Case> cases = {
        {f.plain, 3, false, false, false},     {f.userLocked, 0, false, true, false},
        {pageless, 0, true, false, false},
        {f.ownerOnly, 3, false, false, false}, {f.truncated, 0, true, false, false},
        {f.scanned, 3, false, false, true},    {QDir(f.folder).filePath(QStringLiteral("absent.pdf")), 0, true, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        auto file = DVFileItem::fileItemWithFile(c.path);
        EXPECT_EQ(file->pageCount(), c.pages);
        EXPECT_EQ(file->isDamaged(), c.damaged);
        EXPECT_EQ(file->isEncrypted(), c.encrypted);
        EXPECT_EQ(file->isOCRDocument(), c.scanned);
        // A new item has its whole document chosen: 3 pages give 3 indexes, and a file that can't
        // be read gives none.
        EXPECT_EQ(file->pageIndexes().count(), uint64_t(c.pages));
        // QFileInfo gives 0 for a file that doesn't exist, so the absent item must report 0 as
        // well.
        EXPECT_EQ(file->fileSize(), QFileInfo(c.path).size());
        // The default of the settings: Word.
        EXPECT_EQ(file->outFormat(), DVOutputFormatDocx);
        EXPECT_EQ(file->outputExtensionName(), QStringLiteral("docx"));
    }
    // The run names the same reason, not a page choice the user never made.
    auto broken = DVFileItem::fileItemWithFile(pageless);
    broken->setOutFormat(DVOutputFormatTxt);
    broken->setDestFilePath(scratch.filePath(QStringLiteral("pageless.txt")));
    convert({broken});
    // With 0 pages the item also has no pages chosen, so both reasons would fit. The damage has to
    // win.
    EXPECT_EQ(broken->skipReason(), QStringLiteral("The file is damaged or is not a PDF file."));
}

TEST_F(RunRules, SkipsWithReasonsWhileTheNextFileConverts)
{
    const Fixtures &f = fixtures();
    QTemporaryDir out;
    auto txt = [&](const QString &name) { return out.filePath(name + QStringLiteral(".txt")); };
    auto empty = item(f.plain, DVOutputFormatTxt, txt(QStringLiteral("empty")));
    // The file has three pages, so neither index picks one and the item is skipped for having no
    // pages.
    empty->setPageIndexes(cocoa::IndexSet{7, 9}); // beyond the last page
    // The one convertible item comes last, so its output shows that six skips in a row don't stop
    // the run. The second and third items are picked out by position further down.
    const std::vector<std::shared_ptr<DVFileItem>> items = {
        item(f.truncated, DVOutputFormatTxt, txt(QStringLiteral("truncated"))),
        item(f.userLocked, DVOutputFormatTxt, txt(QStringLiteral("locked"))),
        item(f.ownerOnly, DVOutputFormatTxt, txt(QStringLiteral("nocopy"))),
        item(f.plain, DVOutputFormatPages, out.filePath(QStringLiteral("plain.pages"))),
        item(f.plain, DVOutputFormatDoc, out.filePath(QStringLiteral("plain.doc"))),
        empty,
        item(f.plain, DVOutputFormatTxt, txt(QStringLiteral("plain"))),
    };
    const Outcome outcome = convert(items);
    // A skipped item still gets its "will" event first. Progress comes once per page: one of three
    // pages is 33.3333, two are 66.6667, at the six significant digits the recorder prints.
    const QStringList expected = {
        QStringLiteral("all-start"),
        QStringLiteral("will truncated.pdf"),
        QStringLiteral("skip truncated.pdf: The file is damaged or is not a PDF file."),
        QStringLiteral("will locked.pdf"),
        QStringLiteral("skip locked.pdf: The file is encrypted. Enter its password first."),
        QStringLiteral("will nocopy.pdf"),
        QStringLiteral("skip nocopy.pdf: The document's permissions do not allow copying its content."),
        QStringLiteral("will plain.pdf"),
        QStringLiteral("skip plain.pdf: This output format cannot be written."),
        QStringLiteral("will plain.pdf"),
        QStringLiteral("skip plain.pdf: This output format cannot be written."),
        QStringLiteral("will plain.pdf"),
        QStringLiteral("skip plain.pdf: No pages are chosen."),
        QStringLiteral("will plain.pdf"),
        QStringLiteral("progress plain.pdf 33.3333"),
        QStringLiteral("progress plain.pdf 66.6667"),
        QStringLiteral("progress plain.pdf 100"),
        QStringLiteral("finish plain.pdf"),
        QStringLiteral("all-finish"),
    };
    EXPECT_EQ(outcome.events, expected);
    // Skipped items leave nothing in the folder, not even an empty file under the name they asked
    // for.
    EXPECT_EQ(entries(out.path()), QStringList{QStringLiteral("plain.txt")});
    // The bound stops one short of the end, leaving out the last item, which did convert.
    for (size_t i = 0; i + 1 < items.size(); ++i)
        EXPECT_EQ(items[i]->status(), 0);

    // Unlocked, both convert: the locked one with its password, the other
    // with its owner's.
    auto locked = items[1];
    auto nocopy = items[2];
    EXPECT_FALSE(locked->tryPassword(QStringLiteral("wrong")));
    // A refused password must not be kept on the item; null here means that none is stored.
    EXPECT_TRUE(locked->password().isNull());
    ASSERT_TRUE(locked->tryPassword(QStringLiteral("user")));
    EXPECT_EQ(locked->password(), QStringLiteral("user"));
    // Unlocking reads the document again: the count goes from 0 to 3 on the same item.
    EXPECT_EQ(locked->pageCount(), 3);
    // This file opened without a password, but copying was barred. The owner's password lifts that
    // limit.
    ASSERT_TRUE(nocopy->tryPassword(QStringLiteral("owner")));
    const Outcome again = convert({locked, nocopy});
    EXPECT_EQ(again.events.last(), QStringLiteral("all-finish"));
    EXPECT_EQ(locked->status(), 1);
    EXPECT_EQ(nocopy->status(), 1);
    // The reason from the first run has to be gone once the item has converted.
    EXPECT_TRUE(locked->skipReason().isEmpty());
    for (const auto &file : {locked, nocopy}) {
        QFile text(file->destFilePath());
        ASSERT_TRUE(text.open(QIODevice::ReadOnly));
        // This word stands on page 2. Finding it in the locked file's text shows that the item,
        // which started with no pages, took up its pages when it was unlocked.
        EXPECT_TRUE(text.readAll().contains("Bristlecone"));
    }
}

TEST_F(RunRules, TakenNamesGetTheNextNumberAndStayUntouched)
{
    QTemporaryDir out;
    const QString taken = out.filePath(QStringLiteral("plain.txt"));
    {
        QFile f(taken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the user's own file\n");
    }
    const QByteArray before = checksum(taken);
    // Both items ask for the name that is already taken. The first gets "(1)", and as that file
    // then exists, the second gets "(2)". Each item's destination path is changed to the name
    // really used.
    auto first = item(fixtures().plain, DVOutputFormatTxt, taken);
    auto second = item(fixtures().plain, DVOutputFormatTxt, taken);
    // Folders too: the image format's folder exists already.
    QDir(out.path()).mkdir(QStringLiteral("plain"));
    // For images the destination is a folder, so the number goes at the end of the folder's name
    // and there is no extension to keep.
    auto images = item(fixtures().plain, DVOutputFormatImage, out.filePath(QStringLiteral("plain")));
    images->setPageIndexes({2});
    convert({first, second, images});
    EXPECT_EQ(first->destFilePath(), out.filePath(QStringLiteral("plain (1).txt")));
    EXPECT_EQ(second->destFilePath(), out.filePath(QStringLiteral("plain (2).txt")));
    EXPECT_EQ(images->destFilePath(), out.filePath(QStringLiteral("plain (1)")));
    EXPECT_EQ(checksum(taken), before);
    EXPECT_EQ(entries(out.path()), (QStringList{QStringLiteral("plain"), QStringLiteral("plain (1)"),
                                                QStringLiteral("plain (1).txt"), QStringLiteral("plain (2).txt"),
                                                QStringLiteral("plain.txt")}));
    // The picture carries its page number in the document, not a running count: page 2 alone gives
    // plain_2.png.
    EXPECT_EQ(entries(images->destFilePath()), QStringList{QStringLiteral("plain_2.png")});

    // Outputs get the permissions any new file of the user gets, not a
    // temporary's owner-only ones.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(first->destFilePath()).constData(), &info), 0);
    // The mask was read by setting it and putting it back at once, as umask has no plain read.
    // With a mask of 022, files come to 0644 and the folder below to 0755.
    EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);
    ASSERT_EQ(::stat(QFile::encodeName(images->destFilePath()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0777 & ~mask);
}

TEST_F(RunRules, StartRefusesAnEmptyListAndASecondRun)
{
    DVConvertObject &runner = DVConvertObject::shareInstance();
    // An empty list is refused at start, not when it is set.
    runner.setFileList({});
    EXPECT_FALSE(runner.start());
    QTemporaryDir out;
    Recorder recorder;
    runner.setDelegate(&recorder);
    runner.setFileList({item(fixtures().plain, DVOutputFormatTxt, out.filePath(QStringLiteral("a.txt")))});
    ASSERT_TRUE(runner.start());
    // No events are processed between the two calls, so the second one meets a run that hasn't
    // reported its end. It must be refused without disturbing the first, which still has to finish
    // below.
    EXPECT_FALSE(runner.start());
    (void)QTest::qWaitFor([&] { return recorder.ended; }, 60000);
    // The recorder lives on this test's stack, so the shared runner must let go of it before the
    // test returns.
    runner.setDelegate(nullptr);
    EXPECT_TRUE(recorder.ended);
}

TEST(TransmuteSizes, StringWithFileSize)
{
    // Units step by 1000, not 1024: 1536 / 1000 = 1.536 shows as 1.54 KB. The unit is picked
    // before rounding, so 999999 stays in KB as 1000.00. Past GB there is no larger unit, hence
    // 3000.00 GB.
    const std::vector<std::pair<long long, const char *>> cases = {
        {0, "0 B"},           {999, "999 B"},          {1000, "1.00 KB"},        {1536, "1.54 KB"},
        {999999, "1000.00 KB"}, {1000000, "1.00 MB"}, {2500000000LL, "2.50 GB"}, {3000000000000LL, "3000.00 GB"},
    };
    for (const auto &[bytes, text] : cases)
        EXPECT_EQ(DVConvertObject::stringWithFileSize(bytes), QString::fromLatin1(text)) << bytes;
}

// A file converted once and stopped in its next run is not converted: the
// window would offer to open an output that run never wrote.
TEST_F(RunRules, StoppedRerunClearsTheConvertedStatus)
{
    QTemporaryDir out;
    auto file = item(fixtures().plain, DVOutputFormatTxt, out.filePath(QStringLiteral("plain.txt")));
    convert({file});
    // The rest has meaning only if the item starts out as converted, so a failure here ends the
    // test.
    ASSERT_EQ(file->status(), 1);

    // The mutex guards both flags. "reached" tells the test that the worker is held at the page;
    // "released" lets the worker go on.
    std::mutex lock;
    std::condition_variable changed;
    bool reached = false;
    bool released = false;
    DVConvertObject &runner = DVConvertObject::shareInstance();
    // Page 1 passes straight through and page 2 blocks, so the cancel arrives in the middle of the
    // file however fast the machine is.
    runner.setPageHook([&](int page) {
        if (page != 2)
            return;
        std::unique_lock hold(lock);
        reached = true;
        changed.notify_all();
        // Waiting gives up the mutex, which lets the test thread read "reached" and later set
        // "released". The condition guards against waking too early.
        changed.wait(hold, [&] { return released; });
    });
    Recorder recorder;
    runner.setDelegate(&recorder);
    runner.setFileList({file});
    ASSERT_TRUE(runner.start());
    {
        std::unique_lock hold(lock);
        // With the flag as condition, a notification sent before this wait began isn't lost: the
        // flag is already true and the wait returns at once.
        ASSERT_TRUE(changed.wait_for(hold, std::chrono::minutes(1), [&] { return reached; }));
    }
    // The cancel is asked for while the worker is still held. Releasing first could let this short
    // file finish before the cancel was seen.
    runner.cancel();
    {
        std::lock_guard hold(lock);
        released = true;
    }
    changed.notify_all();
    (void)QTest::qWaitFor([&] { return recorder.ended; }, 60000);
    runner.setDelegate(nullptr);
    // The hook refers to the locals of this test, so like the delegate it must be taken off the
    // shared runner before they go.
    runner.setPageHook(nullptr);
    ASSERT_FALSE(recorder.outcome.events.isEmpty());
    EXPECT_EQ(recorder.outcome.events.last(), QStringLiteral("cancel plain.pdf"));
    EXPECT_EQ(file->status(), 0);
    // The one file left is the output of the first run. The stopped run adds no numbered copy and
    // doesn't remove the earlier one.
    EXPECT_EQ(entries(out.path()), QStringList{QStringLiteral("plain.txt")});
}

// A long file stopped at page 100: no output and no temporary remain.
TEST(TransmuteCancel, CancelAtPageHundredLeavesNothing)
{
    const QString corpus = qwtest::corpusPath(QStringLiteral("pdf/pdfjs-freeculture.pdf"));
    if (!QFileInfo::exists(corpus))
        GTEST_SKIP() << "no corpus";
    QTemporaryDir out;
    auto file = item(corpus, DVOutputFormatDocx, out.filePath(QStringLiteral("freeculture.docx")));
    // With fewer pages the hook would never block, and the wait below would use up its five
    // minutes before failing.
    ASSERT_GE(file->pageCount(), 100);

    // The worker waits at page 100 until the test has asked for the cancel.
    std::mutex lock;
    std::condition_variable changed;
    bool reached = false;
    bool released = false;
    DVConvertObject &runner = DVConvertObject::shareInstance();
    runner.setPageHook([&](int page) {
        if (page != 100)
            return;
        std::unique_lock hold(lock);
        reached = true;
        changed.notify_all();
        changed.wait(hold, [&] { return released; });
    });
    Recorder recorder;
    runner.setDelegate(&recorder);
    runner.setFileList({file});
    ASSERT_TRUE(runner.start());
    {
        std::unique_lock hold(lock);
        // Allows five minutes, since the worker converts 99 pages before it gets here.
        ASSERT_TRUE(changed.wait_for(hold, std::chrono::minutes(5), [&] { return reached; }));
    }
    runner.cancel();
    {
        std::lock_guard hold(lock);
        released = true;
    }
    changed.notify_all();
    (void)QTest::qWaitFor([&] { return recorder.ended; }, 60000);
    // Gives late events another 50 ms to arrive while the recorder still listens, so a stray
    // "all-finish" after the cancel would be caught below.
    QTest::qWait(50);
    runner.setDelegate(nullptr);
    runner.setPageHook(nullptr);
    ASSERT_FALSE(recorder.outcome.events.isEmpty());
    EXPECT_EQ(recorder.outcome.events.last(), QStringLiteral("cancel pdfjs-freeculture.pdf"));
    EXPECT_FALSE(recorder.outcome.events.contains(QStringLiteral("all-finish")));
    EXPECT_EQ(file->status(), 0);
    EXPECT_TRUE(entries(out.path()).isEmpty()) << entries(out.path()).join(QLatin1Char(' ')).toStdString();
}

// Word tables from a real book open in a reader that checks their structure.
TEST(TransmuteCorpus, WordTablesAreWhole)
{
    const QString corpus = qwtest::corpusPath(QStringLiteral("pdf/pdfjs-freeculture.pdf"));
    if (!QFileInfo::exists(corpus))
        GTEST_SKIP() << "no corpus";
    if (!QFileInfo::exists(QStringLiteral("/usr/bin/python3")))
        GTEST_SKIP() << "no python3";
    QTemporaryDir out;
    auto file = item(corpus, DVOutputFormatDocx, out.filePath(QStringLiteral("book.docx")));
    // Twelve pages are enough to meet tables and keep the run short.
    file->setPageIndexes(cocoa::IndexSet::indexSetWithIndexesInRange(1, 12));
    convert({file});
    ASSERT_EQ(file->status(), 1);
    int code = 0;
    // The script needs the docx module. It prints two numbers, the tables and their cells added up
    // over the rows; reading the cells walks the table structure, and an exception there gives a
    // non-zero exit code.
    const QByteArray counted = tool(QStringLiteral("/usr/bin/python3"),
                                    {QStringLiteral("-c"),
                                     QStringLiteral("import docx, sys\nd = docx.Document(sys.argv[1])\n"
                                                    "print(len(d.tables), sum(len(r.cells) for t in d.tables for r in t.rows))"),
                                     file->destFilePath()},
                                    &code);
    EXPECT_EQ(code, 0);
    const QList<QByteArray> figures = counted.trimmed().split(' ');
    // When the script fails, the output is empty and splits into a single piece. Stopping here
    // keeps the second figure from being read past the end of the list.
    ASSERT_EQ(figures.size(), 2) << counted.toStdString();
    EXPECT_GT(figures[0].toInt(), 0) << "the book's first pages hold tables";
    EXPECT_GT(figures[1].toInt(), 0);
}
