// The main menu: shared items in one menu bar per document window, enabled
// by the focused document, check marks from the status bus.

#include "ProgramTestSupport.h"

#include "page/GXPDFPage.h"
#include "page/GXPDFPageManager.h"
#include "Shell/MainMenu/MVAppMainMenu.h"
#include "Shell/Documents/MVDocument.h"
#include "Shell/Documents/MVDocumentController.h"
#include "DocumentView/MVDocumentViewController.h"
#include "Shell/Documents/MVDocumentWindowController.h"
#include "DocumentView/PageList/MVPageListView.h"
#include "DocumentView/PageList/MVPageViewController.h"
#include "Shell/MVStatusCenter.h"
#include "undo/UndoManager.h"
#include "defaults/UserDefaults.h"
#include "workspace/Workspace.h"

#include <QFileInfo>

#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace main_menu_tests {

using namespace qwapptest;

namespace {

// Each test starts with its own settings file, a cleared status center and one document window
// that is shown and active. TearDown takes the shared objects down again, since the status center
// and the document controller live for the whole process and would carry over into the next test.
class MainMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Set before the window is made, so that settings read or written from then on come from
        // the temporary directory and not from the user's own file.
        cocoa::UserDefaults::standardUserDefaults().setSettingsPath(m_dir.filePath(QStringLiteral("settings.ini")));
        MVStatusCenter::share()->clear();
        m_window = MVDocumentWindowController::documentWindowController();
        m_window->window()->resize(1000, 800);
        m_window->window()->show();
        m_window->window()->activateWindow();
        // Activation comes from the window system some time after the request. The tests that send
        // shortcuts need it, as Qt matches a window's shortcuts only while that window is active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window->window()));
    }
    void TearDown() override
    {
        // The order matters: the controller goes first, then what it left to deleteLater(), and
        // the status last, so that a change made on the way out is cleared as well.
        MVDocumentController::destroyShared();
        // Deferred deletes wait for an event loop to come round, which does not happen between
        // here and the end of the test, so they are asked for by type.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        MVStatusCenter::share()->clear();
    }
    // Writes a plain PDF with the given number of pages into the temporary directory and opens it
    // through the shared controller. A failed write is only reported with EXPECT, because ASSERT
    // cannot return from a function that has a result. Names must differ within a test, or the
    // later file overwrites the earlier one.
    std::shared_ptr<MVDocument> open(const QString &name, int pages)
    {
        const QString p = m_dir.filePath(name);
        EXPECT_TRUE(writeFile(p, plainPdf(pages)));
        auto document = MVDocumentController::share()->openAndShowPDFFile(QUrl::fromLocalFile(p));
        // Lets the event loop run briefly, so that work posted by the opening is done before the
        // caller looks at menus or pages.
        QTest::qWait(20);
        return document;
    }
    static MVAppMainMenu *menu() { return MVAppMainMenu::share(); }
    // Finds an item by its action string. Tests check the result before use where an item may be
    // absent, and one of them expects null.
    static QAction *item(const char *action) { return menu()->itemWithAction(action); }
    // Opens and closes every menu of the window's bar, as a user looking
    // through them; answers the enabled state each item had while shown.
    QHash<QByteArray, bool> lookThroughMenus()
    {
        // Keyed by action string, or by text for an item without one. Two items with the same key
        // share one entry, and the later one wins. A key that was not seen reads as false through
        // value().
        QHash<QByteArray, bool> shown;
        QMenuBar *bar = m_window->documentWindow()->menuBar();
        // The search is recursive, so submenus are found as well and are popped up on their own
        // like the others.
        QList<QMenu *> menus = bar->findChildren<QMenu *>();
        for (QMenu *m : menus) {
            // popup() returns at once where exec() would block, so the loop can read the items
            // while the menu is up.
            m->popup(m_window->window()->geometry().center());
            EXPECT_TRUE(QTest::qWaitForWindowExposed(m));
            // Separators and the entries that only open a submenu are left out; the items of such
            // a submenu are recorded when its own turn comes.
            for (QAction *a : m->actions())
                if (!a->isSeparator() && !a->menu())
                    shown.insert(MVMenuItemAction(a).isEmpty() ? a->text().toUtf8() : MVMenuItemAction(a),
                                 a->isEnabled());
            m->hide();
        }
        return shown;
    }

    // Removed with its files when the fixture is destroyed, which is after TearDown has closed the
    // documents opened from it.
    QTemporaryDir m_dir;
    // Not deleted by the fixture. It must not be used once TearDown has destroyed the shared
    // controller.
    MVDocumentWindowController *m_window = nullptr;
};

} // namespace

// Compares the actions in the menus of two windows. The bars have to be different objects while
// the actions in them are the same ones, so that a change to an item shows in both windows.
TEST_F(MainMenuTest, EveryWindowHasABarOfTheSameItems)
{
    QMenuBar *first = m_window->documentWindow()->menuBar();
    auto *second = MVDocumentWindowController::documentWindowController();
    QMenuBar *other = second->documentWindow()->menuBar();
    ASSERT_TRUE(first && other);
    EXPECT_NE(first, other);
    // Collects the actions of all menus in a bar, nested ones included. Separators and submenu
    // entries stay in the list, which does no harm to a test for membership.
    const auto items = [](QMenuBar *bar) {
        QList<QAction *> all;
        for (QMenu *m : bar->findChildren<QMenu *>())
            all += m->actions();
        return all;
    };
    // The lists hold pointers, so contains() below asks for the very same QAction and not for a
    // twin with the same text.
    const QList<QAction *> a = items(first), b = items(other);
    for (const char *action : {"click_Open_MenuItem:", "click_Save_MenuItem:", "undo:", "click_Fit_Width_MenuItem:",
                               "click_Two_Page_Scrolling_MenuItem:", "click_Page_MenuItem:", "terminate:",
                               "click_About_MenuItem:", "click_Preferences_MenuItem:"}) {
        SCOPED_TRACE(action);
        ASSERT_TRUE(item(action));
        EXPECT_TRUE(a.contains(item(action)));
        EXPECT_TRUE(b.contains(item(action)));
    }
    EXPECT_FALSE(item("click_Save_MenuItem:")->shortcut().isEmpty());
    EXPECT_FALSE(item("undo:")->shortcut().isEmpty());
    EXPECT_FALSE(item("terminate:")->shortcut().isEmpty());
}

// Items whose commands come with later work (nobody answers them yet), and
// those that need a document or a linked cloud account.
const char *const laterItems[] = {
    "click_Combine_Files_MenuItem:",     "click_Save_Pages_As_One_Image:",
    "click_Dropbox_Upload_MenuItem:",    "click_Dropbox_Unlink_MenuItem:",
    "click_Print_MenuItem:",             "click_Send_File_MenuItem:",
    "cut:",                              "copy:",                           "paste:",
    "delete:",                           "selectAll:",                      "deselectAll:",
    "click_Find_MenuItem:",              "click_Find_Next_MenuItem:",       "click_Find_Previous_MenuItem:",
    "click_Properties_MenuItem:",        "click_Edit_Text_Image_MenuItem:"};

// Answered by a document: enabled while one is focused.
const QList<QByteArray> documentItems = {"click_Print_MenuItem:", "click_Send_File_MenuItem:",
                                         "click_Dropbox_Upload_MenuItem:", "deselectAll:",
                                         "click_Properties_MenuItem:", "click_Edit_Text_Image_MenuItem:",
                                         "click_Find_MenuItem:", "click_Save_Pages_As_One_Image:"};

// No document is opened here, so the only items expected to be enabled are those that work without
// one. The states are read from opened menus, as a user would see them.
TEST_F(MainMenuTest, WithOnlyTheHomeTabDocumentItemsAreDisabled)
{
    const QHash<QByteArray, bool> shown = lookThroughMenus();
    // A missing item reads as false, so expecting true also proves that the item is in a menu.
    for (const char *action :
         {"click_Open_MenuItem:", "click_Blank_Document_MenuItem:", "click_Product_Help_MenuItem:",
          "click_Support_Center_MenuItem:", "click_Product_Page_MenuItem:", "click_Check_For_Updates_MenuItem:",
          "click_License_Agreement_MenuItem:", "click_About_MenuItem:", "click_Preferences_MenuItem:", "terminate:",
          "click_Dropbox_Open_MenuItem:", "click_PDF_From_File_MenuItem:", "click_PDF_from_Clipboard:",
          "click_PDF_from_Screen_Capture:", "click_PDF_from_Window_Capture:", "click_PDF_from_Selection_Capture:",
          "click_PDF_from_Web_Page:"})
        EXPECT_TRUE(shown.value(action)) << action;
    for (const char *action : {"click_Optimized_PDF_MenuItem:", "click_Close_MenuItem:", "click_Save_MenuItem:", "click_Save_As_MenuItem:",
                               "click_Revet_MenuItem:", "undo:", "redo:", "click_Single_Page_View_MenuItem:",
                               "click_Fit_Width_MenuItem:", "click_First_Page_MenuItem:", "click_Page_MenuItem:",
                               "click_Zoom_In:", "click_Zoom_Out:"}) {
        // Presence is asserted first: value() gives false for an unknown key, and a misspelt or
        // dropped item would otherwise pass as disabled.
        ASSERT_TRUE(shown.contains(action)) << action;
        EXPECT_FALSE(shown.value(action)) << action;
    }
    // This list contains the entries of documentItems too; with no document focused they are off
    // like the rest.
    for (const char *action : laterItems) {
        ASSERT_TRUE(shown.contains(action)) << action;
        EXPECT_FALSE(shown.value(action)) << action;
    }
    // A key of a disabled item does nothing: Close leaves the window.
    ASSERT_FALSE(item("click_Close_MenuItem:")->shortcut().isEmpty());
    // Sent to the window as key events instead of calling trigger(), so the way from shortcut to
    // item is part of the check.
    QTest::keySequence(m_window->window(), item("click_Close_MenuItem:")->shortcut());
    // Gives a wrongly accepted close the time to take effect before the windows are counted.
    QTest::qWait(20);
    EXPECT_EQ(MVDocumentController::share()->allDocumentWindowControllers().size(), 1);
    EXPECT_TRUE(m_window->window()->isVisible());
}

// Opens a document and reads the same menus again, now expecting the document's items to be on.
TEST_F(MainMenuTest, WithADocumentLaterItemsStayOffAndTheMenuKeepsItsOwn)
{
    ASSERT_TRUE(open(QStringLiteral("focus.pdf"), 2));
    // With a document open the menu must have a delegate.
    ASSERT_TRUE(menu()->delegate());
    const QHash<QByteArray, bool> shown = lookThroughMenus();
    // The expected state comes from the second list. For example, "click_Print_MenuItem:" is in
    // both lists and must be enabled, while "cut:" is only in laterItems and must stay disabled.
    for (const char *action : laterItems)
        EXPECT_EQ(shown.value(action), documentItems.contains(action)) << action;
    for (const char *action : {"click_Open_MenuItem:", "click_Blank_Document_MenuItem:", "click_Close_MenuItem:",
                               "click_Save_As_MenuItem:", "click_Full_Screen_Page_MenuItem:",
                               "click_License_Agreement_MenuItem:", "click_About_MenuItem:", "click_Zoom_In:",
                               "click_Optimized_PDF_MenuItem:", "click_PDF_from_Clipboard:"})
        EXPECT_TRUE(shown.value(action)) << action;
    // Standard keys where the desktop has one; Delete is the page view's own.
    for (const char *action : {"click_Blank_Document_MenuItem:", "click_Print_MenuItem:", "click_Find_MenuItem:",
                               "click_Find_Next_MenuItem:", "click_Find_Previous_MenuItem:",
                               "click_Properties_MenuItem:", "click_Zoom_In:", "click_Zoom_Out:", "cut:", "copy:",
                               "paste:", "selectAll:"})
        EXPECT_FALSE(item(action)->shortcut().isEmpty()) << action;
    EXPECT_TRUE(item("delete:")->shortcut().isEmpty());
    // The help links carry the tags the App Store build hides them by.
    EXPECT_EQ(MVMenuItemTag(item("click_Product_Help_MenuItem:")), 100);
    EXPECT_EQ(MVMenuItemTag(item("click_Support_Center_MenuItem:")), 101);
    EXPECT_EQ(MVMenuItemTag(item("click_Product_Page_MenuItem:")), 102);
}

// The item's title depends on two status values together, the main mode and the handle type, so
// each case sets both.
TEST_F(MainMenuTest, EditTextAndImagesFollowsTheModeAndTheTestMenuIsForDebugBuildsOnly)
{
    ASSERT_TRUE(open(QStringLiteral("edit.pdf"), 1));
    MVStatusCenter *center = MVStatusCenter::share();
    QAction *editItem = item("click_Edit_Text_Image_MenuItem:");
    struct Case {
        const char *name;
        qint64 mode, handleType;
        const char *title;
    } cases[] = {{"edit mode, select tool", 2, 0, "Close Edit Text && Images"},
                 {"edit mode, add-text tool", 2, 1, "Edit Text && Images"},
                 {"view mode", 0, 0, "Edit Text && Images"}};
    // Only mode 2 with handle type 0 gives the "Close" title. Changing the handle type to 1, or
    // the mode to 0, brings the plain title back, and the item stays enabled in all three cases.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        center->beginStatusGroup();
        center->setMainMode(c.mode);
        center->setHandleType(c.handleType);
        center->endStatusGroup();
        // Validates the item directly, without opening its menu. The title is compared after this
        // call, so it has to be up to date by then.
        EXPECT_TRUE(menu()->validateMenuItem(editItem));
        // The doubled ampersand is how Qt writes one visible ampersand in an item's text; a single
        // one would mark a mnemonic.
        EXPECT_EQ(editItem->text(), QString::fromLatin1(c.title));
    }
    // Both the menu title and its item are looked for: the item must not exist under any other
    // menu either.
    EXPECT_FALSE(menu()->menuTitles().contains(QStringLiteral("Test")));
    EXPECT_FALSE(item("clickTestCreateStampMenuItem:"));
    const QString about = item("click_About_MenuItem:")->text();
    EXPECT_TRUE(about.startsWith(QStringLiteral("About "))) << about.toStdString();
    EXPECT_TRUE(item("terminate:")->text().startsWith(QStringLiteral("Quit ")));
}

// Triggers the license item with a recording opener in place of the real one, then examines the
// file it was asked to open: its path, content, permissions and validity.
TEST_F(MainMenuTest, LicenseAgreementOpensAPrivateCopy)
{
    QStringList opened;
    // Takes the place of the desktop's opener, so no viewer starts during the test. Returning true
    // reports the opening as done.
    cocoa::Workspace::sharedWorkspace().setOpener([&](const QString &target) {
        opened << target;
        return true;
    });
    const QString copy = MVAppMainMenu::licenseCopyPath();
    ASSERT_FALSE(copy.isEmpty());
    // An older copy is replaced.
    ASSERT_TRUE(writeFile(copy, "stale"));
    item("click_License_Agreement_MenuItem:")->trigger();
    // The opener holds a reference to the local list, so it is taken out right after the trigger,
    // before the assertions on the result can return from the test.
    cocoa::Workspace::sharedWorkspace().setOpener({});
    // Comparing whole lists checks the number of calls as well as the target: one opening, of the
    // copy.
    ASSERT_EQ(opened, QStringList{copy});
    EXPECT_FALSE(copy.startsWith(QStringLiteral("/tmp/EULA")));
    // The word written above is gone and a PDF header stands in its place, so the file was written
    // anew and not reused.
    EXPECT_TRUE(readFile(copy).startsWith("%PDF-"));
    // Masks out all but the read and write bits for other users; both must be off for the result
    // to be empty.
    EXPECT_EQ(QFileInfo(copy).permissions() & (QFile::ReadOther | QFile::WriteOther), QFile::Permissions());
    // Needs the qpdf tool on the machine. It exits with 0 when its check finds no errors or
    // warnings.
    EXPECT_EQ(qwtest::runTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), copy}), 0);
}

// Checks first how the page items depend on page count and focus, then that the items act on the
// document, and last that a change and its undo and redo show in the menu.
TEST_F(MainMenuTest, DocumentItemsFollowThePageAndTheChanges)
{
    // First and Previous need a page before the focused one, Next and Last a page after it, and Go
    // To more than one page. With three pages and focus 1 all five are on; with a single page none
    // is.
    struct Case {
        const char *name;
        int pages;
        qint64 focus;
        bool first, previous, next, last, goTo;
    } cases[] = {
        {"one page", 1, 0, false, false, false, false, false},
        {"first of three", 3, 0, false, false, true, true, true},
        {"middle of three", 3, 1, true, true, true, true, true},
        {"last of three", 3, 2, true, true, false, false, true},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The counter gives every case its own file, doc0.pdf to doc3.pdf. Earlier documents are
        // not closed, so the menu also has to follow the newest one.
        auto document = open(QStringLiteral("doc%1.pdf").arg(n++), c.pages);
        ASSERT_TRUE(document);
        MVPageViewController *pages = document->documentViewController()->pageViewController();
        pages->jumpToPointedPageView(c.focus);
        // The focus may change only after events have run, so it is waited for. Reading the menus
        // earlier could show the states of the previous page.
        ASSERT_TRUE(QTest::qWaitFor([&] { return pages->indexOfFocusPageView() == c.focus; }, 5000));
        const QHash<QByteArray, bool> shown = lookThroughMenus();
        EXPECT_EQ(shown.value("click_First_Page_MenuItem:"), c.first);
        EXPECT_EQ(shown.value("click_Previous_Page_MenuItem:"), c.previous);
        EXPECT_EQ(shown.value("click_Next_Page_MenuItem:"), c.next);
        EXPECT_EQ(shown.value("click_Last_Page_MenuItem:"), c.last);
        EXPECT_EQ(shown.value("click_Page_MenuItem:"), c.goTo);
        // Nothing changed yet: no Save, Revert or Undo; Save As and Close are there.
        EXPECT_FALSE(shown.value("click_Save_MenuItem:"));
        EXPECT_FALSE(shown.value("click_Revet_MenuItem:"));
        EXPECT_FALSE(shown.value("undo:"));
        EXPECT_TRUE(shown.value("click_Save_As_MenuItem:"));
        EXPECT_TRUE(shown.value("click_Close_MenuItem:"));
    }

    // Page items move the focus; a change enables Save, Revert and Undo, and
    // Undo from the menu takes it back.
    auto document = open(QStringLiteral("edit.pdf"), 3);
    MVPageViewController *pages = document->documentViewController()->pageViewController();
    // On three pages the four items lead through indexes 2, 1, 0 and 1. Each step waits for its
    // focus, because the next one counts from there.
    item("click_Last_Page_MenuItem:")->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return pages->indexOfFocusPageView() == 2; }, 5000));
    item("click_Previous_Page_MenuItem:")->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return pages->indexOfFocusPageView() == 1; }, 5000));
    item("click_First_Page_MenuItem:")->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return pages->indexOfFocusPageView() == 0; }, 5000));
    item("click_Next_Page_MenuItem:")->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return pages->indexOfFocusPageView() == 1; }, 5000));

    // The change is made through the page manager and not through the menu, so the menu has to
    // learn of it from the document.
    ASSERT_TRUE(document->pageManager()->rotatePagesDegreesProgress({document->pageAtIndex(0)}, 90, nullptr));
    QTest::qWait(30);
    QHash<QByteArray, bool> shown = lookThroughMenus();
    EXPECT_TRUE(shown.value("click_Save_MenuItem:"));
    EXPECT_TRUE(shown.value("click_Revet_MenuItem:"));
    EXPECT_TRUE(shown.value("undo:"));
    EXPECT_FALSE(shown.value("redo:"));
    // Undo goes by its key here, whereas Redo below is triggered on the item, so both ways are
    // covered.
    QTest::keySequence(m_window->window(), item("undo:")->shortcut());
    QTest::qWait(30);
    EXPECT_EQ(document->pageAtIndex(0)->rotate(), 0);
    // The menus are opened again because the states read before are a snapshot from before the
    // undo.
    shown = lookThroughMenus();
    EXPECT_FALSE(shown.value("undo:"));
    EXPECT_TRUE(shown.value("redo:"));
    // Redo is disabled now for the key too once nothing is left to redo.
    item("redo:")->trigger();
    EXPECT_EQ(document->pageAtIndex(0)->rotate(), 90);
    // Nothing is left to redo, so the page stays at 90; a second rotation would have made it 180.
    item("redo:")->trigger();
    EXPECT_EQ(document->pageAtIndex(0)->rotate(), 90);
}

// Goes both ways: first the status is set and the marks must follow, then items are chosen and the
// status, the list and the marks must follow.
TEST_F(MainMenuTest, LayoutAndZoomMarksFollowTheStatus)
{
    auto document = open(QStringLiteral("marks.pdf"), 4);
    ASSERT_TRUE(document);
    MVStatusCenter *center = MVStatusCenter::share();
    // Gives the tags of all checked items. Comparing with a list of one tag proves that the right
    // item is marked and that no other is.
    const auto marked = [](const QList<QAction *> &items) {
        QList<long> tags;
        for (QAction *a : items)
            if (a->isChecked())
                tags << MVMenuItemTag(a);
        return tags;
    };
    struct Case {
        const char *name;
        qint64 layout, zoom;
    } cases[] = {{"two pages continuous, fit width", 3, 1}, {"single page, actual size", 0, 0},
                 {"two pages, fit page", 2, 3}, {"single continuous, fit height", 1, 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Writes the status without a command and then forces the notice that tells the menu. For
        // layout 3 and zoom 1 the marked tags must be 3 among the display items and 1 among the
        // zoom items, as tags equal the status values.
        center->currentStatus()->setPageLayoutMode(c.layout);
        center->currentStatus()->setZoomType(c.zoom);
        center->forceStatusNotice();
        EXPECT_EQ(marked(menu()->pageDisplayItems()), QList<long>{long(c.layout)});
        EXPECT_EQ(marked(menu()->zoomItems()), QList<long>{long(c.zoom)});
    }
    // Choosing a layout lays the pages out so and moves the mark.
    MVPageListView *list = document->documentViewController()->pageViewController()->pageListView();
    struct Choice {
        const char *action;
        qint64 layout;
    } choices[] = {{"click_Two_Page_View_MenuItem:", 2}, {"click_Single_Page_View_MenuItem:", 0},
                   {"click_Two_Page_Scrolling_MenuItem:", 3}, {"click_Enable_Scrolling_MenuItem:", 1}};
    // The cases above end with layout 1, and the choices go 2, 0, 3, 1, so every one of them is a
    // real change and cannot pass on an old value.
    for (const Choice &c : choices) {
        SCOPED_TRACE(c.action);
        item(c.action)->trigger();
        EXPECT_EQ(list->layoutMode(), c.layout);
        EXPECT_EQ(center->currentStatus()->pageLayoutMode(), c.layout);
        EXPECT_EQ(marked(menu()->pageDisplayItems()), QList<long>{long(c.layout)});
    }
    // Choosing a zoom kind zooms and moves its mark.
    struct Zoom {
        const char *action;
        qint64 type;
    } zooms[] = {{"click_Fit_Width_MenuItem:", 1}, {"click_Fit_Height_MenuItem:", 2},
                 {"click_Fit_Visible_MenuItem:", 3}, {"click_Actual_Size_MenuItem:", 0}};
    // Starts from zoom 2, left by the last status case; the types 1, 2, 3, 0 again differ from
    // step to step.
    for (const Zoom &z : zooms) {
        SCOPED_TRACE(z.action);
        item(z.action)->trigger();
        EXPECT_EQ(center->currentStatus()->zoomType(), z.type);
        EXPECT_EQ(marked(menu()->zoomItems()), QList<long>{long(z.type)});
    }
    // Holds because the actual size is the last choice in the table; reordering the table would
    // change the scale found here.
    EXPECT_DOUBLE_EQ(document->scale(), 1.0);
}

} // namespace main_menu_tests
