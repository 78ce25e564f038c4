// The model's OCR manager and task over the plug-in in the program's folder.

#include "OcrTestSupport.h"

#include "ocr/GXPDFOCRManager.h"
#include "ocr/GXPDFOCRTaskItem.h"

#include <QDir>
#include <QFileInfo>

#include <chrono>
#include <future>
#include <thread>

using namespace ocrtest;

namespace {

const QString PluginFolder = QFileInfo(QStringLiteral(QW_TEXTSIGHT_PATH)).absolutePath();

// Polls the status every 20 ms until it passes StatusRunning, which relies on the enum placing the
// end states after it. True means the task ended in some way, be it done, failed or cancelled, so
// callers still check which; false means the time ran out.
bool waitForEnd(const GXPDFOCRTaskItem &task, int seconds = 60)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (task.status() <= GXPDFOCRTaskItem::StatusRunning && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return task.status() > GXPDFOCRTaskItem::StatusRunning;
}

class OcrTask : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The folder has to be known before the engine starts, since the start looks for the
        // plug-in there.
        GXPDFOCRManager::setPluginFolder(PluginFolder);
        GXPDFOCRManager::startEngineSynchronized();
    }
    void SetUp() override
    {
        ASSERT_NE(sharedOCREngine.load(), nullptr);
        m_documents = m_dir.filePath(QStringLiteral("Documents"));
        GXPDFOCRTaskItem::setOutputFolder(m_documents);
        m_scan = writeFile(m_dir.filePath(QStringLiteral("Report.final.pdf")),
                           qwtest::scannedPdf(plainPages({{QStringLiteral("Quarterly figures look good")}}), 200).pdf);
    }
    // The output folder is static and would outlive the fixture, pointing at a temporary folder
    // that is gone.
    void TearDown() override { GXPDFOCRTaskItem::setOutputFolder(QString()); }

    QTemporaryDir m_dir;
    QString m_documents;
    QString m_scan;
};

} // namespace

// The child process gives its verdict by exit code, 0 when the engine pointer stayed null, and the
// message is matched against its stderr.
TEST(OcrManagerLoad, EmptyPluginFolderGivesNoEngineAndSaysSo)
{
    // In a process of its own, so the shared engine is not loaded yet.
    EXPECT_EXIT(
        {
            QTemporaryDir empty;
            GXPDFOCRManager::setPluginFolder(empty.path());
            GXPDFOCRManager::startEngineSynchronized();
            std::_Exit(sharedOCREngine.load() == nullptr ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "not found libtextsight.so");
}

TEST(OcrManagerLoad, TwoThreadsLoadThePluginOnce)
{
    // One thread uses the explicit start, the other asks for the object and so loads on demand.
    // Equal, non-null pointers show that both got one engine; the joins come before the comparison
    // so that neither slot is read while being written.
    EXPECT_EXIT(
        {
            GXPDFOCRManager::setPluginFolder(PluginFolder);
            GXPDFOCRManager *seen[2] = {};
            std::thread a([&] { GXPDFOCRManager::startEngineSynchronized(); seen[0] = sharedOCREngine.load(); });
            std::thread b([&] { seen[1] = GXPDFOCRManager::pdfObjectWithOwner(nullptr); });
            a.join();
            b.join();
            std::_Exit(seen[0] && seen[0] == seen[1] && sharedOCREngine.load() == seen[0] ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(OcrTask, ResultsTakeFreeNamesInDocuments)
{
    QFile(m_scan).setPermissions(QFile::ReadOwner | QFile::ReadUser); // read-only input works
    // The first result stays in place, so the second round meets a taken name: hint 0 goes with
    // Report.final_OCR.pdf and hint 1 with Report.final_OCR_1.pdf. The dot inside the name shows
    // that just the last ending is removed.
    for (int round = 0; round < 2; ++round) {
        auto task = GXPDFOCRTaskItem::initWithPathPasswordLanguages(m_scan, QString(), {5});
        ASSERT_TRUE(task);
        task->setPageCount(1);
        task->start();
        ASSERT_TRUE(waitForEnd(*task));
        ASSERT_EQ(task->status(), GXPDFOCRTaskItem::StatusDone);
        const QString expected = m_documents + (round == 0 ? QStringLiteral("/Report.final_OCR.pdf")
                                                           : QStringLiteral("/Report.final_OCR_1.pdf"));
        EXPECT_EQ(task->outputPath(), expected);
        EXPECT_EQ(task->outputHint(), round);
        EXPECT_EQ(task->pagesDone(), 1);
        EXPECT_TRUE(wordsOf(pageText(expected, 1)).contains(QStringLiteral("Quarterly")));
        // A cancel after success keeps the result.
        task->cancel();
        EXPECT_EQ(task->status(), GXPDFOCRTaskItem::StatusDone);
    }
    EXPECT_EQ(QDir(m_documents).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST_F(OcrTask, FailuresWriteNothing)
{
    // A missing input gives no task and creates nothing.
    const QString missing = m_dir.filePath(QStringLiteral("missing.pdf"));
    EXPECT_FALSE(GXPDFOCRTaskItem::initWithPathPasswordLanguages(missing, QString(), {5}));
    EXPECT_FALSE(QFileInfo::exists(missing));

    // A Documents folder that cannot be written (a file is in its place,
    // which stops root too): failed, and nothing written beside it.
    ASSERT_FALSE(writeFile(m_documents, "not a folder").isEmpty());
    auto task = GXPDFOCRTaskItem::initWithPathPasswordLanguages(m_scan, QString(), {5});
    ASSERT_TRUE(task);
    task->start();
    ASSERT_TRUE(waitForEnd(*task));
    EXPECT_EQ(task->status(), GXPDFOCRTaskItem::StatusFailed);
    EXPECT_TRUE(task->outputPath().isEmpty());
    // The two entries are Report.final.pdf and the file named Documents; folders and hidden files
    // are listed as well, so a stray one would make three.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot).size(), 2);
}

TEST_F(OcrTask, CancelEndsTheTaskAndKeepsTheDocument)
{
    // Not started: cancelled at once, without the engine.
    auto idle = GXPDFOCRTaskItem::initWithPathPasswordLanguages(m_scan, QString(), {5});
    ASSERT_TRUE(idle);
    idle->cancel();
    EXPECT_EQ(idle->status(), GXPDFOCRTaskItem::StatusCancelled);

    // The cancel below must arrive before the run ends, because a finished task stays done; three
    // pages give it more time than one would.
    const QString three = writeFile(m_dir.filePath(QStringLiteral("three.pdf")),
                                    qwtest::scannedPdf(plainPages({{QStringLiteral("one page")},
                                                                   {QStringLiteral("two pages")},
                                                                   {QStringLiteral("three pages")}}),
                                                       200)
                                        .pdf);
    auto task = GXPDFOCRTaskItem::initWithPathPasswordLanguages(three, QString(), {5});
    ASSERT_TRUE(task);
    task->start();
    task->cancel(); // waits for the run
    EXPECT_EQ(task->status(), GXPDFOCRTaskItem::StatusCancelled);
    EXPECT_TRUE(task->outputPath().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(m_documents + QStringLiteral("/three_OCR.pdf")));
}

// The run's delegate saves the result after the run's last cancel check: a
// cancel meanwhile waits for that save and then returns.
TEST_F(OcrTask, CancelDuringTheSaveReturnsWhenTheSaveEnds)
{
    // Holds the run inside its save: entered tells the test that the save has begun, release lets
    // it go on. saved is atomic because the test reads it outside the run's own thread.
    struct SlowSave : GXPDFOCRManagerDelegate {
        std::promise<void> entered;
        std::promise<void> release;
        std::atomic<bool> saved{false};
        void pdfOCRManagerDocument(GXPDFOCRManager *, GXPDFDocument *) override
        {
            entered.set_value();
            release.get_future().wait();
            saved = true;
        }
    } save;
    auto document = GXPDFDocument::newDocument();
    ASSERT_EQ(document->openPassword(GXPDFStream::pdfObjectMode(m_scan, 0), QString()), GXPDFDocument::Opened);
    GXPDFOCRManager *manager = sharedOCREngine.load();
    manager->reset();
    manager->clearDelegateList();
    manager->addDelegate(&save);
    manager->setLanguages({5});
    manager->setProgress(nullptr);
    // This has to return while the run goes on, since the release comes from this same thread.
    manager->performOCR(document.get());
    if (save.entered.get_future().wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
        // Released before the cancel, which would otherwise wait for a save that is itself
        // waiting; the run must also be over before save leaves the stack.
        save.release.set_value();
        manager->cancel();
        FAIL() << "the run did not reach its save";
    }

    auto cancelled = std::async(std::launch::async, [&] { manager->cancel(); });
    // These checks don't return on failure. Leaving before the release would hang, as the future's
    // destructor waits for a cancel that waits for the save.
    EXPECT_EQ(cancelled.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
    save.release.set_value();
    EXPECT_EQ(cancelled.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_TRUE(save.saved);
    EXPECT_FALSE(manager->isCanceling());
    // save is a local, so the manager must not keep its pointer past this test.
    manager->clearDelegateList();
}
