// The program as a new user meets it, driven through its real windows:
// Save As of a document opened with a password, the password prompt among
// many tabs, keys that work without a click, paging in the single-page
// layouts, the page number in the title, messages for files that are not
// there, windows that do not clip their texts and an empty right pane that
// gives its room to the pages.

#include "ProgramTestSupport.h"
#include "PageViewFixtures.h"

#include "windows/Application.h"
#include "panels/FilePanel.h"
#include "values/strings/GXPDFStream.h"
#include "Shell/Windows/MVAboutWindowController.h"
#include "Shell/Launch/MVAppDelegate.h"
#include "Shell/MainMenu/MVAppMainMenu.h"
#include "Shell/Documents/MVDecryptController.h"
#include "Shell/Documents/MVDocument.h"
#include "Shell/Documents/MVDocumentController.h"
#include "DocumentView/MVDocumentViewController.h"
#include "Shell/Documents/MVDocumentWindowController.h"
#include "Controls/MVGeneralButton.h"
#include "DocumentView/Sheets/MVGoToPageWindowController.h"
#include "Shell/Launch/MVInstanceChannel.h"
#include "DocumentView/Panels/MVLeftSideBarController.h"
#include "DocumentView/PageList/MVPageListView.h"
#include "DocumentView/PageList/MVPageView.h"
#include "DocumentView/PageList/MVPageViewController.h"
#include "DocumentView/Layout/MVSplitView.h"
#include "Shell/MVStatus.h"
#include "Shell/MVStatusCenter.h"
#include "Shell/Preferences/PreferencesWindowController.h"
#include "Shell/Home/TemplateCellView.h"
#include "defaults/UserDefaults.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTabBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <QTreeView>
#include <QWheelEvent>

#include <gtest/gtest.h>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace program_first_use_tests {

using namespace qwapptest;

namespace {

// Runs the program inside the test process. A test writes its files, calls launch() with them and
// from then on drives m_window through menus, keys and clicks; waitForFocus() hands out the
// document of the selected tab once it is open. Settings, the status centre, the file panel's
// answerer and the document controller are shared by the whole process, so SetUp() and TearDown()
// bring them back to a known state around each test.
class ProgramFirstUseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp() makes GoogleTest leave out the test body, so no test runs
        // without its folder.
        ASSERT_TRUE(m_dir.isValid());
        // Comes before the flag below, which would otherwise be written to the settings file in
        // use until now.
        cocoa::UserDefaults::standardUserDefaults().setSettingsPath(m_dir.filePath(QStringLiteral("settings.ini")));
        // Not the first launch: no welcome carousel over the windows under test.
        cocoa::UserDefaults::standardUserDefaults().setBoolForKey(true, QStringLiteral("isFirstRun"));
        MVStatusCenter::share()->clear();
    }
    void TearDown() override
    {
        // An answerer may hold values of the test that set it, so it must not outlive that test.
        cocoa::FilePanel::setAnswerer({});
        // Shared windows such as Preferences live on between tests and are therefore hidden, not
        // deleted. Document windows are passed over here.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && !w->objectName().contains(QLatin1String("DocumentWindow")))
                w->hide();
        m_delegate.reset();
        MVDocumentController::destroyShared();
        // deleteLater() only posts an event, and no event loop runs between two tests. Sending the
        // posted deletions now lets leftover widgets go before the next test builds its own.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        MVStatusCenter::share()->clear();
    }
    QString path(const QString &name) const { return m_dir.filePath(name); }
    // Pages of 300 x 400 points, red at the top left, blue at the bottom right.
    QString writePages(const QString &name, int pages)
    {
        const QString p = path(name);
        // A fatal ASSERT_ does not compile in a function that returns a value. A failed write is
        // recorded as a failure and the path is returned all the same.
        EXPECT_TRUE(writeFile(p, pagetest::fixturePdf(QList<pagetest::FixturePage>(pages, {300, 400}))));
        return p;
    }
    QString writeEncrypted(const QString &name, int pages)
    {
        // qpdf needs an open file to start from, so a "plain-" copy is written first and stays in
        // the folder. "u" is the password that the tests type into the prompt.
        const QString plain = writePages(QStringLiteral("plain-") + name, pages);
        const QString p = path(name);
        EXPECT_TRUE(encryptWithQpdf(plain, p, QStringLiteral("u"), QStringLiteral("o")));
        return p;
    }

    // Starts as main() does, with these files on the command line. A
    // message about one of them may hold the activation until answered.
    void launch(const QStringList &files, bool waitForActive = true)
    {
        m_delegate = std::make_unique<MVAppDelegate>();
        // Both are set before the launch calls: no crash reporter is installed into the test
        // process, and the exit handler does nothing, so it cannot end the test run.
        m_delegate->setInstallsCrashReporter(false);
        m_delegate->setExitHandler([] {});
        m_delegate->applicationWillFinishLaunching();
        if (!files.isEmpty())
            m_delegate->applicationOpenFiles(files);
        // The files are handed over between the two launch calls, so they are already known when
        // the launch finishes. The window is looked up only after that.
        m_delegate->applicationDidFinishLaunching();
        m_window = MVDocumentController::share()->currentDocumentWindowController();
        ASSERT_TRUE(m_window);
        // A fixed size, so that zoom fits and pane widths do not depend on the size a window
        // happens to open with.
        m_window->window()->resize(1200, 900);
        if (!waitForActive)
            return;
        m_window->window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window->window()));
    }
    // The side pane opens with an animation: a fitting zoom is chosen once
    // the page area has its final size, as a user's click would be.
    static void settle(const QWidget *area)
    {
        // A default QSize is invalid and equals no real size, so the first look counts as a
        // change.
        QSize last;
        int still = 0;
        (void)QTest::qWaitFor([&] {
            // Counts looks in a row that found the same size; one change sets the count back to 0,
            // and 20 in a row end the wait. After 5 seconds the wait gives up without failing the
            // test, whose own checks then decide.
            still = area->size() == last ? still + 1 : 0;
            last = area->size();
            return still >= 20;
        }, 5000);
    }
    // Waits up to 10 seconds for the selected tab to show this file with openStatus() 1. The name
    // is compared once more afterwards because the wait may have run out; a wrong name is recorded
    // as a failure and gives null, which the callers test for.
    std::shared_ptr<MVDocument> waitForFocus(const QString &name)
    {
        (void)QTest::qWaitFor([&] {
            auto focus = m_window ? m_window->focusDocument() : nullptr;
            return focus && QFileInfo(focus->filePath()).fileName() == name && focus->openStatus() == 1;
        }, 10000);
        auto focus = m_window->focusDocument();
        const bool found = focus && QFileInfo(focus->filePath()).fileName() == name;
        EXPECT_TRUE(found) << name.toStdString();
        return found ? focus : nullptr;
    }
    // Opens each menu on the way as a user would and clicks the last title.
    void choose(const QStringList &titles)
    {
        chooseFromMenus(m_window->documentWindow()->menuBar(), m_window->window(), titles);
    }
    // A key as the window system delivers it: to whatever has the focus.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {}, QWidget *window = nullptr)
    {
        // Without a window given, the key goes to whichever window is active at this moment, not
        // necessarily to m_window.
        QWidget *target = window ? window : QApplication::activeWindow();
        ASSERT_TRUE(target);
        // Sent to the QWindow and not to a widget, so that focus and shortcuts take their part. A
        // widget addressed directly would get the key even without the focus, and the tests about
        // keys would prove nothing.
        QTest::keyClick(target->windowHandle(), key, modifiers);
        // Lets queued work that the key set off run before the caller looks at the result.
        QTest::qWait(10);
    }
    static MVPageViewController *pagesOf(const std::shared_ptr<MVDocument> &document)
    {
        return document->documentViewController()->pageViewController();
    }
    // As the desktop shows it: the unsaved-changes mark in place of "[*]".
    QString title() const
    {
        // windowTitle() gives the text with the placeholder still in it. In an unchanged window
        // the placeholder becomes nothing, so the tests can compare with the plain title.
        QString shown = m_window->window()->windowTitle();
        return shown.replace(QStringLiteral("[*]"), m_window->window()->isWindowModified() ? QStringLiteral("*") : QString());
    }
    // Answers the password prompt with `password` and OK.
    static void answerPrompt(const QString &password)
    {
        // One shared controller serves the prompt, so there is no need to say which document is
        // asking.
        MVDecryptController *prompt = MVDecryptController::share();
        prompt->encryEnterTxt()->setText(password);
        click(prompt->encryOKBtn());
    }

    // Declared first and so destroyed last: the files in it stay on disk until the other members
    // are gone.
    QTemporaryDir m_dir;
    std::unique_ptr<MVAppDelegate> m_delegate;
    // Set by launch() and not owned here; TearDown() destroys the shared controller it was taken
    // from.
    MVDocumentWindowController *m_window = nullptr;
};

} // namespace

// Notes what a reader would miss after a careless reopening: the tab, the page, the zoom, the
// scrolled place and the page list object itself. Then it saves under a new name through the menu
// and expects all of them unchanged.
TEST_F(ProgramFirstUseTest, SaveAsOfAPasswordDocumentKeepsItOpenInItsPlaceWithoutAPrompt)
{
    const QString encrypted = writeEncrypted(QStringLiteral("locked.pdf"), 4);
    // The steps are used up in the order they were added. The first answers the prompt at launch;
    // the spare ones below stand ready for prompts that should not come.
    ModalScript script;
    script.add([](QWidget *) { answerPrompt(QStringLiteral("u")); });
    // Any later prompt is counted and skipped, as a hurried user would.
    int laterPrompts = 0;
    // Without a step to answer it, an unexpected prompt would stay open and hold up the test.
    // Skipped and counted, it shows up as a plain failure.
    for (int i = 0; i < 3; ++i)
        script.add([&laterPrompts](QWidget *) {
            ++laterPrompts;
            click(MVDecryptController::share()->encrySkipBtn());
        });
    launch({writePages(QStringLiteral("a.pdf"), 2), encrypted, writePages(QStringLiteral("b.pdf"), 2)});
    // Four tabs are the Home tab at index 0 and the three files, so locked.pdf, second on the
    // command line, is tab 2.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_window->tabCount() == 4 && script.shown() == 1; }, 10000));
    m_window->selectTabAtIndex(2);
    const auto document = waitForFocus(QStringLiteral("locked.pdf"));
    ASSERT_TRUE(document);
    MVDocumentViewController *view = document->documentViewController();
    settle(pagesOf(document)->pageListView());
    // A continuous layout at full width is taller than the view, so there is a scrolled place to
    // lose.
    choose({QStringLiteral("View"), QStringLiteral("Page Display"), QStringLiteral("Single Page Continuous")});
    choose({QStringLiteral("View"), QStringLiteral("Zoom"), QStringLiteral("Fit Width")});
    view->gotoPageNumber(3);
    MVPageListView *list = pagesOf(document)->pageListView();
    // 40 further down than gotoPageNumber() went: merely going to page 3 again after the save
    // would not bring this place back.
    list->scrollToPoint(list->documentVisibleRect().topLeft() + QPointF(0, 40));
    const double scale = document->scale();
    const QPointF scrolled = list->documentVisibleRect().topLeft();
    const long page = view->currentPageNumber();
    ASSERT_EQ(page, 3);

    const QString target = path(QStringLiteral("locked copy.pdf"));
    // The target is captured by value because the answerer stays set until TearDown(), when the
    // locals of this test are gone.
    cocoa::FilePanel::setAnswerer([target](QFileDialog &d) {
        d.selectFile(target);
        // accept() is protected in QFileDialog but public in QDialog, hence the cast. The call is
        // virtual and still runs the file dialog's own version.
        static_cast<QDialog &>(d).accept();
    });
    choose({QStringLiteral("File"), QStringLiteral("Save As...")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(target); }, 10000));
    // The file can be on disk before the save has done everything that follows. The pause gives a
    // second prompt or a reopened tab time to appear, so that the checks would catch it.
    QTest::qWait(200);

    EXPECT_EQ(laterPrompts, 0) << "no second password prompt";
    EXPECT_EQ(m_window->tabCount(), 4);
    ASSERT_EQ(m_window->focusDocument(), document) << "the same document, still shown";
    EXPECT_EQ(m_window->indexOfDocument(document.get()), 2) << "the tab stays where it was";
    EXPECT_EQ(m_window->tabBarView()->tabText(2), QStringLiteral("locked copy.pdf"));
    EXPECT_EQ(document->filePath(), target);
    EXPECT_EQ(view->currentPageNumber(), page);
    EXPECT_DOUBLE_EQ(document->scale(), scale);
    // Compares the pointers: the page list is the very same object and was not built anew.
    EXPECT_EQ(pagesOf(document)->pageListView(), list);
    EXPECT_EQ(list->documentVisibleRect().topLeft(), scrolled);
    EXPECT_EQ(title(), QStringLiteral("locked copy.pdf (page 3 of 4)"));
    // Written with its password, as qpdf reads it.
    EXPECT_EQ(qwtest::runTool(QStringLiteral("qpdf"), {QStringLiteral("--requires-password"), target}), 0);
    // With --requires-password qpdf exits with 0 if the file does not open without its password.
    // With --check it opens the file with "u" and exits with 0 only if it finds neither errors nor
    // warnings.
    EXPECT_EQ(qwtest::runTool(QStringLiteral("qpdf"),
                              {QStringLiteral("--password=u"), QStringLiteral("--check"), target}), 0);
}

// The checks of the prompt run inside the script's step, while the prompt is up and launch() or
// the wait after it is still going on. The step only notes what it sees; the results are judged
// once all tabs are there.
TEST_F(ProgramFirstUseTest, PasswordPromptStandsInTheTabThatAsksAndItsErrorStays)
{
    QStringList files;
    for (int i = 1; i <= 6; ++i)
        files << writePages(QStringLiteral("doc%1.pdf").arg(i), 2);
    // Fourth of seven files, which makes it tab 4 behind the Home tab. With files before and after
    // it, a prompt over the first, the last or the newest tab would be noticed.
    files.insert(3, writeEncrypted(QStringLiteral("locked.pdf"), 2));
    // The starting values are the failing ones: if the step never runs or leaves early, the checks
    // below fail instead of passing unproved.
    struct Seen {
        QString selected;
        bool overItsTab = false;
        bool pagesOfAnotherBehind = true;
        bool errorShown = false;
        bool errorAfterASecond = false;
        bool errorAfterTyping = true;
    } seen;
    ModalScript script;
    script.add([this, &seen](QWidget *modal) {
        MVDecryptController *prompt = MVDecryptController::share();
        ASSERT_EQ(modal, prompt->window());
        auto focus = m_window->focusDocument();
        seen.selected = focus ? QFileInfo(focus->filePath()).fileName() : QString();
        if (focus && focus->documentViewController()) {
            QWidget *tabView = focus->documentViewController()->view();
            // The prompt is a window of its own, so both places are taken in screen coordinates.
            // Its centre has to lie inside the view of the tab that asks.
            const QRect tabArea(tabView->mapToGlobal(QPoint(0, 0)), tabView->size());
            seen.overItsTab = tabView->isVisible() && tabArea.contains(modal->frameGeometry().center());
            // A locked document has no pages to show yet, so its page area has to be hidden while
            // the prompt is up.
            seen.pagesOfAnotherBehind = focus->documentViewController()->pagesView()->isVisible();
        }
        // A wrong password: the error shows and stays until the user types.
        prompt->encryEnterTxt()->setText(QStringLiteral("wrong"));
        click(prompt->encryOKBtn());
        seen.errorShown = prompt->encryErrorLabel()->isVisible();
        // Long enough to catch an error text that takes itself away after a second.
        QTest::qWait(1500);
        seen.errorAfterASecond = prompt->encryErrorLabel()->isVisible();
        // A key press counts as an edit by the user, for which QLineEdit sends textEdited();
        // setText() does not send it. What the key leaves in the field is replaced by
        // answerPrompt() below.
        QTest::keyClick(prompt->encryEnterTxt(), Qt::Key_U);
        seen.errorAfterTyping = prompt->encryErrorLabel()->isVisible();
        answerPrompt(QStringLiteral("u"));
    });
    launch(files);
    // Eight tabs are the Home tab and the seven files.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_window->tabCount() == 8; }, 20000));
    // One modal window although two passwords were tried: the wrong one keeps the same prompt open
    // and does not raise another.
    EXPECT_EQ(script.shown(), 1);
    EXPECT_EQ(seen.selected, QStringLiteral("locked.pdf")) << "the asking tab is the selected one";
    EXPECT_TRUE(seen.overItsTab);
    EXPECT_FALSE(seen.pagesOfAnotherBehind);
    EXPECT_TRUE(seen.errorShown);
    EXPECT_TRUE(seen.errorAfterASecond);
    EXPECT_FALSE(seen.errorAfterTyping);
    // Every file opened, in the order given.
    QStringList labels;
    // Starts at 1 to leave out the Home tab, which stands for no file.
    for (int i = 1; i < m_window->tabCount(); ++i)
        labels << m_window->tabBarView()->tabText(i);
    QStringList names;
    for (const QString &f : files)
        names << QFileInfo(f).fileName();
    EXPECT_EQ(labels, names);
    ASSERT_TRUE(m_window->documentAtTab(4));
    EXPECT_EQ(m_window->documentAtTab(4)->openStatus(), 1);
}

// No mouse click reaches a page in this test, so each key that works shows that the page area took
// the focus by itself, after opening as well as after a change of tab.
TEST_F(ProgramFirstUseTest, KeysWorkWithoutAClickAndTheTitleFollowsThePage)
{
    launch({writePages(QStringLiteral("first.pdf"), 5), writePages(QStringLiteral("second.pdf"), 3)});
    const auto second = waitForFocus(QStringLiteral("second.pdf"));
    ASSERT_TRUE(second);
    QTest::qWait(50);
    // Right after opening: End and Home reach the last and first page.
    press(Qt::Key_End);
    // Indexes count from 0 and the title from 1: index 2 is page 3 of 3.
    EXPECT_EQ(pagesOf(second)->indexOfFocusPageView(), 2);
    EXPECT_EQ(title(), QStringLiteral("second.pdf (page 3 of 3)"));
    press(Qt::Key_Home);
    EXPECT_EQ(pagesOf(second)->indexOfFocusPageView(), 0);
    // Leaves second.pdf on page 2, which the title check after the round through the tabs relies
    // on.
    press(Qt::Key_PageDown);
    EXPECT_EQ(pagesOf(second)->indexOfFocusPageView(), 1);
    EXPECT_EQ(title(), QStringLiteral("second.pdf (page 2 of 3)"));

    // The tab keys go round the row, Home tab included; the selected
    // document takes the keys at once.
    const struct {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int tab;
    } rows[] = {{"ctrl+tab from the last tab: the Home tab", Qt::Key_Tab, Qt::ControlModifier, 0},
                {"ctrl+tab: the first document", Qt::Key_Tab, Qt::ControlModifier, 1},
                {"ctrl+shift+tab: back to Home", Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 0},
                {"ctrl+page up: round to the last", Qt::Key_PageUp, Qt::ControlModifier, 2},
                {"ctrl+page up", Qt::Key_PageUp, Qt::ControlModifier, 1}};
    // Each row starts from the tab that the row before selected. With Home at 0 and two documents
    // the round from tab 2 goes to 0, 1, back to 0, backwards past the start to 2 and then to 1.
    // Qt reports Shift+Tab as Key_Backtab, hence that key in the third row.
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        press(r.key, r.modifiers);
        EXPECT_EQ(m_window->selectedTabIndex(), r.tab);
    }
    // The last row ended on tab 1, so this is first.pdf with its five pages.
    const auto first = m_window->focusDocument();
    ASSERT_TRUE(first);
    press(Qt::Key_End);
    EXPECT_EQ(pagesOf(first)->indexOfFocusPageView(), 4);
    EXPECT_EQ(title(), QStringLiteral("first.pdf (page 5 of 5)"));
    press(Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(m_window->selectedTabIndex(), 2);
    EXPECT_EQ(title(), QStringLiteral("second.pdf (page 2 of 3)")) << "each tab keeps its page";

    // Scrolled to the end of a continuous layout, the title names the last
    // page even when its top never reaches the middle of the view.
    choose({QStringLiteral("View"), QStringLiteral("Page Display"), QStringLiteral("Single Page Continuous")});
    choose({QStringLiteral("View"), QStringLiteral("Zoom"), QStringLiteral("Fit Width")});
    press(Qt::Key_End);
    EXPECT_EQ(pagesOf(second)->indexOfFocusPageView(), 2);
    EXPECT_EQ(title(), QStringLiteral("second.pdf (page 3 of 3)"));
    press(Qt::Key_Home);
    EXPECT_EQ(title(), QStringLiteral("second.pdf (page 1 of 3)"));
    // Go to Page moves the number too.
    choose({QStringLiteral("Go"), QStringLiteral("Go to Page...")});
    // The menu item only opens the sheet and returns, so the test can fill in the number itself.
    MVGoToPageWindowController *sheet = second->documentViewController()->gotoPageWnd();
    ASSERT_TRUE(sheet);
    sheet->txtPageNum()->setText(QStringLiteral("2"));
    QTest::mouseClick(sheet->btnOK(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return title() == QStringLiteral("second.pdf (page 2 of 3)"); }, 2000));
}

// Escape is tried on two separate windows and on a sheet. Then the same Close key is pressed twice
// with a different window in front, so that only the front window can explain the different
// outcome.
TEST_F(ProgramFirstUseTest, EscapeClosesSmallWindowsAndCloseActsOnTheWindowInFront)
{
    launch({writePages(QStringLiteral("a.pdf"), 3)});
    const auto document = waitForFocus(QStringLiteral("a.pdf"));
    ASSERT_TRUE(document);
    QWidget *preferences = PreferencesWindowController::sharedInstance()->window();
    QWidget *about = MVWindowController::shareWindowController<MVAboutWindowController>()->window();
    const struct {
        const char *name;
        QStringList menu;
        QWidget *window;
    } rows[] = {{"Preferences", {QStringLiteral("Edit"), QStringLiteral("Preferences...")}, preferences},
                {"About", {QStringLiteral("Help"), QStringLiteral("About Quireworks")}, about}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        choose(r.menu);
        // The key must wait until the window is active, or it might arrive before the window is
        // ready to handle it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(r.window));
        press(Qt::Key_Escape, {}, r.window);
        EXPECT_FALSE(r.window->isVisible());
    }

    choose({QStringLiteral("Go"), QStringLiteral("Go to Page...")});
    MVGoToPageWindowController *sheet = document->documentViewController()->gotoPageWnd();
    ASSERT_TRUE(sheet && cocoa::Application::isSheetShowing(sheet->sheet()));
    press(Qt::Key_Escape, {}, sheet->sheet());
    // Two separate questions: the application must no longer count the sheet as showing, and its
    // widget must be hidden as well.
    EXPECT_FALSE(cocoa::Application::isSheetShowing(sheet->sheet()));
    EXPECT_FALSE(sheet->sheet()->isVisible());

    // The Close key (Ctrl+W on a desktop; the platform's own binding
    // elsewhere) with Preferences in front closes Preferences, not the tab.
    const QAction *closeItem = MVAppMainMenu::share()->itemWithAction("click_Close_MenuItem:");
    ASSERT_TRUE(closeItem && !closeItem->shortcut().isEmpty());
    const QKeySequence closeKey = closeItem->shortcut();
    m_window->window()->activateWindow();
    choose({QStringLiteral("Edit"), QStringLiteral("Preferences...")});
    ASSERT_TRUE(QTest::qWaitForWindowActive(preferences));
    QTest::keySequence(preferences->windowHandle(), closeKey);
    QTest::qWait(10);
    EXPECT_FALSE(preferences->isVisible());
    // Home and a.pdf are both still there, so the key did not pass through to the document window.
    EXPECT_EQ(m_window->tabCount(), 2);
    EXPECT_EQ(m_window->focusDocument(), document);
    // With the document window in front it closes the tab.
    m_window->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window->window()));
    QTest::keySequence(m_window->window()->windowHandle(), closeKey);
    QTest::qWait(10);
    // Only the Home tab is left.
    EXPECT_EQ(m_window->tabCount(), 1);
}

TEST_F(ProgramFirstUseTest, SinglePageAndTwoPagesTurnWithKeysAndOneWheelTurn)
{
    launch({writePages(QStringLiteral("six.pdf"), 6)});
    const auto document = waitForFocus(QStringLiteral("six.pdf"));
    ASSERT_TRUE(document);
    MVPageViewController *pages = pagesOf(document);
    MVPageListView *list = pages->pageListView();
    settle(list);
    choose({QStringLiteral("View"), QStringLiteral("Zoom"), QStringLiteral("Fit Page")});
    // focus is the index, counted from 0, that the focus page must have after the key. In the
    // two-page layout it is the first page of the pair.
    struct Row {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        qint64 focus;
    };
    // The rows build on each other: each key starts from the page the row before reached. At both
    // ends a further key must stay where it is, at 0 and at 5, and not go round as the tab keys
    // do. The last row returns to page 0, from where the wheel turns start.
    const Row single[] = {{"end: the last page", Qt::Key_End, {}, 5},
                          {"page up: the page before", Qt::Key_PageUp, {}, 4},
                          {"home: the first page", Qt::Key_Home, {}, 0},
                          {"page up at the first page: stays", Qt::Key_PageUp, {}, 0},
                          {"page down: the next page", Qt::Key_PageDown, {}, 1},
                          {"ctrl+end", Qt::Key_End, Qt::ControlModifier, 5},
                          {"page down at the last page: stays", Qt::Key_PageDown, {}, 5},
                          {"ctrl+home", Qt::Key_Home, Qt::ControlModifier, 0}};
    // Six pages make the pairs 0-1, 2-3 and 4-5, so End gives 4 here where the single layout gives
    // 5. The last row stops at the pair 2-3, whose pages are then looked for in the view.
    const Row pairs[] = {{"end: the last pair", Qt::Key_End, {}, 4},
                         {"page up: the pair before", Qt::Key_PageUp, {}, 2},
                         {"home: the first pair", Qt::Key_Home, {}, 0},
                         {"page down: the next pair", Qt::Key_PageDown, {}, 2}};
    choose({QStringLiteral("View"), QStringLiteral("Page Display"), QStringLiteral("Single Page")});
    ASSERT_EQ(list->layoutMode(), 0);
    for (const Row &r : single) {
        SCOPED_TRACE(r.name);
        press(r.key, r.modifiers);
        EXPECT_EQ(list->indexOfFocusPageView(), r.focus);
        // The focus index alone could be right while the wrong page is shown, so the visible page
        // views are compared too: that one page and no other.
        EXPECT_EQ(list->visiblePageViews(), QList<MVPageView *>{list->pageViewAtIndex(r.focus)});
    }

    // A quick turn of the wheel: five notches 10 ms apart, one page.
    const auto turn = [&](int notches, int dy, quint64 start, quint64 apart) {
        for (int i = 0; i < notches; ++i) {
            // Looked up again for each notch, because a page turn hides the page before it and the
            // next event would go to a hidden view.
            MVPageView *under = list->pageViewAtIndex(list->indexOfFocusPageView());
            QWheelEvent event(QPointF(20, 20), under->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, dy),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            // Times are set by hand, so the gaps do not depend on how fast the test runs: five
            // notches from 100000 at 10 ms apart end at 100040.
            event.setTimestamp(start + quint64(i) * apart);
            QCoreApplication::sendEvent(under, &event);
        }
    };
    // An angle of 120 is one notch of a common wheel, and a negative one scrolls down, towards
    // later pages. The next turn starts at 101000, 960 ms after the last notch of this one, and so
    // must count as a turn of its own, while notches 10 ms apart count as one.
    turn(5, -120, 100000, 10);
    EXPECT_EQ(list->indexOfFocusPageView(), 1);
    turn(5, -120, 101000, 10);
    EXPECT_EQ(list->indexOfFocusPageView(), 2);
    // The other direction turns back, again by one page for five notches.
    turn(5, 120, 102000, 10);
    EXPECT_EQ(list->indexOfFocusPageView(), 1);
    // The keys still reach the pages after a wheel turn hid the page that had them.
    press(Qt::Key_PageDown);
    EXPECT_EQ(list->indexOfFocusPageView(), 2);

    choose({QStringLiteral("View"), QStringLiteral("Page Display"), QStringLiteral("Two Pages")});
    ASSERT_EQ(list->layoutMode(), 2);
    for (const Row &r : pairs) {
        SCOPED_TRACE(r.name);
        press(r.key, r.modifiers);
        EXPECT_EQ(list->indexOfFocusPageView(), r.focus);
    }

    // Fit Page with two pages: both pages of the pair whole in the view,
    // both drawn (the red corner of each in a grab of the view).
    QWidget *viewport = list->viewport();
    // The pair that the last key in the table above left on show.
    for (qint64 i : {qint64(2), qint64(3)}) {
        SCOPED_TRACE(i);
        MVPageView *page = list->pageViewAtIndex(i);
        ASSERT_TRUE(page);
        // The fit follows the layout change once the new arrangement is laid out.
        const auto placed = [&] { return QRect(page->mapTo(viewport, QPoint(0, 0)), page->size()); };
        EXPECT_TRUE(QTest::qWaitFor([&] { return viewport->rect().contains(placed()); }, 3000)) << "whole in the view";
        const QRect inViewport = placed();
        // A quarter of the way in from the top left, so inside the red part and clear of the
        // page's edge.
        const QPoint redCorner = inViewport.topLeft() + QPoint(page->width() / 4, page->height() / 4);
        // Pages may be drawn some time after they are laid out, so the colour is waited for.
        // Bounds instead of an exact red leave room for small differences in drawing.
        EXPECT_TRUE(QTest::qWaitFor([&] {
            // The grabbed image counts device pixels: at a ratio of 2 the point (50, 60) of the
            // view is the pixel (100, 120).
            const QColor c = viewport->grab().toImage().pixelColor(redCorner * viewport->devicePixelRatio());
            return c.red() > 200 && c.green() < 60 && c.blue() < 60;
        }, 5000));
    }
}

// A missing file reaches the program in three ways: on its own command line, from a second start
// and from the list of recent files. Each must raise one box that names the full path. A single
// script serves all three, so shown() climbs from 1 to 3 in the course of the test.
TEST_F(ProgramFirstUseTest, FilesThatAreNotThereAreNamedInAMessage)
{
    // Handed over by a second start of the program, as main() wires it.
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    // Access for the owner alone, as the XDG rules ask of a runtime folder.
    QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());

    const QString onCommandLine = path(QStringLiteral("gone from the command line.pdf"));
    QStringList texts;
    ModalScript script;
    script.clickInBox(QStringLiteral("OK"), &texts);
    launch({onCommandLine}, false);
    // The box must be answered before the window is activated below, since a modal box keeps the
    // activation to itself.
    ASSERT_TRUE(QTest::qWaitFor([&] { return script.shown() == 1 && script.remaining() == 0; }, 10000));
    m_window->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window->window()));
    EXPECT_TRUE(texts.join(u'\n').contains(onCommandLine)) << texts.join(u'\n').toStdString();
    EXPECT_EQ(m_window->tabCount(), 1) << "no tab for it";

    MVInstanceChannel channel;
    // Has to listen before the second process starts, or that process would find nobody to hand
    // its file to.
    ASSERT_TRUE(channel.listen([this](const QStringList &handed) { m_delegate->applicationOpenFiles(handed); }));
    const QString handedOver = path(QStringLiteral("gone when handed over.pdf"));
    // Emptied before each further box, so that a path found in the texts comes from that box and
    // not from an earlier one.
    texts.clear();
    script.clickInBox(QStringLiteral("OK"), &texts);
    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The same folder as in this process, so that both starts look for each other in the same
    // place.
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    // The second process then needs no display of its own.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    second.setProcessEnvironment(env);
    second.start(QStringLiteral(QW_PROGRAM_PATH), {handedOver});
    // This wait keeps the event loop of the test going, which has to take in the handed-over file
    // and show the box. Calling waitForFinished() first would block that loop while the other
    // process waits to be served.
    EXPECT_TRUE(QTest::qWaitFor([&] { return script.shown() == 2 && script.remaining() == 0; }, 15000));
    second.waitForFinished(5000);
    EXPECT_EQ(second.exitCode(), 0) << "the second start handed its file over";
    EXPECT_TRUE(texts.join(u'\n').contains(handedOver)) << texts.join(u'\n').toStdString();
    qputenv("XDG_RUNTIME_DIR", oldRuntime);

    // A recent file that has gone since the list was drawn: named, then dropped.
    const QString recent = writePages(QStringLiteral("recent.pdf"), 1);
    // Puts the file on the recent list without opening it; the call below then draws a cell for
    // it.
    cocoa::UserDefaults::standardUserDefaults().setStringArrayForKey({recent}, MVRecentDocumentPathsKey);
    MVDocumentController::share()->relayoutRecentViews();
    m_window->showUserGuideTabView();
    TemplateCellView *cell = nullptr;
    for (TemplateCellView *c : m_window->userGuideController()->view()->findChildren<TemplateCellView *>())
        if (c->toolTip() == recent && c->isVisible())
            cell = c;
    ASSERT_TRUE(cell);
    // Deleted only after its cell has been found, so that the click meets an entry whose file is
    // gone.
    QFile::remove(recent);
    texts.clear();
    script.clickInBox(QStringLiteral("OK"), &texts);
    QTest::mouseClick(cell, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return script.shown() == 3; }, 5000));
    EXPECT_EQ(m_window->tabCount(), 1);
    EXPECT_TRUE(texts.join(u'\n').contains(recent)) << texts.join(u'\n').toStdString();
    EXPECT_TRUE(MVDocumentController::share()->recentDocumentURLs().isEmpty());
}

// Compares the sizes that widgets really have with what their fonts and size hints ask for, so it
// holds for whatever font the machine uses. Sizes are read only after a window is exposed, because
// the layout is not settled before.
TEST_F(ProgramFirstUseTest, SmallWindowsShowTheirWholeTexts)
{
    // About: the whole product name and the whole button text. An instance of
    // its own, so the shared one other tests look at stays untouched.
    MVAboutWindowController aboutController;
    auto *about = &aboutController;
    about->showWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(about->window()));
    for (QLabel *label : about->window()->findChildren<QLabel *>()) {
        // Hidden and empty labels have nothing to clip, and a wrapping label may be narrower than
        // its text.
        if (!label->isVisible() || label->text().isEmpty() || label->wordWrap())
            continue;
        SCOPED_TRACE(label->text().toStdString());
        // contentsRect() leaves out frame and margins, so this is the room the text itself has.
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width());
        EXPECT_LE(label->sizeHint().height(), label->height());
    }
    for (QPushButton *button : about->window()->findChildren<QPushButton *>()) {
        SCOPED_TRACE(button->text().toStdString());
        EXPECT_GE(button->width(), button->sizeHint().width());
        EXPECT_TRUE(about->window()->rect().contains(button->geometry()));
    }
    about->window()->hide();

    // Preferences: on every pane the help button covers no control, and
    // every control's text fits.
    PreferencesWindowController *preferences = PreferencesWindowController::sharedInstance();
    preferences->showWindow();
    QWidget *window = preferences->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QToolBar *toolbar = window->findChild<QToolBar *>();
    ASSERT_TRUE(toolbar);
    QWidget *help = window->findChild<QPushButton *>(QStringLiteral("helpBtn"));
    ASSERT_TRUE(help);
    for (QAction *pane : toolbar->actions()) {
        SCOPED_TRACE(pane->text().toStdString());
        pane->trigger();
        // Lets the pane just chosen be laid out before its controls are measured.
        QCoreApplication::processEvents();
        for (QWidget *control : static_cast<QMainWindow *>(window)->centralWidget()->findChildren<QWidget *>()) {
            // The search also returns the controls of panes not on show, and containers that may
            // rightly reach under the help button. Only visible buttons, combo boxes and labels
            // are judged.
            if (control == help || !control->isVisible()
                || !(qobject_cast<QAbstractButton *>(control) || qobject_cast<QComboBox *>(control)
                     || qobject_cast<QLabel *>(control)))
                continue;
            // The two need not have the same parent, so both are mapped to the window before they
            // are compared.
            const QRect at(control->mapTo(window, QPoint(0, 0)), control->size());
            if (help->isVisible()) {
                EXPECT_FALSE(at.intersects(QRect(help->mapTo(window, QPoint(0, 0)), help->size())))
                    << control->objectName().toStdString() << " under the help button";
            }
            EXPECT_GE(control->width(), control->minimumSizeHint().width()) << control->metaObject()->className();
        }
    }
    window->hide();

    // Save As: at its first size every column shows its heading whole.
    launch({writePages(QStringLiteral("a.pdf"), 1)});
    ASSERT_TRUE(waitForFocus(QStringLiteral("a.pdf")));
    // Shows that the checks in the answerer ran. If the dialog had no tree view they would be
    // passed over, and the test would otherwise pass without having looked.
    bool looked = false;
    cocoa::FilePanel::setAnswerer([&looked](QFileDialog &d) {
        (void)QTest::qWaitForWindowExposed(&d);
        if (auto *details = d.findChild<QTreeView *>()) {
            QHeaderView *header = details->header();
            for (int i = 0; i < header->count(); ++i) {
                if (header->isSectionHidden(i))
                    continue;
                SCOPED_TRACE(i);
                // What the column needs: its heading and its widest entry.
                const int heading = header->fontMetrics().horizontalAdvance(
                                        header->model()->headerData(i, Qt::Horizontal).toString()) + 16;
                // The larger need counts: a heading 40 wide asks for 56, but an entry 90 wide
                // raises that to 90. The cast is needed because sizeHintForColumn() is public in
                // QAbstractItemView and protected in QTreeView.
                EXPECT_GE(header->sectionSize(i), std::max(heading, static_cast<QAbstractItemView *>(details)->sizeHintForColumn(i)));
            }
            // The file name column has room for a name.
            EXPECT_GE(header->sectionSize(0), 250);
            looked = true;
        }
        // Closes the dialog without saving, so that the call which opened it can return.
        static_cast<QDialog &>(d).reject();
    });
    m_window->focusDocViewController()->saveDocumentAs();
    EXPECT_TRUE(looked);
}

TEST_F(ProgramFirstUseTest, TheToolBoxPaneLeavesThePagesTheRest)
{
    launch({writePages(QStringLiteral("a.pdf"), 2)});
    const auto document = waitForFocus(QStringLiteral("a.pdf"));
    ASSERT_TRUE(document);
    MVDocumentViewController *view = document->documentViewController();
    QSplitter *split = view->splitView();
    QTest::qWait(50);
    EXPECT_TRUE(view->rightContainerView()->isVisible());
    // Left to right: the side pane, the pages and the tool box. value() gives 0 for a missing
    // entry, so a splitter with fewer panes fails the checks below and does not crash.
    const QList<int> sizes = split->sizes();
    EXPECT_EQ(sizes.value(2), 250);
    // Panes and handles together must fill the splitter, with one pixel allowed. At a width of
    // 1200 with handles of 1 and the tool box at 250, the other two must make up at least 947.
    EXPECT_GE(sizes.value(0) + sizes.value(1) + sizes.value(2) + 2 * split->handleWidth(), split->width() - 1);
    // Hidden, the tool box gives its room to the pages.
    view->showOrHideToolView();
    // Time for the tool box to finish closing before the side pane is widened.
    QTest::qWait(300);
    // With the document properties panel open the pages keep the rest.
    view->leftSideBarController()->selectType(3);
    // The side pane opens with an animation, so its width is waited for and not read at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return split->sizes().value(0) >= 550; }, 2000));
    // The pages keep what the side pane's 550, one pixel of allowance and a handle leave over: at
    // a width of 1200 with a handle of 1, at least 648.
    EXPECT_GE(view->middleContainerView()->width(), split->width() - 551 - split->handleWidth());
    // QSplitter reports 0 for a hidden pane; any other value would mean that opening the side pane
    // had brought the tool box back.
    EXPECT_EQ(split->sizes().value(2), 0);
}

} // namespace program_first_use_tests
