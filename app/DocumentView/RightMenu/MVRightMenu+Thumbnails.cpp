// The thumbnails panel's page menu and the bookmarks panel's options menu.

#include "MVRightMenu.h"

#include "document/GXPDFDocSecurity.h"
#include "Shell/Documents/MVDocument.h"
#include "Shell/Documents/MVDocumentController.h"
#include "Shell/Documents/MVDocumentWindowController.h"
#include "Shell/MainMenu/MVMainMenuProtocol.h"

#include <QAction>
#include <QMenu>

namespace {
// Null until thumbnailsMenu or bookmarksMenu has passed them to keptMenu.
QMenu *s_thumbnailsMenu = nullptr;
QMenu *s_bookmarksMenu = nullptr;
const MVRightMenu::Row kThumbnailsSeparator{};
// Qt maps ControlModifier to the Command key on macOS and to Ctrl on other platforms.
constexpr Qt::KeyboardModifiers kShiftCommand = Qt::ShiftModifier | Qt::ControlModifier;

// Not called directly: thumbnailsMenu passes its address, and the Insert Pages row uses it to get
// its submenu.
QMenu *insertPagesMenu()
{
    return MVRightMenu::buildMenu("insertPagesMenu", {{"From File...", "insertPagesFromFile:", 0, "i", kShiftCommand},
                                                      {"A Blank Page...", "insertBlankPage:", 1, "t", kShiftCommand}});
}

QMenu *newBookmarkMenu()
{
    // The two rows have separate commands, so the tags 0 and 1 are not needed to tell them apart.
    return MVRightMenu::buildMenu("newBookmarkMenu", {{"Add Entry", "addEntry:", 0}, {"Add Child", "addChild:", 1}});
}
} // namespace

QMenu *MVRightMenu::thumbnailsMenu()
{
    // Tags 100 to 106 are what updateThumbnailsMenu goes by, so renumbering a row changes which
    // permission it needs. Insert Pages has no command, but its tag lets the whole submenu be
    // restricted through the one item.
    return keptMenu(s_thumbnailsMenu, "thumbnailsMenu",
                    {{"Insert Pages", nullptr, 100, nullptr, Qt::ControlModifier, &insertPagesMenu},
                     {"Extract Pages", "extractPages:", 101},
                     {"Replace Pages", "replacePages:", 102},
                     {"Delete Pages", "deletePages:", 103, "d", kShiftCommand},
                     kThumbnailsSeparator,
                     {"Crop Pages", "cropPages:", 104},
                     {"Rotate Pages", "rotatePages:", 105, "r", kShiftCommand},
                     kThumbnailsSeparator,
                     {"Print Pages", "printPages:", 106, "p"}});
}

QMenu *MVRightMenu::bookmarksMenu()
{
    // "Delete Bookmark" deletes the panel's selected bookmark, never the
    // page's selection: it has its own command, which the bookmarks panel
    // answers once it can.
    return keptMenu(s_bookmarksMenu, "bookmarksMenu",
                    {{"New Bookmark", nullptr, 0, nullptr, Qt::ControlModifier, &newBookmarkMenu},
                     kThumbnailsSeparator,
                     {"Expand Current Bookmark", "expandCurrent:", 0},
                     kThumbnailsSeparator,
                     {"Expand(Collapse) Top-Level Bookmarks", "expandTopLevel:", 0},
                     kThumbnailsSeparator,
                     {"Go to Bookmark", "goTo:", 0},
                     kThumbnailsSeparator,
                     {"Delete Bookmark", "deleteBookmark:", 0},
                     {"Set Bookmark Destination", "setDestination:", 0},
                     {"Rename Bookmark", "rename:", 0},
                     kThumbnailsSeparator,
                     {"Promote", "promote:", 0},
                     {"Demote", "demote:", 0}});
}

void MVRightMenu::updateThumbnailsMenu()
{
    MVDocumentWindowController *window = MVDocumentController::share()->currentDocumentWindowController();
    // The document comes from the window itself, so unlike the other two update methods this one
    // needs no view controller.
    auto document = window ? window->focusDocument() : nullptr;
    auto security = document ? document->originalDocSecurity() : nullptr;
    // Any missing piece, from the window down to the security object, ends here and leaves the
    // menu as it was. So does calling this before the menu has first been requested.
    if (!s_thumbnailsMenu || !security || s_thumbnailsMenu->actions().isEmpty())
        return;
    for (QAction *item : s_thumbnailsMenu->actions()) {
        const long tag = MVMenuItemTag(item);
        // Items with other tags need no permission and keep their state.
        if (tag < 100 || tag > 106)
            continue;
        // Extracting (101) and printing (106) have permissions of their own; inserting, replacing,
        // deleting, cropping and rotating all count as changing the document. If only printing is
        // allowed, 106 keeps its state and 100 to 105 go grey.
        const bool allowed = tag == 101 ? security->canExtractPage()
                           : tag == 106 ? security->canPrint()
                                        : security->canChangeDoc();
        // Combined with the old state, so a permission can disable an item but never enable one.
        item->setEnabled(item->isEnabled() && allowed);
    }
}
