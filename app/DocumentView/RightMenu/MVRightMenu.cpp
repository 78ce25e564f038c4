/*
 * Builds context menus from rows of titles, selectors and keys, and routes a chosen item to an
 * object it looks up at that moment. Each item carries its selector and tag in its data and its
 * target in a dynamic property, so one built menu can serve different controllers in turn. A
 * request goes through three steps in a fixed order: point the items at a target, enable them,
 * then disable those the target does not answer. The tree walks come in pairs, one function for a
 * menu and one for an item, which call each other to reach submenus.
 */
#include "MVRightMenu.h"

#include "Shell/Documents/MVDocumentController.h"
#include "DocumentView/MVDocumentViewController.h"
#include "Shell/Documents/MVDocumentWindowController.h"
#include "localization/MVLocalization.h"
#include "Shell/MainMenu/MVMainMenuProtocol.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QVariantMap>

namespace {
// Holds a QPointer, so an item whose target has been deleted reads back null instead of a dangling
// address.
const char *const kTargetProperty = "mvRightMenuTarget";
}

// Null when there is no current document window. Items given that null target are then disabled by
// disableUnanswered.
MVDocumentViewController *MVRightMenu::focusDocViewController()
{
    MVDocumentWindowController *window = MVDocumentController::share()->currentDocumentWindowController();
    return window ? window->focusDocViewController() : nullptr;
}

QString MVRightMenu::menuTitle(const QString &title)
{
    // A lone "&" would mark a mnemonic.
    return QString(title).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// An item that was never given a target also answers null, since the missing property converts to
// an empty QPointer.
QObject *MVRightMenu::itemTarget(const QAction *item)
{
    return item ? item->property(kTargetProperty).value<QPointer<QObject>>().data() : nullptr;
}

// The item comes back without a parent, so the caller must give it one or delete it; buildMenu
// hands it to the menu.
QAction *MVRightMenu::createMenuItemActionTagKey(const QString &title, const char *action, long tag,
                                                  const QString &key, Qt::KeyboardModifiers modifiers)
{
    auto *item = new QAction(title);
    item->setData(QVariantMap{{QStringLiteral("action"), QByteArray(action ? action : "")},
                              {QStringLiteral("tag"), qlonglong(tag)}});
    if (!key.isEmpty()) {
        // Only the first key of the parsed text counts: "x" becomes "X", parses to Qt::Key_X, and
        // with the default modifier gives Ctrl+X.
        item->setShortcut(QKeySequence(QKeyCombination(modifiers, Qt::Key(QKeySequence(key.toUpper())[0].key()))));
        // Keys act only while the menu is open.
        item->setShortcutContext(Qt::WidgetShortcut);
    }
    reassignMenuItemTargetTarget(item, focusDocViewController());
    // The target is looked up when the item is chosen, not captured here, so retargeting needs no
    // new connection. The item is also the context object, so the connection ends with it.
    QObject::connect(item, &QAction::triggered, item, [item] {
        const QByteArray selector = MVMenuItemAction(item);
        auto *target = dynamic_cast<MVMainMenuProtocol *>(itemTarget(item));
        if (!selector.isEmpty() && target && target->respondsToAction(selector))
            target->performAction(selector, item);
    });
    return item;
}

void MVRightMenu::reassignMenuTargetTarget(QMenu *menu, QObject *target)
{
    if (!menu)
        return;
    for (QAction *item : menu->actions())
        reassignMenuItemTargetTarget(item, target);
}

void MVRightMenu::reassignMenuItemTargetTarget(QAction *item, QObject *target)
{
    if (!item)
        return;
    item->setProperty(kTargetProperty, QVariant::fromValue(QPointer<QObject>(target)));
    if (QMenu *submenu = item->menu())
        reassignMenuTargetTarget(submenu, target);
}

bool MVRightMenu::resetMenuEnableActionEnable(QMenu *menu, const char *action, bool enable)
{
    if (!menu)
        return false;
    bool matched = false;
    // The call stands before "|| matched" on purpose: the other way round, the first match would
    // short-circuit the rest and leave later items unchanged.
    for (QAction *item : menu->actions())
        matched = resetMenuItemEnableActionEnable(item, action, enable) || matched;
    return matched;
}

bool MVRightMenu::resetMenuItemEnableActionEnable(QAction *item, const char *action, bool enable)
{
    if (!item || item->isSeparator())
        return false;
    bool matched = false;
    // A submenu's title item is tested like any other and its submenu is walked whether or not it
    // matched, so a null action reaches the nested items too.
    if (!action || MVMenuItemAction(item) == QByteArray(action)) {
        item->setEnabled(enable);
        matched = true;
    }
    if (QMenu *submenu = item->menu())
        matched = resetMenuEnableActionEnable(submenu, action, enable) || matched;
    return matched;
}

// This only ever disables. Items left disabled by an earlier use must be enabled first, or they
// stay grey for a target that does answer them.
void MVRightMenu::disableUnanswered(QMenu *menu)
{
    if (!menu)
        return;
    for (QAction *item : menu->actions()) {
        if (item->isSeparator())
            continue;
        // A submenu's title item may have no action of its own, so it is not judged; only the
        // items inside are.
        if (QMenu *submenu = item->menu()) {
            disableUnanswered(submenu);
            continue;
        }
        auto *target = dynamic_cast<MVMainMenuProtocol *>(itemTarget(item));
        const QByteArray selector = MVMenuItemAction(item);
        if (!target || selector.isEmpty() || !target->respondsToAction(selector))
            item->setEnabled(false);
    }
}

void MVRightMenu::retargetMenu(QMenu *menu, QObject *target)
{
    if (!menu)
        return;
    // The order matters: the last step asks the new target, and enabling after it would undo its
    // work.
    reassignMenuTargetTarget(menu, target);
    resetMenuEnableActionEnable(menu, nullptr, true);
    disableUnanswered(menu);
}

QMenu *MVRightMenu::buildMenu(const char *name, std::initializer_list<Row> rows)
{
    auto *menu = new QMenu;
    menu->setObjectName(QString::fromLatin1(name));
    menu->setTitle(QString::fromLatin1(name));
    for (const Row &row : rows) {
        if (!row.title) {
            menu->addSeparator();
            continue;
        }
        QAction *item = createMenuItemActionTagKey(menuTitle(getLocalizedString(QString::fromUtf8(row.title))), row.action,
                                                   row.tag, row.key ? QString::fromLatin1(row.key) : QString(),
                                                   row.modifiers);
        // QMenu::addAction does not take ownership, so the parent set here is what frees the item
        // with its menu.
        item->setParent(menu);
        if (row.submenu) {
            QMenu *submenu = row.submenu();
            // The flags are passed again because the one-argument setParent would clear the popup
            // window type and embed the submenu as a plain child widget.
            submenu->setParent(menu, submenu->windowFlags());
            item->setMenu(submenu);
            // Runs again after setMenu so that the target also reaches the submenu's own items.
            reassignMenuItemTargetTarget(item, focusDocViewController());
        }
        menu->addAction(item);
    }
    return menu;
}

// The slot is the caller's own pointer, filled on the first request; on later requests the rows
// are ignored. A fresh menu needs no retargeting or enabling, because its items were just created
// enabled and aimed at the focused controller.
QMenu *MVRightMenu::keptMenu(QMenu *&slot, const char *name, std::initializer_list<Row> rows)
{
    if (!slot) {
        // Never released: kept menus live as long as the program.
        slot = buildMenu(name, rows);
    } else {
        reassignMenuTargetTarget(slot, focusDocViewController());
        resetMenuEnableActionEnable(slot, nullptr, true);
    }
    disableUnanswered(slot);
    return slot;
}

namespace {
QAction *shared(const char *title, const char *action, long tag, const char *key)
{
    return MVRightMenu::createMenuItemActionTagKey(getLocalizedString(QString::fromLatin1(title)), action, tag,
                                                   key ? QString::fromLatin1(key) : QString());
}
} // namespace

QAction *MVRightMenu::cut_item() { return shared("Cut", "cut:", 2000, "x"); }
QAction *MVRightMenu::copy_item() { return shared("Copy", "copy:", 2001, "c"); }
QAction *MVRightMenu::paste_item() { return shared("Paste", "paste:", 2002, "v"); }
// With a null key the item gets no shortcut.
QAction *MVRightMenu::delete_item() { return shared("Delete", "delete:", 2003, nullptr); }
QAction *MVRightMenu::selectAll_item() { return shared("Select All", "selectAll:", 0, "a"); }
QAction *MVRightMenu::properties_item() { return shared("Properties...", "properties:", 1, nullptr); }
