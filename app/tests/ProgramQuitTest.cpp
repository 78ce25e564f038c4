/*
 * Drives quitting inside the test process, with the application delegate launched as at a normal
 * start but its exit handler replaced by a counter. Each test opens a document, rotates its page
 * so that it counts as edited, and then quits by closing the window or through terminate(). The
 * answers to the message boxes are scripted before the quit begins, because the boxes come up
 * during that call. The number of boxes shown and of exits then tells which way the quit went.
 */
#include "ProgramTestSupport.h"

#include "log/GXPDFHeapLog.h"
#include "page/GXPDFPageManager.h"
#include "Shell/Launch/MVAppDelegate.h"
#include "Shell/Documents/MVDocument.h"
#include "Shell/Documents/MVDocumentController.h"
#include "Shell/Documents/MVDocumentWindowController.h"
#include "Shell/MVStatusCenter.h"
#include "defaults/UserDefaults.h"

#include <QDir>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace program_quit_tests {

using namespace qwapptest;

namespace {

class ProgramQuitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes before the delegate exists, so that the launch below works on the temporary
        // settings file and finds the first-run mark there.
        cocoa::UserDefaults::standardUserDefaults().setSettingsPath(m_dir.filePath(QStringLiteral("settings.ini")));
        MVStatusCenter::share()->clear();
        m_delegate = std::make_unique<MVAppDelegate>();
        m_delegate->setInstallsCrashReporter(false);
        m_delegate->setExitHandler([this] { ++m_exits; });
        // Not the first launch: no welcome carousel.
        cocoa::UserDefaults::standardUserDefaults().setBoolForKey(true, QStringLiteral("isFirstRun"));
        m_delegate->applicationWillFinishLaunching();
        m_delegate->applicationDidFinishLaunching();
    }
    void TearDown() override
    {
        m_delegate.reset();
        MVDocumentController::destroyShared();
        // Objects released with deleteLater() go only when this event is delivered, so they are
        // flushed here instead of lingering into the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        MVStatusCenter::share()->clear();
    }
    std::shared_ptr<MVDocument> openEdited(const QString &name)
    {
        const QString path = m_dir.filePath(name);
        EXPECT_TRUE(writeFile(path, plainPdf()));
        auto document = MVDocumentController::share()->openAndShowPDFFile(QUrl::fromLocalFile(path));
        EXPECT_TRUE(document);
        if (!document)
            return nullptr;
        document->pageManager()->rotatePagesDegreesProgress({document->pageAtIndex(0)}, 90, nullptr);
        // Lets events posted by the rotation run before the edited state is checked.
        QCoreApplication::processEvents();
        EXPECT_TRUE(document->isDocumentEdited());
        return document;
    }
    static qsizetype logCount(const QString &text)
    {
        return readFile(GXPDFHeapLog::pdfHeapLog()->logFilePath()).count(text.toUtf8());
    }

    QTemporaryDir m_dir;
    std::unique_ptr<MVAppDelegate> m_delegate;
    int m_exits = 0;
};

} // namespace

TEST_F(ProgramQuitTest, ClosingTheLastWindowQuitsAfterItsPrompt)
{
    auto *window = MVDocumentController::share()->currentDocumentWindowController();
    ASSERT_TRUE(window);
    ASSERT_TRUE(openEdited(QStringLiteral("a.pdf")));
    // The log may already hold endings from earlier tests in this process, so the test compares
    // against a count taken beforehand.
    const qsizetype endsBefore = logCount(QStringLiteral("Program End!"));
    ModalScript script;
    script.clickInBox(QStringLiteral("Don't Save"));
    EXPECT_TRUE(window->window()->close());
    QTest::qWait(50);
    EXPECT_EQ(script.shown(), 1);
    EXPECT_EQ(m_exits, 1);
    EXPECT_EQ(logCount(QStringLiteral("Program End!")), endsBefore + 1);
    EXPECT_TRUE(MVDocumentController::share()->allDocumentWindowControllers().isEmpty());
}

TEST_F(ProgramQuitTest, QuitDuringOcrStillAsksAboutUnsavedDocuments)
{
    bool busy = true;
    m_delegate->setBusyQuery([&busy] { return busy; });
    ASSERT_TRUE(openEdited(QStringLiteral("a.pdf")));
    struct Case {
        const char *name;
        const char *ocrAnswer;
        const char *saveAnswer; // null: no save prompt may follow
        // A running total, as m_exits is not reset between cases. The order matters too: the first
        // two cases must leave the edited document open for the next, so the one that really quits
        // comes last.
        int exits;
    } cases[] = {{"don't quit", "Don't Quit", nullptr, 0},
                 {"quit, then cancel the save prompt", "Quit", "Cancel", 0},
                 {"quit, then don't save", "Quit", "Don't Save", 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ModalScript script;
        QStringList texts;
        script.clickInBox(QString::fromUtf8(c.ocrAnswer), &texts);
        if (c.saveAnswer)
            script.clickInBox(QString::fromUtf8(c.saveAnswer));
        m_delegate->terminate();
        // No answer left over means each expected box came up. The count below also rules out an
        // extra one: one box when OCR is allowed to go on, two when the save prompt follows.
        EXPECT_EQ(script.remaining(), 0);
        EXPECT_EQ(script.shown(), c.saveAnswer ? 2 : 1);
        EXPECT_TRUE(texts.join(' ').contains(QStringLiteral("It is performing OCR!")));
        EXPECT_EQ(m_exits, c.exits);
    }
}

} // namespace program_quit_tests
