// The context menus: the factory's rules, retargeting between documents,
// the permission refreshers, and the callers in the document view.

#include "../Shell/DocumentWindowFixture.h"

#include "DocumentView/MVDocumentViewController.h"
#include "DocumentView/Sheets/MVGoToPageWindowController.h"
#include "DocumentView/Panels/MVLeftSideBarController.h"
#include "Shell/MainMenu/MVMainMenuProtocol.h"
#include "DocumentView/PageList/MVPageView.h"
#include "DocumentView/PageList/MVPageViewController.h"
#include "DocumentView/RightMenu/MVRightMenu.h"
#include "testsupport/TestSupport.h"
#include "Shell/MVStatusCodes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace right_menu_tests {

using namespace qwapptest;

namespace {

// Looks only at the menu's own items, so entries of a submenu are found by passing that submenu.
// The first match wins: for "align:", which several entries share, it is the topmost one. Returns
// null when nothing matches.
QAction *itemWithAction(QMenu *menu, const char *action)
{
    for (QAction *item : menu->actions())
        if (MVMenuItemAction(item) == action)
            return item;
    return nullptr;
}

// Separators are passed over, so one whose tag happens to match is not mistaken for a command.
QAction *itemTagged(QMenu *menu, long tag)
{
    for (QAction *item : menu->actions())
        if (!item->isSeparator() && MVMenuItemTag(item) == tag)
            return item;
    return nullptr;
}

// Runs the event loop briefly so that a menu opened by the preceding click can appear. The result
// is null when no popup is open, and also when the popup is not a QMenu.
QMenu *shownMenu()
{
    QTest::qWait(20);
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

// activePopupWidget() gives the topmost popup, so an open submenu is closed before the menu below
// it, until none is left.
void closeMenus()
{
    while (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
}

class RightMenuTest : public DocumentWindowFixture {
protected:
    void TearDown() override
    {
        // Menus close before the base class takes down the window, because an open popup keeps
        // grabbing mouse and keyboard input.
        closeMenus();
        DocumentWindowFixture::TearDown();
    }
    // A copy of a three-page document encrypted by qpdf with the given
    // permission flags (no user password).
    std::shared_ptr<MVDocument> openRestricted(const QString &name, const QStringList &flags)
    {
        // The checks here are EXPECT and not ASSERT because gtest's ASSERT macros need a function
        // returning void. After a failure the function goes on, and the caller finds out from the
        // document it gets.
        const QString plain = path(QStringLiteral("plain-") + name);
        EXPECT_TRUE(writeFile(plain, plainPdf(3)));
        // qpdf expects the user password, the owner password and the key length in this order,
        // then the permission flags, and "--" to end the encryption options. The empty user
        // password lets the document open without a prompt.
        QStringList args{QStringLiteral("--encrypt"), QString(), QStringLiteral("owner"), QStringLiteral("256")};
        args << flags << QStringLiteral("--") << plain << path(name);
        EXPECT_EQ(qwtest::runTool(QStringLiteral("qpdf"), args), 0);
        return openPath(path(name));
    }
};

} // namespace

TEST_F(RightMenuTest, TheFactoryBuildsItemsAndResetsThem)
{
    auto document = openBytes(QStringLiteral("one.pdf"), plainPdf(3));
    ASSERT_TRUE(document);
    MVDocumentViewController *controller = document->documentViewController();
    // The factory takes its target from the document that has the focus, so a document must be
    // open before items are requested.
    ASSERT_EQ(MVRightMenu::focusDocViewController(), controller);

    // Single items come back without a parent and belong to the caller, hence the unique_ptr.
    std::unique_ptr<QAction> cut(MVRightMenu::cut_item());
    EXPECT_EQ(cut->text(), QStringLiteral("Cut"));
    EXPECT_EQ(MVMenuItemAction(cut.get()), "cut:");
    EXPECT_EQ(MVMenuItemTag(cut.get()), 2000);
    EXPECT_EQ(cut->shortcut(), QKeySequence(QStringLiteral("Ctrl+X")));
    EXPECT_EQ(MVRightMenu::itemTarget(cut.get()), controller);
    std::unique_ptr<QAction> del(MVRightMenu::delete_item());
    EXPECT_TRUE(del->shortcut().isEmpty());

    // Unlike the single items, this menu is kept by the factory, so it is held as a plain pointer
    // and not deleted here.
    QMenu *fields = MVRightMenu::fieldSelectedMenu();
    EXPECT_EQ(fields->title(), QStringLiteral("fieldSelectedMenu"));
    // An action nobody has: nothing matches, nothing changes.
    const bool wasEnabled = itemWithAction(fields, "copy:")->isEnabled();
    EXPECT_FALSE(MVRightMenu::resetMenuEnableActionEnable(fields, "noSuchAction:", false));
    EXPECT_EQ(itemWithAction(fields, "copy:")->isEnabled(), wasEnabled);
    // No action: the whole tree, submenus included.
    EXPECT_TRUE(MVRightMenu::resetMenuEnableActionEnable(fields, nullptr, false));
    QMenu *align = nullptr;
    for (QAction *item : fields->actions())
        if (item->menu() && item->text() == QStringLiteral("Align"))
            align = item->menu();
    ASSERT_TRUE(align);
    EXPECT_EQ(MVMenuItemTag(itemWithAction(align, "align:")), 0);
    EXPECT_EQ(MVMenuItemTag(align->actions().at(2)), 2);
    // Separators are excluded because their enabled state says nothing about a command.
    for (QAction *item : align->actions())
        EXPECT_FALSE(item->isEnabled() && !item->isSeparator());
    EXPECT_EQ(MVRightMenu::itemTarget(align->actions().first()), controller);

    // The next request enables again what the controller answers; the rest
    // (commands of later tools) stays disabled.
    QMenu *page = MVRightMenu::blankAreaMenu();
    // Disables one item of the kept menu. The request on the next line returns the same object and
    // must undo this, which the "selectTool:" row then confirms.
    MVRightMenu::resetMenuEnableActionEnable(page, "selectTool:", false);
    EXPECT_EQ(MVRightMenu::blankAreaMenu(), page);
    // At this point an item is enabled when the controller answers its action, whatever the state
    // of the document. So "previousPage:" is enabled here on the first page and is disabled only
    // once the menu is shown, as the right-click test expects.
    struct Row {
        const char *action;
        long tag;
        bool enabled;
    } rows[] = {{"addStickyNote:", 1000, true}, {"addBookmark:", 1001, false}, {"editTextAndImages:", 1002, true},
                {"clickAddText:", 1003, true},   {"clickAddImage:", 1004, true}, {"selectTool:", 1005, true},
                {"handTool:", 0, true},          {"previousPage:", 0, true},    {"nextPage:", 0, true},
                {"print:", 0, true},             {"documentProperties:", 0, true}};
    for (const Row &r : rows) {
        SCOPED_TRACE(r.action);
        QAction *item = itemWithAction(page, r.action);
        ASSERT_TRUE(item);
        EXPECT_EQ(MVMenuItemTag(item), r.tag);
        EXPECT_EQ(item->isEnabled(), r.enabled);
    }
    // actions() counts separators as well, which is why the total is larger than the eleven
    // commands of the table.
    EXPECT_EQ(page->actions().size(), 16);
    // "Delete Bookmark" never deletes the page's selection.
    QMenu *bookmarks = MVRightMenu::bookmarksMenu();
    // Taken by position, since its action is the very thing in question. Inserting an entry above
    // it shifts the index 8.
    QAction *deleteBookmark = bookmarks->actions().at(8);
    EXPECT_EQ(deleteBookmark->text(), QStringLiteral("Delete Bookmark"));
    EXPECT_NE(MVMenuItemAction(deleteBookmark), "delete:");
    EXPECT_FALSE(deleteBookmark->isEnabled());
    // The alignment items the form toolbar shares carry their submenus.
    std::unique_ptr<QAction> alignItem(MVRightMenu::align_item());
    ASSERT_TRUE(alignItem->menu());
    EXPECT_EQ(alignItem->menu()->actions().size(), 7);
    // The tag, not the position, tells the alignments apart: the last of the seven entries, at
    // index 6, has tag 5.
    EXPECT_EQ(MVMenuItemTag(alignItem->menu()->actions().at(6)), 5);
    std::unique_ptr<QAction> distributeItem(MVRightMenu::distribute_item());
    // Distribution goes by tag in the same way; its second entry has tag 7.
    EXPECT_EQ(MVMenuItemTag(distributeItem->menu()->actions().at(1)), 7);
    EXPECT_EQ(MVMenuItemAction(distributeItem->menu()->actions().at(1)), "distribute:");
    // The other-tasks menu is new on every request.
    std::unique_ptr<QMenu> tasks(MVRightMenu::fieldOtherTasksMenu());
    // Both menus are alive at the same time, so the second cannot have received the freed address
    // of the first, and comparing pointers is meaningful.
    std::unique_ptr<QMenu> again(MVRightMenu::fieldOtherTasksMenu());
    EXPECT_NE(tasks.get(), again.get());
    EXPECT_EQ(tasks->actions().size(), 5);
    // The edit-mode toggle says what it will do, at each request.
    MVStatusCenter *center = MVStatusCenter::share();
    center->beginStatusGroup();
    center->setMainMode(MVMainModeEdit);
    center->setHandleType(MVHandleTypeSelect);
    center->endStatusGroup();
    // The toggle is the last entry, and its text is set when the menu is requested, so a menu
    // fetched before a mode change has to be requested again. The doubled "&" is Qt's escape for a
    // literal one.
    EXPECT_EQ(MVRightMenu::elementUnselectedMenu()->actions().constLast()->text(),
              QStringLiteral("Close Edit Text && Images"));
    center->setMainMode(MVMainModeComment);
    EXPECT_EQ(MVRightMenu::elementUnselectedMenu()->actions().constLast()->text(), QStringLiteral("Text&&Image Editing"));
    // Shown with its "&", not as a mnemonic.
    EXPECT_EQ(itemWithAction(MVRightMenu::blankAreaMenu(), "editTextAndImages:")->text(),
              QStringLiteral("Edit Text && Images"));
}

TEST_F(RightMenuTest, AKeptMenuActsOnTheDocumentThatHasTheFocus)
{
    auto first = openBytes(QStringLiteral("first.pdf"), plainPdf(3));
    ASSERT_TRUE(first);
    // Requested while the first document has the focus, so at this moment the items belong to its
    // controller.
    QMenu *menu = MVRightMenu::blankAreaMenu();
    auto second = openBytes(QStringLiteral("second.pdf"), plainPdf(3));
    ASSERT_TRUE(second);
    ASSERT_EQ(m_window->focusDocument(), second);
    // The request hands back the same object although another document now has the focus. The page
    // numbers below tell which document the item acts on.
    ASSERT_EQ(MVRightMenu::blankAreaMenu(), menu);
    // trigger() runs the command without showing the menu, so nothing that happens at popup time
    // takes part.
    itemWithAction(menu, "nextPage:")->trigger();
    QTest::qWait(20);
    // The second document moves from page index 0 to 1. A stale target would have moved the first
    // one instead.
    EXPECT_EQ(second->documentViewController()->pageViewController()->indexOfFocusPageView(), 1);
    EXPECT_EQ(first->documentViewController()->pageViewController()->indexOfFocusPageView(), 0);
}

TEST_F(RightMenuTest, RefreshersFollowTheDocumentsPermissions)
{
    // The flags go to qpdf; change, copy and print say which items must stay enabled. With
    // "--modify-other=n", for example, change is false and copy and print are true: tags 1002 to
    // 1004 end up disabled, while 2001 and 106 stay enabled.
    struct Case {
        const char *name;
        QStringList flags;
        bool change, copy, print;
        bool notes;
    } cases[] = {
        {"no changes", {QStringLiteral("--modify-other=n")}, false, true, true, true},
        {"no notes", {QStringLiteral("--annotate=n")}, true, true, true, false},
        {"print and extract only", {QStringLiteral("--modify=none")}, false, true, true, false},
        {"nothing",
         {QStringLiteral("--modify=none"), QStringLiteral("--print=none"), QStringLiteral("--extract=n"),
          QStringLiteral("--accessibility=n")},
         false, false, false, false},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The counter gives r1.pdf to r4.pdf, so a later case does not overwrite the file of a
        // document opened earlier.
        auto document = openRestricted(QStringLiteral("r%1.pdf").arg(++n), c.flags);
        ASSERT_TRUE(document);
        // The refreshers take no document argument and go by the focused one, so the new document
        // must have the focus before they run.
        ASSERT_EQ(m_window->focusDocument(), document);

        // The request comes before the refresher. In the opposite order the request would enable
        // again what the permissions had just disabled.
        QMenu *page = MVRightMenu::blankAreaMenu();
        MVRightMenu::updatePagesBlankAreaMenu();
        for (long tag : {1002, 1003, 1004})
            EXPECT_EQ(itemTagged(page, tag)->isEnabled(), c.change) << tag;
        EXPECT_FALSE(itemTagged(page, 1000)->isEnabled());
        // These commands need no permission and stay enabled even in the case that forbids
        // everything.
        for (const char *action : {"selectTool:", "handTool:", "documentProperties:"})
            EXPECT_TRUE(itemWithAction(page, action)->isEnabled()) << action;

        QMenu *annot = MVRightMenu::annotMenu();
        MVRightMenu::updateAnnotMenu();
        // Tags 2000, 2002 and 2003 follow the change permission, while copying, tag 2001, follows
        // its own. "--modify=none" thus disables the three and leaves 2001 enabled.
        for (long tag : {2000, 2002, 2003})
            EXPECT_EQ(itemTagged(annot, tag)->isEnabled(), c.change) << tag;
        EXPECT_EQ(itemTagged(annot, 2001)->isEnabled(), c.copy);

        QMenu *thumbnails = MVRightMenu::thumbnailsMenu();
        MVRightMenu::updateThumbnailsMenu();
        EXPECT_EQ(itemTagged(thumbnails, 100)->isEnabled(), c.change);
        EXPECT_EQ(itemTagged(thumbnails, 106)->isEnabled(), c.print);
        // Requesting it again re-enables until the refresher runs.
        EXPECT_TRUE(itemTagged(MVRightMenu::thumbnailsMenu(), 100)->isEnabled());
    }
}

TEST_F(RightMenuTest, AViewModeRightClickPopsUpThePageAreaMenuAtThePoint)
{
    auto document = openBytes(QStringLiteral("click.pdf"), plainPdf(2));
    ASSERT_TRUE(document);
    MVStatusCenter::share()->setMainMode(MVMainModeView);
    MVPageView *pageView = document->documentViewController()->pageViewController()->pageViewAtIndex(0);
    ASSERT_TRUE(pageView);
    // Near the page's corner: the menu fits the screen there, unmoved.
    const QPoint at(12, 12);
    // Gives the window time to be laid out and placed, since mapToGlobal() is only as right as the
    // position at that moment.
    QTest::qWait(100);
    const QPoint global = pageView->mapToGlobal(at);
    // The press alone opens the menu, and the call returns while it is open. A menu running its
    // own event loop would hold the test here until it closed.
    QTest::mousePress(pageView, Qt::RightButton, Qt::NoModifier, at);
    QMenu *menu = shownMenu();
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->objectName(), QStringLiteral("blankAreaMenu"));
    // Two pixels, counted over both axes together, are allowed between the click and the menu's
    // corner.
    EXPECT_LE((menu->pos() - global).manhattanLength(), 2) << menu->pos().x() << "," << menu->pos().y() << " "
                                                          << global.x() << "," << global.y();
    const QString shot = path(QStringLiteral("menu.png"));
    menu->grab().save(shot);
    qwtest::keepOutput(shot, QStringLiteral("page-area-menu.png"));
    // Unlike a plain request, showing the menu applies the page position: on the first of two
    // pages there is no previous page, but there is a next one.
    EXPECT_FALSE(itemWithAction(menu, "previousPage:")->isEnabled());
    EXPECT_TRUE(itemWithAction(menu, "nextPage:")->isEnabled());
    EXPECT_TRUE(itemWithAction(menu, "print:")->isEnabled());
    // Sent straight to the page view, this completes the click once the open menu has been
    // checked.
    QTest::mouseRelease(pageView, Qt::RightButton, Qt::NoModifier, at);
    closeMenus();
}

TEST_F(RightMenuTest, TheOptionsButtonGivesEachPanelsMenu)
{
    auto document = openBytes(QStringLiteral("panels.pdf"), plainPdf(2));
    ASSERT_TRUE(document);
    MVDocumentViewController *controller = document->documentViewController();
    // The type selects the panel and the name is the object name of the menu expected for it. Null
    // means that the button must open nothing.
    struct Case {
        qint64 type;
        const char *menu;
    } cases[] = {{0, "thumbnailsMenu"}, {1, "bookmarksMenu"}, {2, "commentOptionsMenu"}, {3, nullptr}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        controller->leftSideBarController()->selectType(c.type);
        QTest::qWait(20);
        controller->clickMenuBtn(controller->leftViewMenuButton());
        QMenu *menu = shownMenu();
        if (!c.menu) {
            EXPECT_FALSE(menu);
            continue;
        }
        ASSERT_TRUE(menu);
        EXPECT_EQ(menu->objectName(), QString::fromLatin1(c.menu));
        // A menu left open here would be taken for the next panel's menu, and would fail the panel
        // that has none.
        closeMenus();
    }
}

TEST_F(RightMenuTest, EditKeysInTheGoToPageFieldEditTheField)
{
    auto document = openBytes(QStringLiteral("keys.pdf"), plainPdf(3));
    ASSERT_TRUE(document);
    MVDocumentViewController *controller = document->documentViewController();
    bool done = false;
    // Armed before the sheet is shown, so the checks run from the event loop whether
    // showGotoPageWindow() returns at once or blocks until the sheet closes.
    QTimer::singleShot(50, [controller, &done] {
        MVGoToPageWindowController *sheet = controller->gotoPageWnd();
        // A failure here leaves only the lambda. done then stays false, and the wait at the end
        // reports it after three seconds.
        ASSERT_TRUE(sheet);
        QLineEdit *field = sheet->txtPageNum();
        field->setFocus();
        field->setText(QStringLiteral("2"));
        QTest::keySequence(field, QKeySequence::SelectAll);
        EXPECT_EQ(field->selectedText(), QStringLiteral("2"));
        QTest::keySequence(field, QKeySequence::Copy);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("2"));
        QTest::keySequence(field, QKeySequence::Paste);
        // The first paste replaces the selected "2" with the same text, which looks like no paste
        // at all. The second adds to it, and only "22" proves that the key works.
        QTest::keySequence(field, QKeySequence::Paste);
        EXPECT_EQ(field->text(), QStringLiteral("22"));
        field->window()->close();
        done = true;
    });
    controller->showGotoPageWindow();
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 3000));
}

} // namespace right_menu_tests
