// The page menus (empty page area, selected text) and the two menus of the
// edit text and images mode.

#include "MVRightMenu.h"

#include "document/GXPDFDocSecurity.h"
#include "Shell/Documents/MVDocument.h"
#include "Shell/Documents/MVDocumentController.h"
#include "DocumentView/MVDocumentViewController.h"
#include "Shell/Documents/MVDocumentWindowController.h"
#include "localization/MVLocalization.h"
#include "Shell/MainMenu/MVMainMenuProtocol.h"
#include "Shell/MVStatusCenter.h"
#include "Shell/MVStatusCodes.h"

#include <QAction>
#include <QMenu>

namespace {
// Null until the matching method below has passed them to keptMenu. updatePagesBlankAreaMenu does
// nothing while s_blankAreaMenu is null.
QMenu *s_blankAreaMenu = nullptr;
QMenu *s_textAreaMenu = nullptr;
QMenu *s_elementSelectedMenu = nullptr;
QMenu *s_elementUnselectedMenu = nullptr;
const MVRightMenu::Row kPageSeparator{};
} // namespace

QMenu *MVRightMenu::blankAreaMenu()
{
    // Tags 1000 to 1004 mark the rows that updatePagesBlankAreaMenu restricts. Select Tool's 1005
    // lies just outside that range and the rows tagged 0 are left alone, so moving about and
    // printing are not affected by it.
    return keptMenu(s_blankAreaMenu, "blankAreaMenu",
                    {{"Add sticky note", "addStickyNote:", 1000},
                     {"Add Bookmark", "addBookmark:", 1001},
                     kPageSeparator,
                     {"Edit Text & Images", "editTextAndImages:", 1002},
                     {"Add Text", "clickAddText:", 1003},
                     {"Add Image", "clickAddImage:", 1004},
                     kPageSeparator,
                     {"Select Tool", "selectTool:", 1005},
                     {"Hand Tool", "handTool:", 0},
                     kPageSeparator,
                     {"Previous Page", "previousPage:", 0},
                     {"Next Page", "nextPage:", 0},
                     kPageSeparator,
                     {"Print", "print:", 0},
                     kPageSeparator,
                     {"Document Properties...", "documentProperties:", 0}});
}

QMenu *MVRightMenu::textAreaMenu()
{
    // The rows act on the selected text, except Select All and Add Bookmark.
    return keptMenu(s_textAreaMenu, "textAreaMenu",
                    {{"Copy", "copy:", 2001, "c"},
                     {"Select All", "selectAll:", 0, "a"},
                     kPageSeparator,
                     {"Highlight Text", "hightlightText:", 0},
                     {"Strikethrough Text", "strikethroughText:", 0},
                     {"Underline Text", "underlineText:", 0},
                     kPageSeparator,
                     {"Add Bookmark", "addBookmark:", 1001},
                     {"Create Link", "createLink:", 0}});
}

QMenu *MVRightMenu::elementSelectedMenu()
{
    return keptMenu(s_elementSelectedMenu, "elementSelectedMenu",
                    {{"Cut", "cut:", 2000, "x"},
                     {"Copy", "copy:", 2001, "c"},
                     {"Paste", "paste:", 2002, "v"},
                     {"Delete", "delete:", 2003},
                     kPageSeparator,
                     {"Select All", "selectAll:", 0, "a"}});
}

QMenu *MVRightMenu::elementUnselectedMenu()
{
    // The toggle row must stay last, because its title is replaced below by position.
    QMenu *menu = keptMenu(s_elementUnselectedMenu, "elementUnselectedMenu",
                           {{"Add Text", "clickAddText:", 1003},
                            {"Add Image", "clickAddImage:", 1004},
                            kPageSeparator,
                            {"Text&Image Editing", "toggleEditTextOrImage:", 0}});
    // Titled at each request, so it always says what it will do.
    MVStatusCenter *center = MVStatusCenter::share();
    // The current status is tested first, so the mode and handle type are read only when there is
    // one. All three must hold: edit mode with another handle type still gives the opening title.
    const bool editing = center->currentStatus() && center->mainMode() == MVMainModeEdit && center->handleType() == MVHandleTypeSelect;
    // Only the title changes; the command is the same toggle in both states.
    menu->actions().constLast()->setText(menuTitle(getLocalizedString(
        editing ? QStringLiteral("Close Edit Text & Images") : QStringLiteral("Text&Image Editing"))));
    return menu;
}

void MVRightMenu::updatePagesBlankAreaMenu()
{
    MVDocumentWindowController *window = MVDocumentController::share()->currentDocumentWindowController();
    // A missing window becomes a null controller, which the overload accepts and ignores.
    updatePagesBlankAreaMenu(window ? window->focusDocViewController() : nullptr);
}

void MVRightMenu::updatePagesBlankAreaMenu(MVDocumentViewController *controller)
{
    auto document = controller ? controller->document() : nullptr;
    if (!s_blankAreaMenu || !document)
        return;
    // Without security information the items keep the state they had, rather than being disabled.
    auto security = document->originalDocSecurity();
    if (!security)
        return;
    const bool canChange = security->canChangeDoc();
    // Adding a note needs both permissions. If notes are allowed but changes are not, canNotes is
    // false and Add sticky note goes grey.
    const bool canNotes = canChange && security->canAddNotes();
    // Only this menu's items are walked. Other menus reuse tags such as 1001 and 1003 and are not
    // affected.
    for (QAction *item : s_blankAreaMenu->actions()) {
        const long tag = MVMenuItemTag(item);
        // The range covers Add Bookmark, Edit Text & Images, Add Text and Add Image. A new row
        // given a tag within it would be restricted too. As the old state is combined with the
        // permission, an item disabled for another reason is never enabled here.
        if (tag >= 1001 && tag <= 1004)
            item->setEnabled(item->isEnabled() && canChange);
        else if (tag == 1000)
            item->setEnabled(item->isEnabled() && canNotes);
    }
}
