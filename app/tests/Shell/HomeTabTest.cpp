// The Home tab: task buttons, the recent-file list with its menu, opening
// files for editing, and files dropped on the backdrop.

#include "../ProgramTestSupport.h"

#include "windows/Application.h"
#include "panels/FilePanel.h"
#include "Shell/Home/MVBackgroundView.h"
#include "Shell/Documents/MVDocument.h"
#include "Shell/Documents/MVDocumentController.h"
#include "Shell/Documents/MVDocumentWindowController.h"
#include "Controls/MVGeneralButton.h"
#include "Controls/MVMaskButton.h"
#include "Shell/MVStatus.h"
#include "Shell/MVStatusCenter.h"
#include "Shell/Documents/MVUserGuideViewController.h"
#include "Shell/Home/TemplateCellView.h"
#include "defaults/UserDefaults.h"
#include "workspace/Workspace.h"
#include "Shell/MVStatusCodes.h"

#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMimeData>
#include <QTabBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace home_tab_tests {

using namespace qwapptest;

namespace {

// Each test gets its own settings file and a docs folder. Requests to open something on the
// desktop end up in m_opened instead of starting another program.
class HomeTabTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        cocoa::UserDefaults::standardUserDefaults().setSettingsPath(m_dir.filePath(QStringLiteral("settings.ini")));
        MVStatusCenter::share()->clear();
        QDir().mkpath(m_dir.filePath(QStringLiteral("docs")));
        // The lambda captures this fixture, so it must not outlive it; TearDown puts an empty
        // opener back. Returning true reports the open as successful.
        cocoa::Workspace::sharedWorkspace().setOpener([this](const QString &target) {
            m_opened << target;
            return true;
        });
    }
    void TearDown() override
    {
        cocoa::Workspace::sharedWorkspace().setOpener({});
        // The answerer is shared by the whole process. Left in place, it would go on answering
        // file dialogs in later tests.
        cocoa::FilePanel::setAnswerer({});
        MVDocumentController::destroyShared();
        // Destroying the controller can leave widgets waiting in the deferred-delete queue; they
        // are deleted here, while the temporary directory still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        MVStatusCenter::share()->clear();
    }
    QString writePdf(const QString &name)
    {
        const QString p = m_dir.filePath(QStringLiteral("docs/") + name);
        // A non-fatal check, because ASSERT_TRUE returns without a value and cannot be used in a
        // function that returns one.
        EXPECT_TRUE(writeFile(p, plainPdf()));
        return p;
    }
    // Most recent first.
    static void setRecent(const QStringList &paths)
    {
        // Writes the stored list directly, without opening a document. Set it before the window is
        // shown, or call relayoutRecentViews() afterwards, so that the Home tab picks it up.
        cocoa::UserDefaults::standardUserDefaults().setStringArrayForKey(paths, MVRecentDocumentPathsKey);
    }
    // Tests call this a second time when they need another window; the newest one ends up active,
    // which matters for tests about raising windows.
    static MVDocumentWindowController *shownWindow()
    {
        auto *window = MVDocumentWindowController::documentWindowController();
        window->window()->resize(1100, 800);
        window->showWindow();
        window->window()->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window->window()));
        return window;
    }
    static QStringList tabLabels(MVDocumentWindowController *w)
    {
        QStringList labels;
        for (int i = 0; i < w->tabBarView()->count(); ++i)
            labels << w->tabBarView()->tabText(i);
        return labels;
    }
    static QStringList visibleTexts(QWidget *widget)
    {
        // isVisible() is also false when a parent is hidden, so labels inside a hidden mask or
        // page are left out.
        QStringList texts;
        for (QLabel *label : widget->findChildren<QLabel *>())
            if (label->isVisible() && !label->text().isEmpty())
                texts << label->text();
        return texts;
    }
    // Delivers a whole drag synchronously: the enter event, then the drop. The drop is sent
    // whether or not the enter was accepted, so the target's own handling of the file types is
    // what gets tested.
    static void dropOn(QWidget *target, const QStringList &paths)
    {
        auto *mime = new QMimeData;
        QList<QUrl> urls;
        for (const QString &p : paths)
            urls << QUrl::fromLocalFile(p);
        mime->setUrls(urls);
        const QPoint at = target->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, mime, Qt::LeftButton, {});
        QCoreApplication::sendEvent(target, &enter);
        QDropEvent drop(at, Qt::CopyAction, mime, Qt::LeftButton, {});
        QCoreApplication::sendEvent(target, &drop);
        // The events only borrow the mime data, so it is freed here. A target that opens files
        // later must have copied the paths by now.
        delete mime;
    }

    // Removes the directory and its files when the fixture is destroyed, which is after TearDown
    // has closed the documents.
    QTemporaryDir m_dir;
    QStringList m_opened;
};

} // namespace

TEST_F(HomeTabTest, ButtonsTextsAndHover)
{
    auto *window = shownWindow();
    MVUserGuideViewController *home = window->userGuideController();
    // The texts come a tenth of a second after the view.
    QTest::qWait(200);
    // The heading column is not read by the loop; the checks use the title and the enabled flag.
    struct Case {
        MVMaskButton *button;
        const char *title;
        const char *heading;
        bool enabled;
    } cases[] = {{home->editButton(), "Edit PDF", "Edit PDF", true},
                 {home->exportButton(), "Convert PDF", "Convert PDF", false},
                 {home->createButton(), "Create PDF", "Create PDF", false},
                 {home->combineButton(), "Combine Files", "Combine Files", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        ASSERT_TRUE(c.button->isVisible());
        EXPECT_EQ(c.button->baseTitle().text, QString::fromLatin1(c.title));
        EXPECT_EQ(c.button->isEnabled(), c.enabled);
        EXPECT_TRUE(visibleTexts(c.button).join(u' ').contains(QString::fromLatin1(c.title)));
        // A button that does nothing yet looks it: its colour is faded.
        const QColor corner = c.button->grab().toImage().pixelColor(2, 2);
        // One comparison covers both cases: an enabled button must show its base colour at this
        // pixel, and a disabled one must show something else.
        EXPECT_EQ(corner == c.button->baseColor(), c.enabled) << corner.name().toStdString();
    }
    EXPECT_EQ(home->editButton()->baseColor(), QColor(118, 210, 86));
    EXPECT_EQ(home->exportButton()->baseColor(), QColor(95, 186, 63));
    EXPECT_EQ(home->openFileButton()->title(), QStringLiteral("Open File..."));
    EXPECT_TRUE(home->defaultUserGuideView()->isVisible());
    EXPECT_FALSE(home->customUserGuideView()->isVisible());

    // The pointer over the edit button: its mask with the heading and body.
    {
        MVMaskButton *edit = home->editButton();
        // The event is sent straight to the button, so the result does not depend on where the
        // real pointer is.
        QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), edit->mapToGlobal(QPointF(10, 10)));
        QCoreApplication::sendEvent(edit, &enter);
        ASSERT_TRUE(edit->maskView()->isVisible());
        const QString mask = visibleTexts(edit->maskView()).join(u' ');
        EXPECT_TRUE(mask.contains(QStringLiteral("Edit PDF")));
        EXPECT_TRUE(mask.contains(QStringLiteral("as long as security settings permit it.")));
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(edit, &leave);
        EXPECT_FALSE(edit->maskView()->isVisible());
    }
}

// Every open and close rebuilds the list: a listed file keeps its cell, a
// file new to the list gets one, and the cells of files that left go.
TEST_F(HomeTabTest, RecentCellsStayForListedFilesAndTheOthersGo)
{
    QStringList files;
    // Twelve files for a list of eight: the first eight fill it, and the other four are added one
    // at a time below.
    for (int i = 0; i < 12; ++i) {
        files << m_dir.filePath(QStringLiteral("docs/kept-%1.pdf").arg(i));
        writeFile(files.last(), plainPdf());
    }
    setRecent(files.mid(0, 8));
    auto *window = shownWindow();
    MVUserGuideViewController *home = window->userGuideController();
    const QList<TemplateCellView *> before = home->recentCells();
    ASSERT_EQ(before.size(), 8);
    MVDocumentController::share()->relayoutRecentViews();
    // Compares pointers, so a relayout with an unchanged list must keep the very same cell objects
    // in the same order.
    EXPECT_EQ(home->recentCells(), before);
    QStringList listed = files.mid(0, 8);
    // Each round puts one new file on top and drops the last. Starting from 0 to 7, the first
    // round gives 8, 0, 1, 2, 3, 4, 5, 6 and the fourth gives 11, 10, 9, 8, 0, 1, 2, 3.
    for (int i = 8; i < 12; ++i) {
        listed.prepend(files[i]);
        listed.removeLast();
        setRecent(listed);
        MVDocumentController::share()->relayoutRecentViews();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(home->recentPaths(), listed);
    }
    // files[0..3] fell off; files[4..7] kept their cells, now in rows 4 to 7.
    const QList<TemplateCellView *> after = home->recentCells();
    // Four files were put in front, so the cell that was in row 0 is now in row 4, and the one
    // from row 3 is in row 7.
    for (int i = 4; i < 8; ++i)
        EXPECT_EQ(after[i], before[i - 4]) << i;
    // Counts the child widgets rather than the controller's list, so a dropped cell that was
    // merely hidden would be noticed. The flush in the loop above is needed for this, as cells
    // waiting for deletion still count as children.
    EXPECT_EQ(home->recentView()->findChildren<TemplateCellView *>().size(), 8);
}

TEST_F(HomeTabTest, EightExistingRecentFilesTopDownAndTheirMenu)
{
    QStringList recent;
    for (int i = 0; i < 10; ++i)
        recent << m_dir.filePath(QStringLiteral("docs/recent-%1.pdf").arg(i));
    // Files 1 and 4 stay in the stored list but are never written, so the Home tab has to skip
    // them. Ten entries less two leave the eight rows expected below.
    for (int i = 0; i < 10; ++i)
        if (i != 1 && i != 4)
            writeFile(recent[i], plainPdf());
    setRecent(recent);
    auto *window = shownWindow();
    MVUserGuideViewController *home = window->userGuideController();
    const QStringList expected{recent[0], recent[2], recent[3], recent[5],
                               recent[6], recent[7], recent[8], recent[9]};
    EXPECT_EQ(home->recentPaths(), expected);
    const QList<TemplateCellView *> cells = home->recentCells();
    ASSERT_EQ(cells.size(), 8);
    // Integer division, as the expected row rectangles use whole pixels; up to seven pixels may
    // remain under the last row.
    const int rowHeight = home->recentView()->height() / 8;
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cells[i]->geometry(), QRect(0, i * rowHeight, home->recentView()->width(), rowHeight));
        EXPECT_TRUE(cells[i]->isVisible());
        EXPECT_EQ(cells[i]->titleTextField()->text(), QFileInfo(expected[i]).fileName());
        EXPECT_EQ(cells[i]->subTitleTextField()->text(), QFileInfo(expected[i]).absolutePath());
    }

    // Blue while pressed; a release outside keeps it and opens nothing.
    TemplateCellView *first = cells[0];
    QTest::mousePress(first, Qt::LeftButton, {}, first->rect().center());
    EXPECT_EQ(first->titleTextField()->palette().color(QPalette::WindowText), QColor(Qt::blue));
    // The point lies left of and above the cell, so the press does not end as a click. The tab
    // count of 1 below is the Home tab alone.
    QTest::mouseRelease(first, Qt::LeftButton, {}, QPoint(-20, -20));
    EXPECT_EQ(first->titleTextField()->palette().color(QPalette::WindowText), QColor(Qt::blue));
    EXPECT_EQ(window->tabCount(), 1);

    // "Show in Finder" hands the file to the desktop.
    QMenu *menu = cells[2]->rightMouseMenu();
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("Show in Finder"));
    EXPECT_EQ(menu->actions()[1]->text(), QStringLiteral("Clear All"));
    menu->actions()[0]->trigger();
    // Row 2 shows recent[3], because recent[1] was skipped. The recorded path therefore also
    // proves that the menu belongs to its row's file and not to the same index in the stored list.
    EXPECT_EQ(m_opened, QStringList{expected[2]});

    // "Clear All" empties the lists of every window.
    auto *second = shownWindow();
    // The new window fills its list from the same stored paths, so there are two full lists for
    // the menu to empty.
    EXPECT_EQ(second->userGuideController()->recentPaths().size(), 8);
    menu = home->recentCells()[0]->rightMouseMenu();
    // Triggered from the first window's menu; the checks then look at both windows and at the
    // controller's own list, so clearing only the view would fail.
    menu->actions()[1]->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(home->recentPaths().isEmpty());
    EXPECT_TRUE(second->userGuideController()->recentPaths().isEmpty());
    EXPECT_TRUE(MVDocumentController::share()->recentDocumentURLs().isEmpty());
}

TEST_F(HomeTabTest, ARecentFileOpenInAnotherWindowRaisesItsTab)
{
    const QString a = writePdf(QStringLiteral("a.pdf"));
    const QString b = writePdf(QStringLiteral("b.pdf"));
    auto *back = shownWindow();
    ASSERT_TRUE(MVDocumentController::share()->openAndShowPDFFile(QUrl::fromLocalFile(a)));
    ASSERT_TRUE(MVDocumentController::share()->openAndShowPDFFile(QUrl::fromLocalFile(b)));
    // Tab 0 is Home, 1 is a.pdf and 2 is b.pdf. Selecting b.pdf first means the click has to
    // switch tabs as well as raise the window.
    back->selectTabAtIndex(2);
    auto *front = shownWindow();
    // b.pdf was opened last and so comes first, which puts a.pdf in row 1, the cell clicked next.
    ASSERT_EQ(front->userGuideController()->recentPaths(), (QStringList{b, a}));
    TemplateCellView *cellOfA = front->userGuideController()->recentCells()[1];
    QTest::mouseClick(cellOfA, Qt::LeftButton, {}, cellOfA->rect().center());
    // Activation is confirmed by the window system some time after the request, hence the wait of
    // up to five seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return back->window()->isActiveWindow(); }, 5000));
    EXPECT_EQ(back->selectedTabIndex(), 1);
    EXPECT_EQ(back->focusDocument()->filePath(), a);
    // Still two documents, and the front window still has only its Home tab: the file was found in
    // the other window and not opened again.
    EXPECT_EQ(MVDocumentController::share()->documents().size(), 2);
    EXPECT_EQ(front->tabCount(), 1);
    // The list was rebuilt after the click; the cell is gone with the event.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(front->userGuideController()->recentPaths(), (QStringList{b, a}));
}

TEST_F(HomeTabTest, EditPdfOpensTheChosenFilesInEditMode)
{
    const QString a = writePdf(QStringLiteral("one.pdf"));
    const QString b = writePdf(QStringLiteral("two.pdf"));
    auto *window = shownWindow();
    // Cancelled: nothing changes.
    cocoa::FilePanel::setAnswerer([](QFileDialog &d) { static_cast<QDialog &>(d).reject(); });
    click(window->userGuideController()->editButton());
    EXPECT_EQ(window->tabCount(), 1);
    const auto homeStatus = MVStatusCenter::share()->currentStatus();
    // Before any document is open there may be no current status at all, so null is accepted as
    // well as any mode other than edit.
    EXPECT_TRUE(!homeStatus || homeStatus->mainMode() != MVMainModeEdit);

    const QString folder = m_dir.filePath(QStringLiteral("docs"));
    cocoa::FilePanel::setAnswerer([folder](QFileDialog &d) {
        d.setDirectory(folder);
        // Quoting each name lets one string select two files; the folder was set just before, so
        // bare names are enough.
        d.selectFile(QStringLiteral("\"one.pdf\" \"two.pdf\""));
        // QFileDialog makes accept() protected while QDialog has it public. The call is virtual,
        // so the cast still runs the file dialog's own version.
        static_cast<QDialog &>(d).accept();
    });
    click(window->userGuideController()->editButton());
    EXPECT_EQ(tabLabels(window), (QStringList{QStringLiteral("Home"), QStringLiteral("one.pdf"),
                                              QStringLiteral("two.pdf")}));
    auto status = MVStatusCenter::share()->currentStatus();
    ASSERT_TRUE(status);
    EXPECT_EQ(status->mainMode(), 2);
    EXPECT_EQ(status->handleType(), 0);
    // The files open in the order chosen, one.pdf and then two.pdf, so the most recent one,
    // two.pdf, heads the list.
    EXPECT_EQ(window->userGuideController()->recentPaths(), (QStringList{b, a}));
}

TEST_F(HomeTabTest, FilesDroppedOnTheBackdropOpenInDropOrder)
{
    // The names are out of alphabetical order, so a sorted result could not pass for drop order.
    // The third has an upper-case suffix, which must be accepted too.
    const QString a = writePdf(QStringLiteral("c.pdf"));
    const QString b = writePdf(QStringLiteral("a.pdf"));
    const QString c = writePdf(QStringLiteral("b.PDF"));
    const QString text = m_dir.filePath(QStringLiteral("docs/notes.txt"));
    writeFile(text, "plain");
    auto *window = shownWindow();
    MVBackgroundView *backdrop = window->userGuideController()->backgroundView();
    ASSERT_TRUE(backdrop);
    EXPECT_EQ(backdrop->draggedFileTypes(), QStringList{QStringLiteral("pdf")});
    EXPECT_EQ(MVBackgroundView::basicImage().pixelColor(7, 7), QColor(209, 209, 209));
    EXPECT_EQ(MVBackgroundView::basicImage().pixelColor(0, 0), QColor(247, 247, 247));

    dropOn(backdrop, {text});
    // Opening happens after the drop returns, so the count means something only once the event
    // loop has run for a while.
    QTest::qWait(50);
    EXPECT_EQ(window->tabCount(), 1);

    // Under a modal dialog nothing opens.
    QDialog modal;
    // exec() blocks, so the drop is scheduled beforehand and runs inside the dialog's event loop.
    // The reject() at its end is what lets exec() return.
    QTimer::singleShot(0, &modal, [&] {
        dropOn(backdrop, {a});
        QTest::qWait(50);
        modal.reject();
    });
    modal.exec();
    // Waits again with the dialog gone, to catch an open that was merely put off until it closed.
    QTest::qWait(50);
    EXPECT_EQ(window->tabCount(), 1);

    dropOn(backdrop, {a, text, b, c});
    // The drop returns before the first file opens.
    EXPECT_EQ(window->tabCount(), 1);
    // Four tabs are Home and the three PDFs; the text file in the middle of the drop is passed
    // over without stopping the files after it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->tabCount() == 4; }, 5000));
    EXPECT_EQ(tabLabels(window), (QStringList{QStringLiteral("Home"), QStringLiteral("c.pdf"), QStringLiteral("a.pdf"),
                                              QStringLiteral("b.PDF")}));
}

} // namespace home_tab_tests
