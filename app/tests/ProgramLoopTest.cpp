// The program as a user meets it: launched with a file on the command
// line, more files from the Open dialog and by dropping, paging with keys,
// the wheel, the menu and the go-to-page sheet, layout and zoom from the
// menu and the layout buttons, side panels and full screen, Save As,
// closing tabs and quitting with the save prompt. Every window is the real one, driven through the event loop;
// dialogs are answered through the file panel's answerer and by clicking
// the buttons of the message boxes.

#include "ProgramTestSupport.h"

#include "windows/Application.h"

#include "panels/FilePanel.h"
#include "page/GXPDFPage.h"
#include "values/strings/GXPDFStream.h"
#include "page/GXPDFPageManager.h"
#include "Shell/Launch/MVAppDelegate.h"
#include "Shell/MainMenu/MVAppMainMenu.h"
#include "DocumentView/Layout/MVFullScreenWindow.h"
#include "DocumentView/Sheets/MVGoToPageWindowController.h"
#include "DocumentView/Panels/MVLeftSideBarController.h"
#include "Shell/Documents/MVDocument.h"
#include "Shell/Documents/MVDocumentController.h"
#include "DocumentView/MVDocumentViewController.h"
#include "Shell/Documents/MVDocumentWindowController.h"
#include "DocumentView/PageList/MVPageListView.h"
#include "DocumentView/PageList/MVPageView.h"
#include "DocumentView/PageList/MVPageViewController.h"
#include "Shell/MVStatusCenter.h"
#include "defaults/UserDefaults.h"

#include <QDir>
#include <QDropEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>
#include <QTemporaryDir>
#include <QWheelEvent>

#include <gtest/gtest.h>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace program_loop_tests {

using namespace qwapptest;

namespace {

class ProgramLoopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        cocoa::UserDefaults::standardUserDefaults().setSettingsPath(m_dir.filePath(QStringLiteral("settings.ini")));
        MVStatusCenter::share()->clear();
        for (const auto &[name, pages] : {std::pair{"first.pdf", 3}, std::pair{"second.pdf", 2}, std::pair{"dropped.pdf", 1}})
            ASSERT_TRUE(writeFile(path(QString::fromLatin1(name)), plainPdf(pages)));
    }
    void TearDown() override
    {
        cocoa::FilePanel::setAnswerer({});
        m_delegate.reset();
        MVDocumentController::destroyShared();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        MVStatusCenter::share()->clear();
    }
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Opens each menu on the way as a user would and clicks the last title.
    void choose(const QStringList &titles)
    {
        chooseFromMenus(m_window->documentWindow()->menuBar(), m_window->window(), titles);
    }
    MVPageViewController *pagesOf(const std::shared_ptr<MVDocument> &document) const
    {
        return document->documentViewController()->pageViewController();
    }
    // Waits for the tab of that file to be the focused one.
    std::shared_ptr<MVDocument> waitForFocus(const QString &name)
    {
        (void)QTest::qWaitFor([&] {
            auto focus = m_window ? m_window->focusDocument() : nullptr;
            return focus && QFileInfo(focus->filePath()).fileName() == name;
        }, 10000);
        auto focus = m_window->focusDocument();
        EXPECT_TRUE(focus && QFileInfo(focus->filePath()).fileName() == name) << name.toStdString();
        return QFileInfo(focus ? focus->filePath() : QString()).fileName() == name ? focus : nullptr;
    }
    static void rotateFirstPage(const std::shared_ptr<MVDocument> &document)
    {
        ASSERT_TRUE(document->pageManager()->rotatePagesDegreesProgress({document->pageAtIndex(0)}, 90, nullptr));
        QTest::qWait(30);
        ASSERT_TRUE(document->isDocumentEdited());
    }
    static void wheel(MVPageListView *list, int dy, quint64 ms)
    {
        QWheelEvent event(QPointF(50, 50), list->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, dy), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        event.setTimestamp(ms);
        QCoreApplication::sendEvent(list->viewport(), &event);
    }
    // What qpdf says of a saved file; its rotation through our engine.
    static bool passesQpdfCheck(const QString &file)
    {
        qwtest::keepOutput(file);
        return qwtest::runTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), file}) == 0;
    }
    static int savedRotation(const QString &file)
    {
        auto check = MVDocument::document();
        if (check->openPassword(GXPDFStream::pdfObjectMode(file, 0), QString()) != GXPDFDocument::Opened)
            return -1;
        return check->pageAtIndex(0)->rotate();
    }

    QTemporaryDir m_dir;
    std::unique_ptr<MVAppDelegate> m_delegate;
    MVDocumentWindowController *m_window = nullptr;
    int m_exits = 0;
};

} // namespace

TEST_F(ProgramLoopTest, OpenPageSaveCloseAndQuitLikeAUser)
{
    // Launch as main() does, with a file on the command line.
    m_delegate = std::make_unique<MVAppDelegate>();
    m_delegate->setInstallsCrashReporter(false);
    m_delegate->setExitHandler([this] { ++m_exits; });
    // Not the first launch: no welcome carousel.
    cocoa::UserDefaults::standardUserDefaults().setBoolForKey(true, QStringLiteral("isFirstRun"));
    m_delegate->applicationWillFinishLaunching();
    m_delegate->applicationOpenFiles({path(QStringLiteral("first.pdf"))});
    m_delegate->applicationDidFinishLaunching();
    m_window = MVDocumentController::share()->currentDocumentWindowController();
    ASSERT_TRUE(m_window);
    m_window->window()->resize(1200, 900);
    m_window->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window->window()));
    const auto first = waitForFocus(QStringLiteral("first.pdf"));
    ASSERT_TRUE(first);

    // Page through it in single-page layout: keys, the wheel, the Go menu.
    choose({QStringLiteral("View"), QStringLiteral("Page Display"), QStringLiteral("Single Page")});
    MVPageViewController *pages = pagesOf(first);
    MVPageListView *list = pages->pageListView();
    EXPECT_EQ(list->layoutMode(), 0);
    ASSERT_EQ(pages->indexOfFocusPageView(), 0);
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_TRUE(QTest::qWaitFor([&] { return pages->indexOfFocusPageView() == 1; }, 5000));
    wheel(list, -120, 5000);
    EXPECT_TRUE(QTest::qWaitFor([&] { return pages->indexOfFocusPageView() == 2; }, 5000));
    wheel(list, 120, 10000);
    EXPECT_TRUE(QTest::qWaitFor([&] { return pages->indexOfFocusPageView() == 1; }, 5000));
    choose({QStringLiteral("Go"), QStringLiteral("First Page")});
    EXPECT_TRUE(QTest::qWaitFor([&] { return pages->indexOfFocusPageView() == 0; }, 5000));
    choose({QStringLiteral("Go"), QStringLiteral("Last Page")});
    EXPECT_TRUE(QTest::qWaitFor([&] { return pages->indexOfFocusPageView() == 2; }, 5000));
    choose({QStringLiteral("Go"), QStringLiteral("Go to Page...")});
    MVDocumentViewController *view = first->documentViewController();
    MVGoToPageWindowController *sheet = view->gotoPageWnd();
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(cocoa::Application::isSheetShowing(sheet->sheet()));
    sheet->txtPageNum()->clear();
    QTest::keyClicks(sheet->txtPageNum(), QStringLiteral("2"));
    QTest::mouseClick(sheet->btnOK(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return pages->indexOfFocusPageView() == 1; }, 5000));
    EXPECT_FALSE(cocoa::Application::isSheetShowing(sheet->sheet()));

    // Layout and zoom: the menu and the layout buttons, the marks following.
    const auto marked = [](const QList<QAction *> &items) {
        QList<long> tags;
        for (QAction *a : items)
            if (a->isChecked())
                tags << MVMenuItemTag(a);
        return tags;
    };
    choose({QStringLiteral("View"), QStringLiteral("Page Display"), QStringLiteral("Two Pages Continuous")});
    EXPECT_EQ(list->layoutMode(), 3);
    EXPECT_EQ(MVStatusCenter::share()->currentStatus()->pageLayoutMode(), 3);
    QTest::mouseClick(view->pageDisplayModeButton(2), Qt::LeftButton);
    EXPECT_EQ(list->layoutMode(), 2);
    EXPECT_EQ(marked(MVAppMainMenu::share()->pageDisplayItems()), QList<long>{2});
    QTest::mouseClick(view->pageDisplayModeButton(1), Qt::LeftButton);
    EXPECT_EQ(list->layoutMode(), 1);
    choose({QStringLiteral("View"), QStringLiteral("Zoom"), QStringLiteral("Fit Width")});
    EXPECT_EQ(MVStatusCenter::share()->currentStatus()->zoomType(), 1);
    EXPECT_EQ(marked(MVAppMainMenu::share()->zoomItems()), QList<long>{1});
    EXPECT_GT(first->scale(), 1.5) << "a 300-point page fitted to a wide window";
    choose({QStringLiteral("View"), QStringLiteral("Zoom"), QStringLiteral("Actual Size")});
    EXPECT_DOUBLE_EQ(first->scale(), 1.0);
    EXPECT_EQ(marked(MVAppMainMenu::share()->zoomItems()), QList<long>{0});

    // Side panels from the side bar.
    MVLeftSideBarController *bar = view->leftSideBarController();
    ASSERT_TRUE(bar);
    for (int row : {1, 2, 0}) {
        SCOPED_TRACE(row);
        QTest::mouseClick(bar->buttonAtRow(row), Qt::LeftButton);
        EXPECT_EQ(bar->type(), row);
        EXPECT_TRUE(bar->buttonAtRow(row)->isChecked());
    }

    // Full screen from the menu; Escape brings the pages back.
    choose({QStringLiteral("View"), QStringLiteral("Full Screen")});
    QPointer<MVFullScreenWindow> full = view->fullScreenWindow();
    ASSERT_TRUE(full);
    EXPECT_EQ(list->window(), full.data());
    QTest::keyClick(full->contentView(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(full);
    EXPECT_TRUE(view->middleContainerView()->isAncestorOf(list));
    m_window->window()->activateWindow();

    // A second file through the Open dialog.
    cocoa::FilePanel::setAnswerer([this](QFileDialog &dialog) {
        dialog.selectFile(path(QStringLiteral("second.pdf")));
        static_cast<QDialog &>(dialog).accept();
    });
    choose({QStringLiteral("File"), QStringLiteral("Open...")});
    const auto second = waitForFocus(QStringLiteral("second.pdf"));
    ASSERT_TRUE(second);

    // A third one dropped on the window.
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(path(QStringLiteral("dropped.pdf")))});
    QDragEnterEvent enter(QPoint(300, 300), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_window->window(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(300, 300), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_window->window(), &drop);
    const auto dropped = waitForFocus(QStringLiteral("dropped.pdf"));
    ASSERT_TRUE(dropped);
    EXPECT_EQ(m_window->tabCount(), 4);

    // The unchanged dropped file closes without a question.
    ModalScript none;
    choose({QStringLiteral("File"), QStringLiteral("Close")});
    EXPECT_EQ(none.shown(), 0);
    EXPECT_EQ(m_window->tabCount(), 3);

    // The second file, changed, saved under a new name.
    m_window->selectTabAtIndex(m_window->indexOfDocument(second.get()));
    ASSERT_EQ(m_window->focusDocument(), second);
    rotateFirstPage(second);
    const QString savedAs = path(QStringLiteral("second copy.pdf"));
    cocoa::FilePanel::setAnswerer([&](QFileDialog &dialog) {
        dialog.selectFile(savedAs);
        static_cast<QDialog &>(dialog).accept();
    });
    choose({QStringLiteral("File"), QStringLiteral("Save As...")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(savedAs); }, 10000));
    EXPECT_TRUE(passesQpdfCheck(savedAs));
    EXPECT_EQ(savedRotation(savedAs), 90);
    EXPECT_EQ(savedRotation(path(QStringLiteral("second.pdf"))), 0);

    // The first file, changed; quitting asks and saves it.
    m_window->selectTabAtIndex(m_window->indexOfDocument(first.get()));
    rotateFirstPage(first);
    ModalScript prompt;
    QStringList texts;
    prompt.clickInBox(QStringLiteral("Save"), &texts);
    QTest::keySequence(m_window->window(), MVAppMainMenu::share()->itemWithAction("terminate:")->shortcut());
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_exits == 1; }, 10000));
    EXPECT_EQ(prompt.shown(), 1);
    EXPECT_TRUE(passesQpdfCheck(path(QStringLiteral("first.pdf"))));
    EXPECT_EQ(savedRotation(path(QStringLiteral("first.pdf"))), 90);
}

} // namespace program_loop_tests
