/*
 * Builds an outline of command groups from a static table and sends a clicked row's command to the
 * document view controller. awakeFromNib makes the items, opens the first group and runs reset,
 * which works out a permission for rows from the document's security and decorations. A group
 * identifier together with a row tag names a row throughout: commandOf maps the pair to an action,
 * rowView finds its view and m_permissions stores its last permission. Opening a group, or running
 * a decoration command, resets the rows again.
 */
#include "MVToolsItemController.h"

#include "decoration/GXPDFBackgroundManager.h"
#include "decoration/GXPDFBatesNumberManager.h"
#include "document/GXPDFDocSecurity.h"
#include "decoration/GXPDFHeaderFooterManager.h"
#include "decoration/GXPDFWatermarkManager.h"
#include "controls/ImageNamed.h"
#include "Controls/ToolBox/MVChildItemView.h"
#include "Shell/Documents/MVDocument.h"
#include "DocumentView/MVDocumentViewController.h"
#include "localization/MVLocalization.h"
#include "Controls/ToolBox/MVOutlineView.h"
#include "Controls/ToolBox/MVRootItemView.h"

#include <QAction>

namespace {

// The tag is unique only within its group. It picks the action in commandOf, so a row's tag and
// the position of its action there must agree.
struct Row {
    qint64 tag;
    const char *title;
    const char *image;
    const char *alternate;
};

// The identifier is the untranslated key that commandOf and resetRows compare with; the localized
// form of the same text becomes the group's title.
struct Group {
    const char *identifier;
    QList<Row> rows;
};

const QList<Group> &groups()
{
    // Built once, on first use. The order of the groups gives their index in the outline, which
    // groupIndex and expandRootItemAtIndex rely on.
    static const QList<Group> table = {
        {"Pages",
         {{0, "Rotate Pages", "Tools_pages_rotate-page_normal", "Tools_pages_rotate-page_down"},
          {1, "Delete Pages", "Tools_pages_delete-page_normal", "Tools_pages_delete-page_down"},
          {2, "Extract Pages", "Tools_pages_extract_normal", "Tools_pages_extract_down"},
          {3, "Replace Pages", "Tools_pages_replace_normal", "Tools_pages_replace_down"},
          {4, "Crop Pages", "Tools_pages_crop_normal", "Tools_pages_crop_down"},
          {5, "Split Document", "Tools_pages_split-document_normal", "Tools_pages_split-document_down"},
          {6, "Insert from File", "Tools_pages_insert-from-file_normal", "Tools_pages_insert-from-file_down"},
          {7, "Insert Blank Page", "Tools_pages_insert-blank-page_normal", "Tools_pages_insert-blank-page_down"},
          {8, "Combine Files into PDF", "Tools_pages_combine-files-into-PDF_normal",
           "Tools_pages_combine-files-into-PDF_down"}}},
        {"Watermark",
         {{0, "Add...", "add_watermark_normal", "add_watermark_down"},
          {1, "Update...", "Tools_pages_update_normal", "Tools_pages_update_down"},
          {2, "Remove...", "Tools_pages_delete-page_normal", "Tools_pages_delete-page_down"},
          {3, "Batch Add...", "Tools_Create_PDF-from-File_normal", "Tools_Create_PDF-from-File_down"},
          {4, "Batch Remove...", "batch_remove_on", "batch_remove_down"}}},
        {"Background",
         {{0, "Add...", "Tools_Create_PDF-from-File_normal", "Tools_Create_PDF-from-File_down"},
          {1, "Update...", "Tools_pages_update_normal", "Tools_pages_update_down"},
          {2, "Remove...", "Tools_pages_delete-page_normal", "Tools_pages_delete-page_down"}}},
        {"Header & Footer",
         {{0, "Add...", "Tools_Create_PDF-from-File_normal", "Tools_Create_PDF-from-File_down"},
          {1, "Update...", "Tools_pages_update_normal", "Tools_pages_update_down"},
          {2, "Remove...", "Tools_pages_delete-page_normal", "Tools_pages_delete-page_down"}}},
        {"Bates Numbering",
         {{0, "Add...", "Tools_Create_PDF-from-File_normal", "Tools_Create_PDF-from-File_down"},
          {1, "Remove...", "Tools_pages_delete-page_normal", "Tools_pages_delete-page_down"}}},
        {"Protection",
         {{0, "Encrypt with Password", "Tools_encrypt_encrypt-with-password_normal",
           "Tools_encrypt_encrypt-with-password_down"},
          {1, "Remove Security", "Tools_encrypt_permission_normal", "Tools_encrypt_permission_down"},
          {2, "Permission Details", "Tools_encrypt_remove_normal", "Tools_encrypt_remove_down"},
          {3, "Batch Encrypt", "encrypting_on", "encrypting_down"}}},
    };
    return table;
}

// Tags repeat between groups, so the key joins both parts: "Pages" and 3 give "Pages/3".
QString key(const QString &group, qint64 tag)
{
    return group + QLatin1Char('/') + QString::number(tag);
}

} // namespace

MVToolsItemController::MVToolsItemController() : MVItemController(QStringLiteral("MVToolsItemController")) {}

void MVToolsItemController::awakeFromNib()
{
    outlineView()->setSelectionMode(QAbstractItemView::NoSelection);
    setMutexStatus(true);
    initItems();
    reloadData();
    // The Pages group starts open.
    expandRootItemAtIndex(0);
    reset();
}

// Works in two passes. The first makes all items and hands them to setRootItems; the second
// enables the row views, and has to come later because rowView searches the items that
// setRootItems installed.
void MVToolsItemController::initItems()
{
    QList<std::shared_ptr<MVToolBoxItem>> made;
    for (const Group &group : groups()) {
        QList<std::shared_ptr<MVToolBoxItem>> rows;
        for (const Row &row : group.rows)
            rows << createChildItemImageAlternateImageTag(getLocalizedString(QString::fromLatin1(row.title)),
                                                          cocoa::imageNamed(QString::fromLatin1(row.image)),
                                                          cocoa::imageNamed(QString::fromLatin1(row.alternate)),
                                                          row.tag);
        rows << createSeparateItem();
        made << createRootItemChildsIdentifier(getLocalizedString(QString::fromLatin1(group.identifier)), rows,
                                               QString::fromLatin1(group.identifier));
    }
    setRootItems(made);
    // A row waits for the document view to carry its command.
    MVDocumentViewController *controller = docViewController();
    // Looks at the command alone, without permissions. Rows that resetRows leaves alone, such as
    // Combine Files into PDF or the two batch watermark rows, keep the state given here.
    for (const Group &group : groups())
        for (const Row &row : group.rows)
            if (MVChildItemView *view = rowView(QString::fromLatin1(group.identifier), row.tag))
                view->setEnabled(controller
                                 && controller->respondsToAction(commandOf(QString::fromLatin1(group.identifier), row.tag).action));
    if (auto *row = qobject_cast<MVRootItemView *>(made.first()->view.data()))
        row->setSelected(true);
}

// Gives an empty action for an unknown group or a tag out of range, and kind -1 for commands that
// need no decoration kind. "Header & Footer" with tag 1 gives clickTaggedUpdateMenuItem: with kind
// 3.
MVToolsItemController::Command MVToolsItemController::commandOf(const QString &group, qint64 tag)
{
    if (group == QLatin1String("Pages")) {
        static const char *const actions[] = {"rotatePages:", "deletePages:", "extractPages:", "replacePages:",
                                              "cropPages:", "clickSplitDocumentButton:", "insertPagesFromFile:",
                                              "insertBlankPage:", "clickCombineFilesToPDFFileButton:"};
        return tag >= 0 && tag <= 8 ? Command{actions[tag]} : Command{};
    }
    if (group == QLatin1String("Protection")) {
        static const char *const actions[] = {"clickEncryptPassword:", "clickRemoveSecurity:",
                                              "clickPermissionDetails:", "clickBatchEncrypt:"};
        return tag >= 0 && tag <= 3 ? Command{actions[tag]} : Command{};
    }
    // The kind tells the decoration groups apart, since they share the same tagged actions. The
    // numbers are sent on as the sender's data, so they must match what the commands expect.
    const QHash<QString, int> kinds = {{QStringLiteral("Watermark"), 0}, {QStringLiteral("Background"), 2},
                                       {QStringLiteral("Header & Footer"), 3},
                                       {QStringLiteral("Bates Numbering"), 4}};
    if (!kinds.contains(group))
        return {};
    const int kind = kinds.value(group);
    if (kind == 0) {
        static const char *const actions[] = {"clickTaggedAddMenuItem:", "clickTaggedUpdateMenuItem:",
                                              "clickTaggedRemoveMenuItem:", "clickTaggedBatchAddMenuItem:",
                                              "clickTaggedBatchRemoveMenuItem:"};
        return tag >= 0 && tag <= 4 ? Command{actions[tag], kind} : Command{};
    }
    // This group has no Update row, so its tag 1 means Remove, where the other decoration groups
    // use tag 2.
    if (kind == 4) {
        if (tag == 0)
            return {"clickTaggedAddMenuItem:", kind};
        return tag == 1 ? Command{"clickTaggedRemoveMenuItem:", kind} : Command{};
    }
    static const char *const actions[] = {"clickTaggedAddMenuItem:", "clickTaggedUpdateMenuItem:",
                                          "clickTaggedRemoveMenuItem:"};
    return tag >= 0 && tag <= 2 ? Command{actions[tag], kind} : Command{};
}

// Finds the row and its group from the clicked view, and sends the command only if the document
// view responds to it. The sender lives on the stack and is gone when performAction returns.
// Afterwards a decoration group calls outlineViewShouldExpandItem for the reset it does, dropping
// the result; asking for tag 0 is enough, as the rows of one group share a kind.
void MVToolsItemController::clickChildItem(MVChildItemView *view)
{
    MVToolBoxItem *row = itemWithViewItem(view, items().get());
    MVToolBoxItem *group = rootItemWithViewItem(view, items().get());
    if (!row || !group)
        return;
    const QString identifier = group->identifier;
    const Command command = commandOf(identifier, row->tag.value_or(0));
    MVDocumentViewController *controller = docViewController();
    if (!command.action.isEmpty() && controller && controller->respondsToAction(command.action)) {
        // The command reads the decoration kind from its sender.
        QAction sender;
        sender.setData(command.kind);
        controller->performAction(command.action, &sender);
    }
    // The decoration groups read the document again after their command.
    if (commandOf(identifier, 0).kind >= 0)
        outlineViewShouldExpandItem(outlineView(), indexOfItem(group));
}

int MVToolsItemController::groupIndex(const QString &group) const
{
    const auto &all = groups();
    for (int i = 0; i < all.size(); ++i)
        if (group == QLatin1String(all[i].identifier))
            return i;
    return -1;
}

MVChildItemView *MVToolsItemController::rowView(const QString &group, qint64 tag) const
{
    const int index = groupIndex(group);
    // Covers an unknown group as well as a call made before initItems has set the root items.
    if (index < 0 || !items()->children || index >= items()->children->size())
        return nullptr;
    const auto rows = items()->children->at(index)->children.value_or(QList<std::shared_ptr<MVToolBoxItem>>());
    // Items without a tag are passed over, so they can't be taken for row 0.
    for (const auto &row : rows)
        if (row->tag && *row->tag == tag)
            return qobject_cast<MVChildItemView *>(row->view.data());
    return nullptr;
}

std::optional<bool> MVToolsItemController::permissionOf(const QString &group, qint64 tag) const
{
    const auto found = m_permissions.constFind(key(group, tag));
    return found == m_permissions.cend() ? std::nullopt : std::optional<bool>(*found);
}

// Stores the permission by itself, then enables the view only if the command is carried too. With
// permission given but no such command, permissionOf answers true while the row stays off.
void MVToolsItemController::setRowEnabled(const QString &group, qint64 tag, bool permitted)
{
    m_permissions.insert(key(group, tag), permitted);
    MVChildItemView *view = rowView(group, tag);
    const Command command = commandOf(group, tag);
    MVDocumentViewController *controller = docViewController();
    // A row whose command the document view does not carry yet stays off.
    const bool carried = controller && controller->respondsToAction(command.action);
    if (view)
        view->setEnabled(permitted && carried);
}

void MVToolsItemController::reset() { resetRows(QString()); }

// Works from the document's security object. Remove Security is set first because it has an answer
// even without one: it is off. The other rows then keep their last state.
void MVToolsItemController::resetRows(const QString &opening)
{
    MVDocumentViewController *controller = docViewController();
    auto document = controller ? controller->document() : nullptr;
    auto security = document ? document->docSecurity() : nullptr;
    setRowEnabled(QStringLiteral("Protection"), 1,
                  security && (security->hasOwnerPassword() || security->hasUserPassword()));
    if (!security)
        return;
    const bool change = security->canChangeDoc();
    // Rotate and Delete follow the assemble right and Extract has a right of its own, while tags 3
    // to 7 follow the right to change the document.
    setRowEnabled(QStringLiteral("Pages"), 0, security->canAssemble());
    setRowEnabled(QStringLiteral("Pages"), 1, security->canAssemble());
    setRowEnabled(QStringLiteral("Pages"), 2, security->canExtractPage());
    for (qint64 tag = 3; tag <= 7; ++tag)
        setRowEnabled(QStringLiteral("Pages"), tag, change);
    // Counting decorations reads every page of the document. A closed
    // group's rows are out of sight and it resets as it opens: only an open
    // group counts.
    const auto open = [&](const char *group) {
        // The group about to open is matched by name, since the outline may not report it as
        // expanded yet.
        const QString name = QString::fromLatin1(group);
        return name == opening || isRootItemExpandedAtIndex(groupIndex(name));
    };
    const auto count = [](const auto &manager) -> long { return manager ? manager->count() : 0; };
    const struct {
        const char *group;
        long count;
        // False for a group without a tag 2 row: its tag 1 is then Remove.
        bool updates;
    } decorations[] = {
        {"Watermark", open("Watermark") ? count(document->watermarkManager()) : 0, true},
        {"Background", open("Background") ? count(document->backgroundManager()) : 0, true},
        {"Header & Footer", open("Header & Footer") ? count(document->headerFooterManager()) : 0, true},
        {"Bates Numbering", open("Bates Numbering") ? count(document->batesNumberManager()) : 0, false},
    };
    // Add needs just the right to change; tags 1 and 2 also need an existing decoration. With that
    // right and a count of 0, Add is on and the others are off. A closed group has count 0 here,
    // so permissionOf answers false for those rows until it opens.
    for (const auto &d : decorations) {
        const QString group = QString::fromLatin1(d.group);
        setRowEnabled(group, 0, change);
        setRowEnabled(group, 1, change && d.count > 0);
        if (d.updates)
            setRowEnabled(group, 2, change && d.count > 0);
    }
}

// Group rows, and items without a view, are 25 high and command rows 40; whatever is left, such as
// a separator, gets 10.
int MVToolsItemController::outlineViewHeightOfRowByItem(MVToolBoxItem *item) const
{
    if (!item || !item->view || qobject_cast<MVRootItemView *>(item->view.data()))
        return 25;
    if (qobject_cast<MVChildItemView *>(item->view.data()))
        return 40;
    return 10;
}

// Runs before the group opens, so its identifier is passed on to have its decorations counted now.
// An index without an item gives an empty name, which matches no group.
bool MVToolsItemController::outlineViewShouldExpandItem(MVOutlineView *, const QModelIndex &index)
{
    const MVToolBoxItem *item = itemOfIndex(index);
    resetRows(item ? item->identifier : QString());
    return true;
}

#include "moc_MVToolsItemController.cpp"
