// The menus of annotation mode, form design mode and the comments panel.

#include "MVRightMenu.h"

#include "document/GXPDFDocSecurity.h"
#include "Shell/Documents/MVDocument.h"
#include "Shell/Documents/MVDocumentController.h"
#include "DocumentView/MVDocumentViewController.h"
#include "Shell/Documents/MVDocumentWindowController.h"
#include "localization/MVLocalization.h"
#include "Shell/MainMenu/MVMainMenuProtocol.h"

#include <QAction>
#include <QMenu>

namespace {
// These start null and are handed to keptMenu by the methods below. updateAnnotMenu treats a null
// s_annotMenu as nothing to update.
QMenu *s_annotMenu = nullptr;
QMenu *s_annotDrawMenu = nullptr;
QMenu *s_fieldSelectedMenu = nullptr;
QMenu *s_fieldUnselectedMenu = nullptr;
QMenu *s_commentOptionsMenu = nullptr;
// A default-constructed row, used in the tables wherever a separator belongs.
const MVRightMenu::Row kSeparator{};

// All six items send the same command, so the tag alone tells the alignments apart: left 0,
// horizontal 1, right 2, top 3, vertical 4, bottom 5. The menu order differs from the tag order,
// so rows may be moved but their tags must stay with them.
QMenu *alignMenu()
{
    return MVRightMenu::buildMenu("alignMenu", {{"Align Left", "align:", 0},
                                                {"Align Vertically", "align:", 4},
                                                {"Align Right", "align:", 2},
                                                kSeparator,
                                                {"Align Top", "align:", 3},
                                                {"Align Horizontally", "align:", 1},
                                                {"Align Bottom", "align:", 5}});
}

// The tags carry on from the align menu's 0 to 5, so no number stands for both an alignment and a
// distribution.
QMenu *distributeMenu()
{
    return MVRightMenu::buildMenu("distributeMenu", {{"Distribute Horizontally", "distribute:", 6},
                                                     {"Distribute Vertically", "distribute:", 7}});
}
} // namespace

QMenu *MVRightMenu::annotMenu()
{
    // updateAnnotMenu finds the items it restricts by these tags, not by title or position. The
    // two rows tagged 202 are restricted together, and a new row that needs permission to change
    // the document must use a tag listed there.
    return keptMenu(s_annotMenu, "annotMenu",
                    {{"Open Pop-Up Note", "openPopUp:", 200},
                     kSeparator,
                     {"Cut", "cut:", 2000, "x"},
                     {"Copy", "copy:", 2001, "c"},
                     {"Paste", "paste:", 2002, "v"},
                     {"Delete", "delete:", 2003},
                     kSeparator,
                     {"Open All Pop-Ups", "openAllPopUps:", 0},
                     {"Minimize Pop-Ups", "minimizePopUps:", 0},
                     kSeparator,
                     {"Make Current Properties Default", "makePropertiesDefault:", 202},
                     {"Properties...", "properties:", 1},
                     kSeparator,
                     {"Apply Redactions", "applyRedactions:", 202}});
}

QMenu *MVRightMenu::annotDrawMenu()
{
    return keptMenu(s_annotDrawMenu, "annotDrawMenu", {{"Cancel", "cancel:", 0}, {"Complete", "complete:", 0}});
}

QMenu *MVRightMenu::fieldSelectedMenu()
{
    // The Align and Distribute rows have no command of their own; their last entry is the function
    // that builds the submenu. The edit rows share tags with the annotation menu, but
    // updateAnnotMenu walks only that menu and leaves these alone.
    return keptMenu(s_fieldSelectedMenu, "fieldSelectedMenu",
                    {{"Properties...", "properties:", 1},
                     kSeparator,
                     {"Cut", "cut:", 2000, "x"},
                     {"Copy", "copy:", 2001, "c"},
                     {"Paste", "paste:", 2002, "v"},
                     {"Delete", "delete:", 2003},
                     {"Select All", "selectAll:", 0, "a"},
                     kSeparator,
                     {"Align", nullptr, 0, nullptr, Qt::ControlModifier, &alignMenu},
                     {"Distribute", nullptr, 0, nullptr, Qt::ControlModifier, &distributeMenu},
                     kSeparator,
                     {"Create Multiple Copies...", "placeMultipleFields:", 0},
                     {"Show Tab Numbers", "setTabOrder:", 0},
                     {"Use Current Properties as New Defaults", "useCurrentPropertiesAsDefault:", 0}});
}

QMenu *MVRightMenu::fieldUnselectedMenu()
{
    // The six field rows share one command and the tag names the kind of field to append, for
    // example 2 for a check box. The rows are not in tag order.
    return keptMenu(s_fieldUnselectedMenu, "fieldUnselectedMenu",
                    {{"Text Field", "appendField:", 6},
                     {"Check Box", "appendField:", 2},
                     {"Radio Button", "appendField:", 3},
                     {"List Box", "appendField:", 5},
                     {"Dropdown", "appendField:", 4},
                     {"Button", "appendField:", 1},
                     kSeparator,
                     {"Paste", "paste:", 2002, "v"},
                     {"Select All", "selectAll:", 0, "a"},
                     kSeparator,
                     {"Show Tab Numbers", "setTabOrder:", 0},
                     {"Close Form Editing", "closeFormEditing:", 0}});
}

QMenu *MVRightMenu::fieldOtherTasksMenu()
{
    // Built anew on each call: no static holds it, unlike the menus that go through keptMenu.
    QMenu *menu = buildMenu("fieldOtherTasksMenu", {{"Highlight Existing Fields", "hightlightExistingFields:", 0},
                                                    {"Clear Form", "clearForm:", 0},
                                                    kSeparator,
                                                    {"Import Data...", "importData:", 0},
                                                    {"Export Data...", "exportData:", 0}});
    disableUnanswered(menu);
    return menu;
}

QMenu *MVRightMenu::commentOptionsMenu()
{
    // The tags 100 to 102 also occur in the thumbnails menu. They do not clash, because each
    // update method walks a single menu.
    return keptMenu(s_commentOptionsMenu, "commentOptionsMenu",
                    {{"Expand All", "expandAll:", 100},
                     {"Collapse All", "collapseAll:", 101},
                     {"Delete All Pages Comments", "deleteAll:", 102}});
}

namespace {
// Wraps a freshly built submenu in an item of its own, for menus put together elsewhere. The item
// has no command, since choosing it only opens the submenu.
QAction *withSubmenu(const char *title, QMenu *submenu)
{
    QAction *item = MVRightMenu::createMenuItemActionTagKey(getLocalizedString(QString::fromLatin1(title)), nullptr, 0);
    // With no parent widget to delete the submenu, its life is tied to the item below. The submenu
    // is also the connection's context, so if it goes first the connection goes with it and
    // nothing is deleted twice.
    submenu->setParent(nullptr);
    // The item owns its submenu.
    QObject::connect(item, &QObject::destroyed, submenu, [submenu] { delete submenu; });
    item->setMenu(submenu);
    // The target is the document view in focus at this moment; nothing here moves it when the
    // focus changes later.
    MVRightMenu::reassignMenuItemTargetTarget(item, MVRightMenu::focusDocViewController());
    return item;
}
} // namespace

// Each call makes a new item with its own submenu, from the same builder the selected field menu
// uses.
QAction *MVRightMenu::align_item() { return withSubmenu("Align", alignMenu()); }
QAction *MVRightMenu::distribute_item() { return withSubmenu("Distribute", distributeMenu()); }

QAction *MVRightMenu::place_multiple_fields_item()
{
    // Title, command and tag match the row in fieldSelectedMenu; change them together.
    return createMenuItemActionTagKey(getLocalizedString(QStringLiteral("Create Multiple Copies...")),
                                      "placeMultipleFields:", 0);
}

QAction *MVRightMenu::set_tab_order_item()
{
    // Matches the row found in both field menus.
    return createMenuItemActionTagKey(getLocalizedString(QStringLiteral("Show Tab Numbers")), "setTabOrder:", 0);
}

void MVRightMenu::updateAnnotMenu()
{
    MVDocumentWindowController *window = MVDocumentController::share()->currentDocumentWindowController();
    // With no window open this passes null, and the overload returns without touching the menu.
    updateAnnotMenu(window ? window->focusDocViewController() : nullptr);
}

void MVRightMenu::updateAnnotMenu(MVDocumentViewController *controller)
{
    auto document = controller ? controller->document() : nullptr;
    // The annotation menu goes by docSecurity(), whereas the page and thumbnails menus ask
    // originalDocSecurity().
    auto security = document ? document->docSecurity() : nullptr;
    // The menu must have been requested once before an update can have any effect.
    if (!s_annotMenu || !security || s_annotMenu->actions().isEmpty())
        return;
    for (QAction *item : s_annotMenu->actions()) {
        const long tag = MVMenuItemTag(item);
        // Permissions only take away here: an item that is already disabled stays so. In a
        // document that allows copying but no changes, Cut, Paste, Delete and both 202 items go
        // grey, while Copy keeps its state.
        if (tag == 202 || tag == 2000 || tag == 2002 || tag == 2003)
            item->setEnabled(item->isEnabled() && security->canChangeDoc());
        else if (tag == 2001)
            item->setEnabled(item->isEnabled() && security->canCopy());
    }
}
