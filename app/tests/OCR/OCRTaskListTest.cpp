// The OCR task list: tasks in this process one at a time, the rows' texts,
// the popover, and tasks at the real server child when it dies.

#include "OCRTestSupport.h"

#include "OCR/MVOCRTaskItem.h"
#include "OCR/MVOCRTaskListView.h"
#include "OCR/MVOCRTaskWindowController.h"
#include "../ProgramTestSupport.h"
#include "Shell/Documents/MVDocument.h"
#include "Shell/Documents/MVDocumentController.h"

#include <QFrame>
#include <QPushButton>
#include <QUrl>

#include <csignal>

namespace ocr_task_list_tests {

using namespace ocrtests;

namespace {

// The task list is one shared controller, so tasks, the beep handler and the popover would carry
// over from test to test. SetUp and TearDown bracket the base fixture's own: it is set up first
// and torn down last.
class OcrTaskListTest : public OcrProcessFixture {
protected:
    void SetUp() override
    {
        OcrProcessFixture::SetUp();
        m_list = MVOCRTaskWindowController::sharedController();
        // Beeps are counted instead of sounded, so a test can check how many a failure caused.
        m_list->setBeepHandler([this] { ++m_beeps; });
        // The counter restarts so that a test can expect its first tasks to be numbered 1 and 2.
        MVOCRTaskItem::resetSerialNumbers();
    }
    void TearDown() override
    {
        // Nothing of this test runs on into the next.
        for (const auto &task : m_list->taskList())
            task->cancel();
        // A running task ends only when its engine has stopped, so the cancels above are followed
        // by a wait. Clearing comes after it, because a clear keeps a running task.
        waitFor([this] { return !m_list->isBusy(); }, 30000);
        QTest::qWait(50);
        m_list->clearTasks(nullptr);
        // The handler captured this fixture, so the shared list must let go of it before the
        // fixture is destroyed.
        m_list->setBeepHandler({});
        if (m_list->popOver())
            m_list->popOver()->hide();
        OcrProcessFixture::TearDown();
    }
    std::shared_ptr<MVDocument> open(const QString &path)
    {
        return MVDocumentController::share()->openPDFFilePassword(QUrl::fromLocalFile(path), QString());
    }
    // Opens the file and queues a task for it in one step, with 5, the engine identifier of the
    // first language row.
    std::shared_ptr<MVOCRTaskItem> create(const QString &path)
    {
        // The task is made from a plain pointer, so the fixture holds the document for as long as
        // the test runs.
        m_documents.push_back(open(path));
        return m_list->createTaskByDocumentAndLanguages(m_documents.back().get(), {5});
    }
    static QString info(const std::shared_ptr<MVOCRTaskItem> &task) { return task->information(); }

    MVOCRTaskWindowController *m_list = nullptr;
    std::vector<std::shared_ptr<MVDocument>> m_documents;
    int m_beeps = 0;
};

} // namespace

TEST_F(OcrTaskListTest, InProcessTasksRunOneAfterTheOther)
{
    const auto a = create(writeBytes(file(QStringLiteral("First.pdf")),
                                     scanOf({{QStringLiteral("Amber lantern")}, {QStringLiteral("Second page")}})));
    const auto b = create(writeBytes(file(QStringLiteral("Later.pdf")), scanOf({{QStringLiteral("Silver birch")}})));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->serialNumber(), 1);
    EXPECT_EQ(b->serialNumber(), 2);
    // No server was started in this test, so the tasks run inside this process. The first starts
    // at once and the second has to wait.
    EXPECT_EQ(a->runsWhere(), MVOCRTaskItem::RunsInProcess);
    EXPECT_EQ(m_list->activeTask(), a);
    EXPECT_EQ(info(b), QStringLiteral("Waiting"));
    ASSERT_TRUE(waitFor([&] { return a->status() == MVOCRTaskStatusSuccess; }, 60000));
    // Task b may be starting or may already be under way when this is read, so either sign of it
    // is accepted.
    EXPECT_TRUE(m_list->isBusy() || b->status() != MVOCRTaskStatusWaiting);
    ASSERT_TRUE(waitFor([&] { return info(b) == QStringLiteral("Success"); }, 60000));
    EXPECT_EQ(info(a), QStringLiteral("Success"));
    // The result goes to the documents folder under the source's name with _OCR added.
    EXPECT_EQ(a->destPath(), documents() + QStringLiteral("/First_OCR.pdf"));
    EXPECT_TRUE(pdfText(a->destPath()).contains(QStringLiteral("lantern")));
    EXPECT_TRUE(pdfText(b->destPath()).contains(QStringLiteral("birch")));
    // Checked after both have ended: nothing is running and nothing is left waiting.
    EXPECT_FALSE(m_list->isBusy());
}

TEST_F(OcrTaskListTest, ClearKeepsTheRunningTaskAndCancelsEndCleanly)
{
    const auto a = create(writeBytes(file(QStringLiteral("Long.pdf")),
                                     scanOf({{QStringLiteral("one")}, {QStringLiteral("two")}, {QStringLiteral("three")},
                                             {QStringLiteral("four")}})));
    // With a running, b and c can do nothing but wait, which is the state that the cancel and the
    // clear below need.
    const auto b = create(writeBytes(file(QStringLiteral("B.pdf")), scanOf({{QStringLiteral("Bee")}})));
    const auto c = create(writeBytes(file(QStringLiteral("C.pdf")), scanOf({{QStringLiteral("Sea")}})));
    ASSERT_TRUE(a && b && c);
    // A waiting task is cancelled at once; the running one runs on.
    c->cancel();
    // Read without waiting, since a task that has not started has no engine to stop. Compare the
    // wait for task a further down.
    EXPECT_EQ(info(c), QStringLiteral("Canceled"));
    EXPECT_EQ(a->status(), MVOCRTaskStatusRunning);
    m_list->clearTasks(nullptr);
    // The clear dropped the waiting b and the cancelled c; the running a is the one that stays.
    ASSERT_EQ(m_list->taskList(), QList<std::shared_ptr<MVOCRTaskItem>>{a});
    // Cancelling the running task: "Canceled" once the engine stopped, no result.
    a->cancel();
    ASSERT_TRUE(waitFor([&] { return info(a) == QStringLiteral("Canceled"); }, 30000));
    // Gives b time to start, should it still be queued. The test's own pointer keeps b alive after
    // the clear, so its status can still be read.
    QTest::qWait(300);
    EXPECT_EQ(b->status(), MVOCRTaskStatusWaiting);
    // Hidden files are listed as well, so that a half-written result under a dotted name would
    // count too.
    EXPECT_TRUE(QDir(documents()).entryList(QDir::Files | QDir::Hidden).isEmpty())
        << QDir(documents()).entryList(QDir::Files | QDir::Hidden).join(' ').toStdString();
}

TEST_F(OcrTaskListTest, RowsShowProgressHoverTextsAndThePopoverFitsThem)
{
    // Ten pages, so that the progress texts below read "x/10".
    const QString ten = writeBytes(file(QStringLiteral("Ten.pdf")), qwapptest::plainPdf(10));
    m_list->clearTasks(nullptr);
    const auto waiting = create(ten);
    const auto running = create(ten);
    const auto done = create(ten);
    ASSERT_TRUE(waiting && running && done);
    // Without a server they run here: stop them and take the server's road.
    for (const auto &task : {waiting, running, done})
        task->cancel();
    ASSERT_TRUE(waitFor([&] {
        return info(waiting) == QStringLiteral("Canceled") && info(running) == QStringLiteral("Canceled")
               && info(done) == QStringLiteral("Canceled");
    }));
    QTest::qWait(200);
    // The three stopped tasks are used again as server tasks. No server runs here: the test plays
    // its part by handing the updates to the list itself.
    for (const auto &task : {waiting, running, done}) {
        task->setRunsWhere(MVOCRTaskItem::RunsAtServer);
        task->updateUiWhileInit();
    }
    // The numbers fit a percentage of ten pages, rounded down and not below 1: 37 gives 3.7 and so
    // page 3, while 5 and 0 both give page 1.
    const struct {
        int64_t hint;
        const char *text;
    } progress[] = {{37, "3/10"}, {5, "1/10"}, {0, "1/10"}};
    for (const auto &c : progress) {
        SCOPED_TRACE(c.hint);
        m_list->monitoredOneOCRTaskDidUpdated({running->serialNumber(), MVOCRTaskStatusRunning, c.hint});
        // The event loop runs for a moment before the row's text is read.
        QTest::qWait(10);
        EXPECT_EQ(info(running).toStdString(), c.text);
    }
    // The last case left the row at "1/10"; this brings back "3/10", which the hover check expects
    // to return.
    m_list->monitoredOneOCRTaskDidUpdated({running->serialNumber(), MVOCRTaskStatusRunning, 37});
    // For a success the hint is the number in the result's name, so 2 gives Ten_OCR_2.pdf. Just
    // the path is checked, as no result is written here.
    m_list->monitoredOneOCRTaskDidUpdated({done->serialNumber(), MVOCRTaskStatusSuccess, 2});
    QTest::qWait(20);
    EXPECT_EQ(info(done), QStringLiteral("Success"));
    EXPECT_EQ(done->destPath(), documents() + QStringLiteral("/Ten_OCR_2.pdf"));

    // Each new task toggled the popover; open it afresh.
    m_list->popOver()->hide();
    m_list->showTaskManager(nullptr);
    QFrame *popOver = m_list->popOver();
    ASSERT_TRUE(popOver->isVisible());
    // Three rows of 64 and 37 around them make a height of 229.
    EXPECT_EQ(popOver->size(), QSize(395, 64 * 3 + 37));
    ASSERT_EQ(m_list->popOverRows()->rows().size(), 3);
    // Rows stand in the order of creation, so index 1 is the running task and index 2 the finished
    // one.
    MVOCRTaskItemButton *cancelButton = m_list->popOverRows()->rows()[1]->button();
    MVOCRTaskItemButton *finderButton = m_list->popOverRows()->rows()[2]->button();
    // The enter and exit handlers are called directly, so the test does not depend on where the
    // mouse is. Entering shows what a click would do, and leaving restores the former text.
    m_list->mouseDidEnteredOCRTaskItemButton(cancelButton);
    EXPECT_EQ(info(running), QStringLiteral("Cancel"));
    m_list->mouseDidExitedOCRTaskItemButton(cancelButton);
    EXPECT_EQ(info(running), QStringLiteral("3/10"));
    m_list->mouseDidEnteredOCRTaskItemButton(finderButton);
    EXPECT_EQ(info(done), QStringLiteral("Show in Finder"));
    m_list->mouseDidExitedOCRTaskItemButton(finderButton);
    QString revealed;
    // The handler refers to a local variable, so it is removed again below, before that variable
    // goes out of scope.
    m_list->setRevealHandler([&](const QString &path) { revealed = path; });
    qwapptest::click(finderButton);
    EXPECT_EQ(revealed, done->destPath());
    m_list->setRevealHandler({});
    // With this environment variable set, a picture of the popover is saved to the path it holds;
    // otherwise nothing is written.
    if (!qEnvironmentVariableIsEmpty("QW_OCR_SHOT"))
        popOver->grab().save(qEnvironmentVariable("QW_OCR_SHOT"));

    // A clear keeps the running row and shrinks the popover to it.
    m_list->clearTasks(popOver->findChild<QPushButton *>(QStringLiteral("clearTasks")));
    EXPECT_EQ(m_list->taskList(), QList<std::shared_ptr<MVOCRTaskItem>>{running});
    // One row makes 95. What surrounds the rows is 31 here and was 37 with three rows, so it is
    // not a fixed amount.
    EXPECT_EQ(popOver->height(), 64 + 31);
    // A failed task no longer counts as running, so the next clear removes it, and the popover
    // closes with the last row.
    running->setStatus(MVOCRTaskStatusFailed);
    m_list->clearTasks(nullptr);
    EXPECT_EQ(m_list->taskCount(), 0);
    EXPECT_FALSE(popOver->isVisible());
}

TEST_F(OcrTaskListTest, ServerTasksFailWhenTheServerDiesAndTheNextGoesToItsSuccessor)
{
    const QString scan = writeBytes(file(QStringLiteral("Scan.pdf")),
                                    scanOf({{QStringLiteral("Granite quarry")}, {QStringLiteral("page two")},
                                            {QStringLiteral("page three")}, {QStringLiteral("page four")}}));
    ASSERT_TRUE(startServer());
    // As the OCR command will: the list hears the monitor.
    m_monitor->setDelegate(m_list);
    const auto first = create(scan);
    ASSERT_TRUE(first);
    // With the server up, the same call that ran tasks in this process now sends them to the
    // child.
    EXPECT_EQ(first->runsWhere(), MVOCRTaskItem::RunsAtServer);
    ASSERT_TRUE(waitFor([&] { return info(first) == QStringLiteral("Success"); }, 60000));
    EXPECT_EQ(first->destPath(), documents() + QStringLiteral("/Scan_OCR.pdf"));
    EXPECT_TRUE(QFileInfo::exists(first->destPath()));

    // The pid is noted before the kill, so that the successor can be told from the old server.
    const pid_t old = MVTaskMonitor::ocrServerPid();
    const auto running = create(scan);
    const auto waiting = create(scan);
    // The kill waits until one task is reported running, so that the server dies with one task
    // under way and one still waiting.
    ASSERT_TRUE(waitFor([&] { return running->status() == MVOCRTaskStatusRunning; }));
    ::kill(old, SIGKILL);
    ASSERT_TRUE(waitFor([&] { return info(running) == QStringLiteral("Failed"); }, 5000));
    EXPECT_TRUE(waitFor([&] { return info(waiting) == QStringLiteral("Failed"); }, 1000));
    // Two tasks failed, yet there is a single beep: it goes with the server's death, not with each
    // task.
    EXPECT_TRUE(waitFor([&] { return m_beeps == 1; }, 1000));
    // Both conditions are needed: a pid other than the old one, and a server that is ready to take
    // messages.
    ASSERT_TRUE(waitFor([&] { return MVTaskMonitor::canSendToServer() && MVTaskMonitor::ocrServerPid() != old; }, 5000));
    const auto next = create(scan);
    EXPECT_EQ(next->runsWhere(), MVOCRTaskItem::RunsAtServer);
    ASSERT_TRUE(waitFor([&] { return info(next) == QStringLiteral("Success"); }, 60000));
    // The two failed tasks used up no name, so the second success takes the first free one after
    // Scan_OCR.pdf.
    EXPECT_EQ(next->destPath(), documents() + QStringLiteral("/Scan_OCR_1.pdf"));
    EXPECT_EQ(m_beeps, 1);
}

} // namespace ocr_task_list_tests
