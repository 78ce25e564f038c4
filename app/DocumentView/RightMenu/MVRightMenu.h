#pragma once
// The document view's context menus, built in code once and kept until the
// program ends. Before each use a kept menu is pointed at the focused
// document view controller and all its items are enabled again; items
// whose action that controller does not answer are then disabled, and the
// caller disables what its context does not allow before popping it up.
// An item keeps its selector and tag in its data (as main-menu items do)
// and its target beside them; choosing it calls the target's performAction.

#include <QByteArray>
#include <QKeySequence>
#include <QString>

#include <initializer_list>

class MVDocumentViewController;
class QAction;
class QMenu;
class QObject;

class MVRightMenu {
public:
    MVRightMenu() = delete;

    // A new item targeted at the focused controller. A null action makes an
    // item with no action (a submenu's title). The key takes Ctrl unless
    // `modifiers` says otherwise.
    static QAction *createMenuItemActionTagKey(const QString &title, const char *action, long tag,
                                               const QString &key = QString(),
                                               Qt::KeyboardModifiers modifiers = Qt::ControlModifier);
    static MVDocumentViewController *focusDocViewController();
    static void reassignMenuTargetTarget(QMenu *menu, QObject *target);
    static void reassignMenuItemTargetTarget(QAction *item, QObject *target);
    // A null action matches every item; answers whether any item matched.
    static bool resetMenuEnableActionEnable(QMenu *menu, const char *action, bool enable);
    static bool resetMenuItemEnableActionEnable(QAction *item, const char *action, bool enable);
    static QObject *itemTarget(const QAction *item);
    // The title as a menu item shows it, "&" kept as a character.
    static QString menuTitle(const QString &title);

    // Shared items, new on every call.
    static QAction *cut_item();
    static QAction *copy_item();
    static QAction *paste_item();
    static QAction *delete_item();
    static QAction *selectAll_item();
    static QAction *properties_item();

    // Pages and edit mode.
    static QMenu *blankAreaMenu();
    static QMenu *textAreaMenu();
    static QMenu *elementSelectedMenu();
    static QMenu *elementUnselectedMenu();
    static void updatePagesBlankAreaMenu();
    static void updatePagesBlankAreaMenu(MVDocumentViewController *controller);
    // Annotations, forms and comments.
    static QMenu *annotMenu();
    static QMenu *annotDrawMenu();
    static QMenu *fieldSelectedMenu();
    static QMenu *fieldUnselectedMenu();
    // A new menu on every call, owned by the caller.
    static QMenu *fieldOtherTasksMenu();
    static QMenu *commentOptionsMenu();
    static void updateAnnotMenu();
    // The same for the document of a given controller.
    static void updateAnnotMenu(MVDocumentViewController *controller);
    // Items the form toolbar's alignment menu shares, new on every call.
    static QAction *align_item();
    static QAction *distribute_item();
    static QAction *place_multiple_fields_item();
    static QAction *set_tab_order_item();
    // Thumbnails and bookmarks.
    static QMenu *thumbnailsMenu();
    static QMenu *bookmarksMenu();
    static void updateThumbnailsMenu();

    // One row of a menu as built: a null title is a separator; a submenu
    // maker gives the item its submenu.
    struct Row {
        const char *title = nullptr;
        const char *action = nullptr;
        long tag = 0;
        const char *key = nullptr;
        Qt::KeyboardModifiers modifiers = Qt::ControlModifier;
        QMenu *(*submenu)() = nullptr;
    };
    // A kept menu: built from the rows the first time, then retargeted and
    // re-enabled on each request.
    static QMenu *keptMenu(QMenu *&slot, const char *name, std::initializer_list<Row> rows);
    static QMenu *buildMenu(const char *name, std::initializer_list<Row> rows);
    // The step every request ends with: disables the items whose action the
    // target does not answer.
    static void disableUnanswered(QMenu *menu);
    // A kept menu pointed at a given controller instead of the focused one
    // (a page view's own controller, whose window may not be active yet),
    // its items enabled again by what that controller answers.
    static void retargetMenu(QMenu *menu, QObject *target);
};
