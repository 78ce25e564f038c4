/*
 * Drives the document window with real files in a temporary folder: opening, tabs, saving, refused
 * or cancelled saves, closing with unsaved edits, and the statuses kept per tab and per window.
 * Documents are opened through the shared document controller, which puts them into a window as
 * tabs; edits are made on the model, and results are read from the window, the status center and
 * the file on disk. Calls that bring up a modal window do not return until it is answered, so the
 * answers are queued in a ModalScript beforehand. The controller and the status center are shared
 * by the whole process and have to be reset between tests, and between the rounds of a table that
 * opens files.
 */
#include "ProgramTestSupport.h"
#include "EditMode/EditModeFixtures.h"
#include "DocumentView/PageList/MVPageView.h"
#include "EditMode/MVParagraphsManager.h"
#include "EditMode/MVTextInputClock.h"

#include "panels/FilePanel.h"
#include "document/GXPDFDocument.h"
#include "page/GXPDFPage.h"
#include "page/GXPDFPageManager.h"
#include "values/strings/GXPDFStream.h"
#include "Shell/Documents/MVDocument.h"
#include "Shell/Documents/MVDocumentController.h"
#include "DocumentView/MVDocumentViewController.h"
#include "Shell/Documents/MVDocumentWindowController.h"
#include "Controls/MVGeneralImageButton.h"
#include "Shell/Documents/MVLongStringFormatter.h"
#include "Shell/MVProduct.h"
#include "Shell/MVProgressWindowController.h"
#include "Shell/MVStatusCenter.h"
#include "undo/UndoManager.h"
#include "defaults/UserDefaults.h"
#include "Shell/MVStatusCodes.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QMainWindow>
#include <QStackedWidget>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>

#include <csignal>
#include <sys/resource.h>

#include <gtest/gtest.h>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace document_window_tests {

using namespace qwapptest;

namespace {

// Gives each test its own folder for settings and documents, so neither recent files nor saved
// output carry over from one test to the next.
class DocumentWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        cocoa::UserDefaults::standardUserDefaults().setSettingsPath(m_dir.filePath(QStringLiteral("settings.ini")));
        MVStatusCenter::share()->clear();
        QDir().mkpath(m_dir.filePath(QStringLiteral("docs")));
    }
    void TearDown() override
    {
        // The answerer is process-wide and would otherwise reply to the file panels of a later
        // test.
        cocoa::FilePanel::setAnswerer({});
        MVDocumentController::destroyShared();
        // Objects given up with deleteLater are normally deleted by an event loop, and none runs
        // between tests. Sending the events here finishes them off while the temporary folder
        // still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        MVStatusCenter::share()->clear();
    }
    QString path(const QString &name) const { return m_dir.filePath(QStringLiteral("docs/") + name); }
    // Returns the path even when writing fails, because an ASSERT cannot be used in a function
    // that returns a value; the failure is still recorded.
    QString writePdf(const QString &name, int pages = 1)
    {
        const QString p = path(name);
        EXPECT_TRUE(writeFile(p, plainPdf(pages)));
        return p;
    }
    static std::shared_ptr<MVDocument> open(const QString &p)
    {
        return MVDocumentController::share()->openAndShowPDFFile(QUrl::fromLocalFile(p));
    }
    static QStringList tabLabels(MVDocumentWindowController *w)
    {
        QStringList labels;
        for (int i = 0; i < w->tabBarView()->count(); ++i)
            labels << w->tabBarView()->tabText(i);
        return labels;
    }
    // An undoable model edit: the first page turned by 90 degrees.
    static void rotateFirstPage(const std::shared_ptr<MVDocument> &document)
    {
        // A failed ASSERT leaves only this helper, not the test that called it.
        auto manager = document->pageManager();
        ASSERT_TRUE(manager);
        ASSERT_TRUE(manager->rotatePagesDegreesProgress({document->pageAtIndex(0)}, 90, nullptr));
        // The undo group of the event closes on the next turn of the loop.
        QTest::qWait(30);
        ASSERT_TRUE(document->isDocumentEdited());
    }
    // Reads the rotation from disk through a new document that does not pass through the shared
    // controller, so an open tab of the same file cannot answer in its place. The -1 for a file
    // that does not open never equals a real rotation.
    static int savedRotation(const QString &p)
    {
        auto check = MVDocument::document();
        if (check->openPassword(GXPDFStream::pdfObjectMode(p, 0), QString()) != GXPDFDocument::Opened)
            return -1;
        return check->pageAtIndex(0)->rotate();
    }

    // Removes the folder when the fixture is destroyed, which comes after TearDown has let go of
    // the documents in it.
    QTemporaryDir m_dir;
};

} // namespace

TEST(DocumentWindowFrameTest, FollowsTheAvailableScreenArea)
{
    // The expected frames keep a ratio of 5 to 4. An available height of 1200 gives 1100, and 1100
    // x 5 / 4 = 1375; an available width of 1200 gives 1100, and 1100 x 4 / 5 = 880. The results
    // stay between 1000 x 800 and 1500 x 1200, and without a screen the smaller of these is used.
    struct Case {
        const char *name;
        std::optional<QSizeF> available;
        QSize expected;
    } cases[] = {
        {"small landscape falls back to the minimum", QSizeF(1440, 877), QSize(1000, 800)},
        {"large screen", QSizeF(2560, 1417), QSize(1500, 1200)},
        {"landscape scaled by height", QSizeF(1700, 1200), QSize(1375, 1100)},
        {"portrait scaled by width", QSizeF(1200, 1900), QSize(1100, 880)},
        {"no screen", std::nullopt, QSize(1000, 800)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QRect frame = MVDocumentWindowController::windowFrameForAvailableSize(c.available);
        EXPECT_EQ(frame.topLeft(), QPoint(0, 0));
        EXPECT_EQ(frame.size(), c.expected);
    }
}

TEST(LongStringFormatterTest, ShortensLongPdfNamesOnly)
{
    // Holds 126 letters; the four characters of the extension bring the name to 130.
    const QString ascii130 = QString(126, QLatin1Char('a'));
    const QString accented = QString(70, QChar(0xe9)) + QStringLiteral(".pdf"); // 144 bytes
    // Length is counted in bytes, not characters. A PDF name of 126 bytes stays whole, while one
    // of 130 is cut to its first 120 bytes followed by "....pdf", in lower case whatever the
    // extension was. For the accented name 120 bytes are 60 characters of two bytes each. Other
    // extensions are left alone at the same length.
    struct Case {
        const char *name;
        QString in;
        QString out;
    } cases[] = {
        {"130 characters", ascii130 + QStringLiteral(".pdf"), QString(120, QLatin1Char('a')) + QStringLiteral("....pdf")},
        {"upper-case extension", ascii130 + QStringLiteral(".PDF"), QString(120, QLatin1Char('a')) + QStringLiteral("....pdf")},
        {"other extension", ascii130 + QStringLiteral(".txt"), ascii130 + QStringLiteral(".txt")},
        {"126 bytes", QString(122, QLatin1Char('b')) + QStringLiteral(".pdf"), QString(122, QLatin1Char('b')) + QStringLiteral(".pdf")},
        {"two-byte characters are not split", accented, QString(60, QChar(0xe9)) + QStringLiteral("....pdf")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MVLongStringFormatter::stringForObjectValue(c.in), c.out);
    }
}

TEST_F(DocumentWindowTest, OpensTabsInOrderFindsAnOpenFileAgainAndQuickButtonsFollowTheTab)
{
    auto *window = MVDocumentWindowController::documentWindowController();
    EXPECT_EQ(window->window()->objectName(), QStringLiteral("DocumentWindow"));
    EXPECT_EQ(tabLabels(window), QStringList{QStringLiteral("Home")});
    // Qt replaces "[*]" with the modified mark when it shows the title; windowTitle() returns the
    // placeholder as it was set.
    EXPECT_EQ(window->window()->windowTitle(), MVProduct::defaultProduct()->fullProductName() + QStringLiteral("[*]"));
    EXPECT_FALSE(window->saveQuickBtn()->isEnabled());

    const auto a = open(writePdf(QStringLiteral("a.pdf")));
    const auto b = open(writePdf(QStringLiteral("b.pdf"), 3));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(tabLabels(window), (QStringList{QStringLiteral("Home"), QStringLiteral("a.pdf"), QStringLiteral("b.pdf")}));
    EXPECT_EQ(window->focusDocument(), b);
    EXPECT_EQ(window->window()->windowTitle(), QStringLiteral("b.pdf[*] (page 1 of 3)"));
    // The Home tab has no close button, document tabs have one.
    EXPECT_EQ(window->tabBarView()->tabButton(0, QTabBar::RightSide), nullptr);
    EXPECT_NE(window->tabBarView()->tabButton(1, QTabBar::RightSide), nullptr);
    EXPECT_FALSE(window->tabShouldClose(0));
    // Print and mail follow the document's permissions; help follows the document tab.
    EXPECT_TRUE(window->printQuickBtn()->isEnabled());
    EXPECT_TRUE(window->mailQuickBtn()->isEnabled());
    EXPECT_TRUE(window->userQuickBtn()->isEnabled());

    // The same file under another spelling of its path is found, not reopened.
    const auto again = open(m_dir.filePath(QStringLiteral("docs/../docs/a.pdf")));
    EXPECT_EQ(again, a);
    // Three tabs are Home and the two documents.
    EXPECT_EQ(window->tabCount(), 3);
    EXPECT_EQ(MVDocumentController::share()->documents().size(), 2);
    // Finding a.pdf again does not move it up the recent list: b.pdf, the last file really opened,
    // stays first.
    EXPECT_EQ(MVDocumentController::share()->recentDocumentURLs().value(0).toLocalFile(), b->filePath());

    window->tabBarView()->setCurrentIndex(0);
    EXPECT_EQ(window->focusDocument(), nullptr);
    EXPECT_EQ(window->window()->windowTitle(), MVProduct::defaultProduct()->fullProductName() + QStringLiteral("[*]"));
    // The casts give the list one common element type, since the buttons are not all handed out as
    // plain QWidget pointers.
    for (QWidget *button : {static_cast<QWidget *>(window->saveQuickBtn()), static_cast<QWidget *>(window->undoQuickBtn()),
                            static_cast<QWidget *>(window->redoQuickBtn()), static_cast<QWidget *>(window->printQuickBtn()),
                            static_cast<QWidget *>(window->mailQuickBtn()), static_cast<QWidget *>(window->userQuickBtn())})
        EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();
    // Home has a main mode of its own, -1, distinct from the 0 that a document tab starts with.
    EXPECT_EQ(MVStatusCenter::share()->mainMode(), -1);
    EXPECT_EQ(window->userGuideController()->recentPaths(), (QStringList{b->filePath(), a->filePath()}));
}

TEST_F(DocumentWindowTest, FilesThatDoNotOpenCloseTheirTabWithTheRightMessage)
{
    const QString plain = writePdf(QStringLiteral("plain.pdf"));
    ASSERT_TRUE(writeFile(path(QStringLiteral("damaged.pdf")), "%PDF-1.4\nthis is not a PDF body\n"));
    // Not text at all: no PDF can be made of it.
    ASSERT_TRUE(writeFile(path(QStringLiteral("notes.txt")), QByteArray("plain\0text\n", 11)));
    ASSERT_TRUE(QFile::copy(plain, path(QStringLiteral("UPPER.PDF"))));
    // user.pdf needs a password to open. owner.pdf has an empty user password, so it opens without
    // asking even though an owner password is set.
    ASSERT_TRUE(encryptWithQpdf(plain, path(QStringLiteral("user.pdf")), QStringLiteral("open-sesame"), QStringLiteral("owner")));
    ASSERT_TRUE(encryptWithQpdf(plain, path(QStringLiteral("owner.pdf")), QString(), QStringLiteral("owner")));

    // Each row gives the file, the replies to the windows it brings up, and whether a tab should
    // remain. A null `answers` is itself an expectation: the missing file, for one, must close its
    // tab without any message.
    struct Case {
        const char *name;
        QString file;
        // Steps for the modal windows, in order; none: no window may show.
        std::function<void(ModalScript &, QStringList *)> answers;
        bool opens;
    } cases[] = {
        {"damaged file", QStringLiteral("damaged.pdf"),
         [](ModalScript &s, QStringList *t) { s.clickInBox(QStringLiteral("OK"), t); }, false},
        {"unreadable text file", QStringLiteral("notes.txt"),
         [](ModalScript &s, QStringList *t) { s.clickInBox(QStringLiteral("OK"), t); }, false},
        {"missing file", QStringLiteral("missing.pdf"), nullptr, false},
        {"upper-case extension opens as PDF", QStringLiteral("UPPER.PDF"), nullptr, true},
        {"owner password only: no prompt", QStringLiteral("owner.pdf"), nullptr, true},
        {"user password, skipped", QStringLiteral("user.pdf"),
         [](ModalScript &s, QStringList *) {
             s.add([](QWidget *modal) { click(modal->findChild<QWidget *>(QStringLiteral("encrySkipBtn"))); });
         },
         false},
        {"user password, wrong then right", QStringLiteral("user.pdf"),
         [](ModalScript &s, QStringList *) {
             // Both attempts are one step, because a wrong password keeps the same window open.
             // The field has to be emptied by the refusal, or the second password would be typed
             // on to the end of the first.
             s.add([](QWidget *modal) {
                 auto *field = modal->findChild<QLineEdit *>(QStringLiteral("encryEnterTxt"));
                 QWidget *ok = modal->findChild<QWidget *>(QStringLiteral("encryOKBtn"));
                 QTest::keyClicks(field, QStringLiteral("wrong"));
                 click(ok);
                 EXPECT_TRUE(modal->isVisible());
                 EXPECT_TRUE(field->text().isEmpty());
                 QTest::keyClicks(field, QStringLiteral("open-sesame"));
                 click(ok);
             });
         },
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto *window = MVDocumentWindowController::documentWindowController();
        ModalScript script;
        QStringList texts;
        if (c.answers)
            c.answers(script, &texts);
        // Taken before the file is opened, as the steps are used up while it opens. It is 0 for
        // rows that expect no window.
        const qsizetype expectedShown = script.remaining();
        const auto document = open(path(c.file));
        // Other kinds of file answer once their creation thread is back.
        EXPECT_TRUE(QTest::qWaitFor([&] { return script.remaining() == 0; }, 5000));
        // Leaves time for one window too many to show up and be counted.
        QTest::qWait(20);
        EXPECT_EQ(script.shown(), expectedShown);
        if (c.file.endsWith(QLatin1String(".txt")) || c.file.startsWith(QLatin1String("damaged"))) {
            EXPECT_TRUE(texts.join(' ').contains(QStringLiteral("could not be opened"))) << texts.join(' ').toStdString();
        }
        if (c.opens) {
            ASSERT_TRUE(document);
            EXPECT_EQ(document->openStatus(), GXPDFDocument::Opened);
            EXPECT_EQ(window->focusDocument(), document);
            EXPECT_EQ(window->tabCount(), 2);
        } else {
            // Only Home is left.
            EXPECT_EQ(window->tabCount(), 1);
            EXPECT_EQ(window->focusDocument(), nullptr);
            EXPECT_TRUE(MVDocumentController::share()->documents().isEmpty());
        }
        // The rows share one fixture, so each must end with the same steps as TearDown; otherwise
        // the next would find the tabs and statuses of this one.
        MVDocumentController::destroyShared();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        MVStatusCenter::share()->clear();
    }
}

TEST_F(DocumentWindowTest, ModeBarIsThirtyHighInToolModesOnly)
{
    auto *window = MVDocumentWindowController::documentWindowController();
    ASSERT_TRUE(open(writePdf(QStringLiteral("a.pdf"))));
    // The rows run on one window and build on each other: the bar has to collapse again after a
    // tool mode and stay at 30 when one tool mode follows another.
    struct Case {
        const char *name;
        qint64 mode;
        int height;
    } cases[] = {{"comment", 1, 30}, {"view", 0, 0}, {"edit", 2, 30}, {"form after edit", 3, 30}, {"link", 4, 30},
                 {"view again", 0, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MVStatusCenter::share()->setMainMode(c.mode);
        EXPECT_EQ(window->customToolBarView()->maximumHeight(), c.height);
    }
}

TEST_F(DocumentWindowTest, SaveReplacesTheFileKeepingItsModeAndClearsTheEditedState)
{
    auto *window = MVDocumentWindowController::documentWindowController();
    const QString file = writePdf(QStringLiteral("a.pdf"), 2);
    // Group read is added so that the check after the save can tell kept permissions from the
    // defaults of a newly created file.
    ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
    const auto document = open(file);
    ASSERT_TRUE(document);
    rotateFirstPage(document);
    EXPECT_TRUE(window->saveQuickBtn()->isEnabled());

    click(window->saveQuickBtn());
    QTest::qWait(30);
    EXPECT_FALSE(document->isDocumentEdited());
    EXPECT_FALSE(window->saveQuickBtn()->isEnabled());
    // Hidden files are listed too, so a temporary file left behind by the save would show up here.
    EXPECT_EQ(QDir(path(QString())).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("a.pdf")});
    // Qt reports the rights of the current user next to those of the owner. The test owns the
    // file, so both sets are expected though only the owner's were set.
    EXPECT_EQ(QFile::permissions(file), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                                            | QFileDevice::WriteUser | QFileDevice::ReadGroup);
    qwtest::keepOutput(file, QStringLiteral("saved-over-own-file.pdf"));
    EXPECT_EQ(qwtest::runTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), file}), 0);
    EXPECT_EQ(savedRotation(file), 90);
}

TEST_F(DocumentWindowTest, RefusedSavesShowWhyAndWriteNothing)
{
    // The two rows block the save in different places: the first makes the file itself read-only,
    // the second leaves the file writable but lets nothing be created in its folder.
    struct Case {
        const char *name;
        bool lockFolder;
        const char *message;
    } cases[] = {{"read-only file", false, "The file may be read-only"},
                 {"read-only folder", true, "This folder is not writable"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto *window = MVDocumentWindowController::documentWindowController();
        const QString file = writePdf(QStringLiteral("locked.pdf"));
        const QByteArray before = readFile(file);
        const auto document = open(file);
        ASSERT_TRUE(document);
        rotateFirstPage(document);
        // An empty name gives the docs folder itself.
        const QString folder = path(QString());
        if (c.lockFolder)
            ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        else
            ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::ReadOwner));
        ModalScript script;
        QStringList texts;
        // Has to be queued before the save, which shows its message and waits for the click before
        // it returns false.
        script.clickInBox(QStringLiteral("OK"), &texts);
        EXPECT_FALSE(window->focusDocViewController()->saveDocument());
        EXPECT_EQ(script.remaining(), 0);
        EXPECT_TRUE(texts.join(' ').contains(QLatin1String(c.message))) << texts.join(' ').toStdString();
        // Rights go back before the checks, so that the file can be read and removed whichever of
        // the two was locked.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        EXPECT_EQ(readFile(file), before);
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("locked.pdf")});
        EXPECT_TRUE(document->isDocumentEdited());
        document->undoManager()->undo();
        MVDocumentController::destroyShared();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The next round writes the same name and must start from an unrotated, writable file.
        QFile::remove(file);
    }
}

TEST_F(DocumentWindowTest, KeystrokesHeldJustAfterASaveAreAskedAboutOnClose)
{
    auto *window = MVDocumentWindowController::documentWindowController();
    const QString file = path(QStringLiteral("typed.pdf"));
    ASSERT_TRUE(writeFile(file, editmode::fixturePdf()));
    const auto document = open(file);
    ASSERT_TRUE(document);
    MVDocumentViewController *c = document->documentViewController();
    ASSERT_TRUE(c);
    MVStatusCenter *center = MVStatusCenter::share();
    // The group puts the three statuses through as one change, so they take effect together.
    center->beginStatusGroup();
    center->setMainMode(MVMainModeEdit);
    center->setHandleType(MVHandleTypeSelect);
    center->setHandleObject(MVHandleObjectNone);
    center->endStatusGroup();
    MVPageView *v = c->focusPageView();
    ASSERT_TRUE(v && v->paragraphManager());
    // Puts the caret behind the fifth character of the first page's "Hello" paragraph, that is,
    // right after the word. The paragraphs are looked up on each call, because the save in between
    // may leave an earlier copy out of date.
    const auto caretIn = [&] {
        for (const auto &p : document->pageAtIndex(0)->textLayout()->paragraphs().value_or(QList<editmode::Paragraph>()))
            if (editmode::EditDoc::text(p).startsWith(QStringLiteral("Hello")))
                v->paragraphManager()->switchToSingleObjectEditSubModeTextEdtiBeginCursorPosition(
                    p, MVSingleEditSubModeText, editmode::EditDoc::at(p, 5));
    };
    // The holds end only when the test says.
    MVTextInputClock::setScheduler([](QObject *, int, std::function<void()>) {});
    // The scheduler is process-wide. Resetting it in a destructor also covers an ASSERT that
    // leaves the test early.
    struct Restore {
        ~Restore() { MVTextInputClock::setScheduler({}); }
    } restore;
    caretIn();
    v->insertTextReplacementRange(QStringLiteral("Q"), {MVPageView::kNotFound, 0});
    // The first letter has to be in the document and saved, so that the document counts as
    // unedited when the second one is typed.
    ASSERT_TRUE(document->saveToURL(QUrl::fromLocalFile(file)));
    ASSERT_FALSE(document->isDocumentEdited());
    // Within the hold that follows: held, the document not yet edited.
    caretIn();
    v->insertTextReplacementRange(QStringLiteral("R"), {MVPageView::kNotFound, 0});
    // This is the state under test: the letter exists only as held text while isDocumentEdited()
    // is still false. A close that looked at that flag alone would drop the letter without asking.
    ASSERT_EQ(v->heldText(), QStringLiteral("R"));
    ModalScript script;
    QStringList prompt;
    script.clickInBox(QStringLiteral("Don't Save"), &prompt);
    window->closeDocumentView();
    EXPECT_EQ(script.remaining(), 0);
    // The prompt did show, although the document had not been marked as edited when the close
    // began.
    EXPECT_FALSE(prompt.isEmpty());
}

TEST_F(DocumentWindowTest, SaveCutShortKeepsTheFileAndTheTab)
{
    auto *window = MVDocumentWindowController::documentWindowController();
    // Forty pages make the file far longer than the 200 bytes allowed below, so the write is sure
    // to be cut short.
    const QString file = writePdf(QStringLiteral("big.pdf"), 40);
    const QByteArray before = readFile(file);
    const auto document = open(file);
    ASSERT_TRUE(document);
    rotateFirstPage(document);

    ModalScript script;
    QStringList prompt;
    QStringList failure;
    // The order matters: first the question whether to save, then the message that the save
    // failed.
    script.clickInBox(QStringLiteral("Save"), &prompt);
    script.clickInBox(QStringLiteral("OK"), &failure);
    // Writes past 200 bytes fail, as on a full disk.
    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // By default this signal ends the process when a write passes the limit. Ignored, it lets the
    // write return an error that the save can handle.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Only the soft limit is lowered. The hard limit stays as it was, so the old value can be
    // restored without special rights.
    small.rlim_cur = 200;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    window->closeDocumentView();
    // Restored before any check, because the limit applies to every file the process writes, the
    // test's own output included.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(script.remaining(), 0);
    EXPECT_TRUE(prompt.join(' ').contains(QStringLiteral("big.pdf"))) << prompt.join(' ').toStdString();
    EXPECT_TRUE(failure.join(' ').contains(QStringLiteral("The document \"big.pdf\" could not be saved.")))
        << failure.join(' ').toStdString();
    EXPECT_EQ(readFile(file), before);
    EXPECT_EQ(QDir(path(QString())).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("big.pdf")});
    // A failed save also calls off the close: the tab stays in front with its edits.
    EXPECT_EQ(window->focusDocument(), document);
    EXPECT_TRUE(document->isDocumentEdited());
}

TEST_F(DocumentWindowTest, CancelOnTheSaveSheetLeavesTheFileAndTheEditsAndALaterSaveWorks)
{
    auto *window = MVDocumentWindowController::documentWindowController();
    // Some 48 MB of data the catalog reaches: the writing takes a while, even
    // when a loaded machine shows the sheet late.
    QList<QByteArray> objects{"<< /Type /Catalog /Pages 2 0 R /QwPayload [4 0 R 5 0 R 6 0 R 7 0 R 8 0 R 9 0 R] >>",
                              "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                              "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] >>"};
    // A fixed seed gives the same file on every run, and random bytes leave compression nothing to
    // shorten.
    QRandomGenerator random(67);
    for (int i = 0; i < 6; ++i) {
        // 8 << 20 is 8,388,608 bytes, filled as 2,097,152 words of four bytes. The six streams
        // follow the three objects above and so become objects 4 to 9, the numbers the catalog
        // refers to.
        QByteArray data(8 << 20, Qt::Uninitialized);
        random.fillRange(reinterpret_cast<quint32 *>(data.data()), data.size() / 4);
        objects << "<< /Length " + QByteArray::number(data.size()) + " >>\nstream\n" + data + "\nendstream";
    }
    const QString file = path(QStringLiteral("big.pdf"));
    ASSERT_TRUE(writeFile(file, qwtest::pdfFromObjects(objects, "%PDF-1.7\n")));
    const QByteArray before = readFile(file);
    const auto document = open(file);
    ASSERT_TRUE(document);
    rotateFirstPage(document);

    // Cancel is clicked as soon as the sheet shows, while the save writes.
    bool clicked = false;
    // The save blocks this function, so the click has to come from a timer that fires while the
    // save lets events through.
    QTimer watch;
    watch.setInterval(1);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // There may be no sheet yet on the early ticks, and once the click is made the later ticks
        // must do nothing.
        MVProgressWindowController *sheet = document->progressController();
        if (clicked || !sheet || !sheet->window()->isVisible())
            return;
        clicked = true;
        EXPECT_TRUE(sheet->btnCancel()->isVisible());
        const QString shot = path(QStringLiteral("saving.png"));
        sheet->window()->grab().save(shot);
        qwtest::keepOutput(shot, QStringLiteral("save-progress.png"));
        // The picture was written to the docs folder, where the test later expects to find big.pdf
        // alone.
        QFile::remove(shot);
        click(sheet->btnCancel());
    });
    watch.start();
    // No message is expected. The answer is there so that an unwanted one gets clicked away and
    // counted instead of blocking the test.
    ModalScript script;
    script.clickInBox(QStringLiteral("OK"));
    EXPECT_FALSE(window->focusDocViewController()->saveDocument());
    watch.stop();
    EXPECT_TRUE(clicked);
    EXPECT_EQ(script.shown(), 0) << "a cancelled save is no failure to report";
    EXPECT_FALSE(document->progressController()->window()->isVisible());
    EXPECT_EQ(readFile(file), before);
    EXPECT_EQ(QDir(path(QString())).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("big.pdf")});
    EXPECT_TRUE(document->isDocumentEdited());
    EXPECT_EQ(window->focusDocument(), document);

    // The cancel does not stay behind for the next save.
    EXPECT_TRUE(window->focusDocViewController()->saveDocument());
    EXPECT_FALSE(document->isDocumentEdited());
    EXPECT_EQ(savedRotation(file), 90);
    EXPECT_EQ(QDir(path(QString())).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("big.pdf")});
}

TEST_F(DocumentWindowTest, SaveAsWritesANewFileAndTheTabMovesToIt)
{
    auto *window = MVDocumentWindowController::documentWindowController();
    const QString file = writePdf(QStringLiteral("a.pdf"));
    const QByteArray before = readFile(file);
    const auto document = open(file);
    ASSERT_TRUE(document);
    rotateFirstPage(document);
    const QString target = path(QStringLiteral("copy"));
    // The panel is answered with a name without extension, and the save is expected to add ".pdf".
    // The cast is needed because accept() is protected in QFileDialog but public in QDialog.
    cocoa::FilePanel::setAnswerer([target](QFileDialog &d) {
        d.selectFile(target);
        static_cast<QDialog &>(d).accept();
    });
    EXPECT_TRUE(window->focusDocViewController()->saveDocumentAs());
    const QString written = target + QStringLiteral(".pdf");
    // The rotation goes to the new file only; the one it was opened from keeps its bytes.
    EXPECT_EQ(readFile(file), before);
    qwtest::keepOutput(written, QStringLiteral("saved-as.pdf"));
    EXPECT_EQ(qwtest::runTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), written}), 0);
    EXPECT_EQ(savedRotation(written), 90);
    EXPECT_EQ(tabLabels(window), (QStringList{QStringLiteral("Home"), QStringLiteral("copy.pdf")}));
    // The document is asked of the window again, so the checks apply to what the tab now shows,
    // whether or not it is the object opened at the start.
    ASSERT_TRUE(window->focusDocument());
    EXPECT_EQ(window->focusDocument()->filePath(), written);
    EXPECT_FALSE(window->focusDocument()->isDocumentEdited());
}

TEST_F(DocumentWindowTest, OnePromptNamesEveryEditedDocumentOfTheWindow)
{
    // `closes` says whether the window goes away and `saved` whether both files are rotated on
    // disk. "Don't Save" is the row where the two differ.
    struct Case {
        const char *name;
        const char *button;
        bool closes;
        bool saved;
    } cases[] = {{"cancel", "Cancel", false, false}, {"don't save", "Don't Save", true, false},
                 {"save", "Save", true, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto *window = MVDocumentWindowController::documentWindowController();
        const QString first = writePdf(QStringLiteral("a.pdf"));
        const QString second = writePdf(QStringLiteral("b.pdf"));
        const auto a = open(first);
        const auto b = open(second);
        ASSERT_TRUE(a && b);
        rotateFirstPage(a);
        rotateFirstPage(b);
        ModalScript script;
        QStringList texts;
        script.clickInBox(QString::fromUtf8(c.button), &texts);
        // Closing may delete the window, and the QPointer then turns null instead of dangling.
        const QPointer<QWidget> shown = window->window();
        shown->show();
        EXPECT_EQ(shown->close(), c.closes);
        EXPECT_EQ(script.shown(), 1);
        EXPECT_TRUE(texts.join(' ').contains(
            QStringLiteral("Do you want to save the changes you made in the document a.pdf b.pdf ?")))
            << texts.join(' ').toStdString();
        // `window` may be gone by now. It is only compared as an address and must not be
        // dereferenced here.
        EXPECT_EQ(MVDocumentController::share()->allDocumentWindowControllers().contains(window), !c.closes);
        // Checks both directions: the rotation must be on disk after "Save" and must be missing
        // after the other two buttons.
        EXPECT_EQ(savedRotation(first) == 90, c.saved);
        EXPECT_EQ(savedRotation(second) == 90, c.saved);
        MVDocumentController::destroyShared();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        MVStatusCenter::share()->clear();
    }
}

TEST_F(DocumentWindowTest, CloseOnTheHomeTabGoesThroughTheWindowsCloseCheck)
{
    auto *window = MVDocumentWindowController::documentWindowController();
    window->window()->show();
    const auto a = open(writePdf(QStringLiteral("a.pdf")));
    ASSERT_TRUE(a);
    rotateFirstPage(a);
    // With Home in front there is no document tab to close, so closeDocumentView() acts on the
    // whole window, and the edited document behind Home has to bring up the prompt.
    window->tabBarView()->setCurrentIndex(0);
    ModalScript script;
    script.clickInBox(QStringLiteral("Cancel"));
    window->closeDocumentView();
    EXPECT_EQ(script.shown(), 1);
    EXPECT_TRUE(window->window()->isVisible());
    EXPECT_TRUE(MVDocumentController::share()->allDocumentWindowControllers().contains(window));
    EXPECT_EQ(window->tabCount(), 2);
}

TEST_F(DocumentWindowTest, TabsLeaveOnlyWithMoreThanTwoAndKeepTheirDocument)
{
    auto *window = MVDocumentWindowController::documentWindowController();
    const auto a = open(writePdf(QStringLiteral("a.pdf")));
    ASSERT_TRUE(a);
    // Home and a.pdf make two tabs. Moving a.pdf out would leave a window with nothing but Home,
    // so the move is refused with a null result.
    EXPECT_FALSE(window->tabShouldDragOut());
    EXPECT_EQ(window->moveTabToNewWindow(1, QPoint(40, 40)), nullptr);
    const auto b = open(writePdf(QStringLiteral("b.pdf")));
    ASSERT_TRUE(b);
    EXPECT_TRUE(window->tabShouldDragOut());
    const QImage image = window->dragImageForTab(2);
    const QSize content = window->documentWindow()->centralWidget()->size();
    // The drag image is the window's content at 40 percent; one pixel of slack allows for
    // rounding.
    EXPECT_NEAR(image.width(), content.width() * 0.4, 1);
    EXPECT_NEAR(image.height(), content.height() * 0.4, 1);

    MVDocumentWindowController *other = window->moveTabToNewWindow(2, QPoint(40, 40));
    ASSERT_TRUE(other);
    EXPECT_EQ(tabLabels(window), (QStringList{QStringLiteral("Home"), QStringLiteral("a.pdf")}));
    EXPECT_EQ(tabLabels(other), (QStringList{QStringLiteral("Home"), QStringLiteral("b.pdf")}));
    EXPECT_EQ(other->focusDocument(), b);
    // The view controller must report to its new window, or its later notices would reach the one
    // the tab has left.
    EXPECT_EQ(b->documentViewController()->delegate(), other);
    EXPECT_EQ(MVDocumentController::share()->allDocumentWindowControllers().size(), 2);
    // Still two documents: the move carries over the open one, edits and all, and neither closes
    // nor reopens the file.
    EXPECT_EQ(MVDocumentController::share()->documents().size(), 2);
}

TEST_F(DocumentWindowTest, StatusesAreKeptPerTabAcrossTabSwitches)
{
    auto *window = MVDocumentWindowController::documentWindowController();
    const auto a = open(writePdf(QStringLiteral("a.pdf")));
    const auto b = open(writePdf(QStringLiteral("b.pdf")));
    ASSERT_TRUE(a && b);
    window->tabBarView()->setCurrentIndex(1);
    MVStatusCenter *center = MVStatusCenter::share();
    // These statuses belong to a.pdf, whose tab is in front while they are set.
    center->beginStatusGroup();
    center->setMainMode(MVMainModeComment);
    center->setHandleType(MVHandleTypeCreate);
    center->setHandleObject(MVHandleObjectNote);
    center->endStatusGroup();
    window->tabBarView()->setCurrentIndex(2);
    // The tab of b.pdf was never changed, so it shows the starting mode rather than the one set
    // for a.pdf.
    EXPECT_EQ(center->mainMode(), 0);
    window->tabBarView()->setCurrentIndex(1);
    EXPECT_EQ(center->mainMode(), 1);
    // The statuses are compared as plain numbers, so a change to the values of the constants would
    // fail here too.
    EXPECT_EQ(center->handleObject(), 50);
    EXPECT_EQ(window->customToolBarView()->maximumHeight(), 30);
}

TEST_F(DocumentWindowTest, StatusesStayAcrossADialogAndSwapBetweenTwoWindows)
{
    auto *first = MVDocumentWindowController::documentWindowController();
    ASSERT_TRUE(open(writePdf(QStringLiteral("a.pdf"))));
    // A second call gives a second window, and the file opened next goes to it; the ASSERT below
    // makes sure of that before the statuses are compared.
    auto *second = MVDocumentWindowController::documentWindowController();
    ASSERT_TRUE(open(writePdf(QStringLiteral("b.pdf"))));
    ASSERT_EQ(second->focusDocument()->filePath(), path(QStringLiteral("b.pdf")));
    // Returns whether the window really became active. The tests depend on that, since it is
    // activation that swaps the statuses.
    const auto activate = [](QWidget *window) {
        window->show();
        window->activateWindow();
        const bool active = QTest::qWaitForWindowActive(window);
        QTest::qWait(30); // the became-active notice follows on the next turn
        return active;
    };
    MVStatusCenter *center = MVStatusCenter::share();
    ASSERT_TRUE(activate(first->window()));
    center->setMainMode(MVMainModeComment);
    ASSERT_TRUE(activate(second->window()));
    // The comment mode stays with the first window; the second still has the 0 of a freshly opened
    // document.
    EXPECT_EQ(center->mainMode(), 0);
    center->setMainMode(MVMainModeForm);

    // A dialog taking the active status changes nothing.
    QWidget dialog;
    dialog.setWindowFlag(Qt::Dialog);
    ASSERT_TRUE(activate(&dialog));
    // The dialog is no document window, so the form mode set for the second window has to stay in
    // force both while the dialog is active and after it.
    EXPECT_EQ(center->mainMode(), 3);
    ASSERT_TRUE(activate(second->window()));
    EXPECT_EQ(center->mainMode(), 3);
    dialog.hide();

    // Back and forth once more: the first window brings back its 1, the second its 3, so neither
    // has overwritten the other's statuses.
    ASSERT_TRUE(activate(first->window()));
    EXPECT_EQ(center->mainMode(), 1);
    EXPECT_EQ(MVDocumentController::share()->currentDocumentWindowController(), first);
    ASSERT_TRUE(activate(second->window()));
    EXPECT_EQ(center->mainMode(), 3);
}

} // namespace document_window_tests
