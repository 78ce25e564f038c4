/*
 * Builds the action page of a form field and keeps a tree of nodes in step with the actions stored
 * in the field. Level 1 nodes are triggers, level 2 their actions and level 3 an action's detail
 * text; the tree model keeps no copy and reads these nodes directly. Add and Edit pass through one
 * switch on the action kind to a dialog method, which changes the field before the tree. Node
 * changes run inside a model reset, which drops the selection, so the tree is then expanded and a
 * row selected again. Tree positions double as indexes into the field's action lists.
 */
#include "MVAcionsViewController.h"

#include "FieldProperties/Dialogs/MVFieldSelectionWindowController.h"
#include "FieldProperties/Dialogs/MVFieldShowWindowController.h"
#include "FieldProperties/Dialogs/MVFormCreateGotoPageWindowController.h"
#include "FieldProperties/Dialogs/MVFormEditorURLWindowController.h"
#include "FieldProperties/Dialogs/MVFormSubmitFormDataWindowController.h"
#include "FieldProperties/Dialogs/MVJavaScriptWindowController.h"
#include "FieldProperties/Window/MVFormPageHeights.h"
#include "action/GXPDFAction.h"
#include "attachment/GXPDFFileSpecification.h"
#include "document/GXPDFDocument.h"
#include "form/GXPDFPageField.h"

#include "defaults/UserDefaults.h"
#include "localization/MVLocalization.h"
#include "panels/FilePanel.h"
#include "shared/MVSharedKeys.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

const QString kActionLogText = QStringLiteral("Modify Form Action Property");

// The panel's one file type, shown by its title.
class ActionOpenPanel : public cocoa::FilePanel {
public:
    explicit ActionOpenPanel(const QString &filter) : m_filter(filter) {}

protected:
    void prepareDialog(QFileDialog &dialog) override
    {
        // Hides the pattern part of the filter from the user; the dialog still filters by it.
        dialog.setOption(QFileDialog::HideNameFilterDetails);
        dialog.setNameFilters({m_filter});
    }

private:
    QString m_filter;
};

// Gives the kind number alone, so log entries carry no link, path or script text.
QString actionDescription(const GXPDFAction &action)
{
    return QStringLiteral("<GXPDFAction: kind %1>").arg(action.kind());
}

} // namespace

// Sets the parent as well as adding to the list, since indexOf and parent in the model walk
// upwards through it. Returning the child lets callers chain setLevel and the like onto a new
// node.
BookmarkItem *BookmarkItem::appendChild(BookmarkItem *child)
{
    child->setParent(this);
    m_children.append(child);
    return child;
}

// The tree's rows straight from the page's nodes; titles only, not editable.
class MVActionsTreeModel : public QAbstractItemModel {
public:
    // The page is also the QObject parent, so it deletes the model. The model reaches the nodes
    // through the page's rootItem() at the time of each call, which is why the root can be
    // replaced during a reset without telling the model.
    explicit MVActionsTreeModel(MVAcionsViewController *page) : QAbstractItemModel(page), m_page(page) {}

    BookmarkItem *itemOf(const QModelIndex &index) const
    {
        // An invalid index stands for the hidden root, as Qt passes one when it asks for top-level
        // rows. A valid index carries the raw node pointer, so it must not be used after its node
        // is deleted.
        return index.isValid() ? static_cast<BookmarkItem *>(index.internalPointer()) : m_page->rootItem();
    }
    QModelIndex indexOf(BookmarkItem *item) const
    {
        // The root has no index of its own. A null item, the root and a node without a parent all
        // give an invalid index, which selectRowOfItem takes as a request to clear the selection.
        if (!item || item == m_page->rootItem() || !item->parent())
            return {};
        return createIndex(int(item->indexInParent()), 0, item);
    }
    QModelIndex index(int row, int column, const QModelIndex &parent) const override
    {
        BookmarkItem *p = itemOf(parent);
        BookmarkItem *child = p ? p->childAtIndex(row) : nullptr;
        return child && column == 0 ? createIndex(row, 0, child) : QModelIndex();
    }
    QModelIndex parent(const QModelIndex &child) const override
    {
        // For an action row this gives its trigger's index; for a trigger row the parent is the
        // root, so indexOf returns an invalid index and Qt treats the row as top level.
        BookmarkItem *item = child.isValid() ? itemOf(child) : nullptr;
        return item ? indexOf(item->parent()) : QModelIndex();
    }
    int rowCount(const QModelIndex &parent) const override
    {
        BookmarkItem *p = itemOf(parent);
        return p ? int(p->numberOfChildren()) : 0;
    }
    int columnCount(const QModelIndex &) const override { return 1; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
            return {};
        // The title serves as the tooltip too, so a long path or link can be read in a narrow
        // column.
        return itemOf(index)->title();
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }
    // Changes of the nodes happen inside a reset.
    template <class F> void resetWith(F change)
    {
        // A full reset is used instead of row-by-row insert and remove signals, so the change may
        // rebuild or delete nodes freely. The view drops its indexes, selection and expanded
        // state; callers that need them must restore them afterwards. A return inside the change
        // still reaches endResetModel.
        beginResetModel();
        change();
        endResetModel();
    }

private:
    MVAcionsViewController *m_page;
};

MVAcionsViewController::MVAcionsViewController() = default;

MVAcionsViewController::~MVAcionsViewController() = default;

// Sets the order of both the trigger combo box and the groups built from the field. A slot left
// out of this list can neither be chosen nor shown when the tree is rebuilt.
const QList<qint64> &MVAcionsViewController::triggerOrder()
{
    static const QList<qint64> order{SlotMouseUp, SlotMouseDown, SlotMouseEnter, SlotMouseExit, SlotOnFocus, SlotOnBlur};
    return order;
}

// These texts are more than labels: addActionsList finds an existing trigger group by comparing
// titles. Two slots that gave the same text, in any language, would have their actions merged into
// one group.
QString MVAcionsViewController::stringWithTriggerType(qint64 slot)
{
    switch (slot) {
    case SlotMouseUp: return getLocalizedString(QStringLiteral("Mouse Up"));
    case SlotMouseDown: return getLocalizedString(QStringLiteral("Mouse Down"));
    case SlotMouseEnter: return getLocalizedString(QStringLiteral("Mouse Enter"));
    case SlotMouseExit: return getLocalizedString(QStringLiteral("Mouse Exit"));
    case SlotOnFocus: return getLocalizedString(QStringLiteral("On Focus"));
    case SlotOnBlur: return getLocalizedString(QStringLiteral("On Blus"));
    default: return QStringLiteral("");
    }
}

// An empty result also means that the kind has no dialog, and setOutlineViewActionsBtnEnable then
// turns Edit off. A kind given a text here becomes editable, so it needs a case in
// setActionsTypeIsEdit as well, and an entry in the combo box list if it is to be added by hand.
QString MVAcionsViewController::stringWithActionType(qint64 kind)
{
    switch (kind) {
    case 0: return getLocalizedString(QStringLiteral("Go to a page view"));
    case 7: return getLocalizedString(QStringLiteral("Import form data"));
    case 1: return getLocalizedString(QStringLiteral("Open a file"));
    case 2: return getLocalizedString(QStringLiteral("Open a web link"));
    case 5: return getLocalizedString(QStringLiteral("Submit a form"));
    case 6: return getLocalizedString(QStringLiteral("Reset a form"));
    case 8: return getLocalizedString(QStringLiteral("Run a JavaScript"));
    case 3: return getLocalizedString(QStringLiteral("Show/Hide a field"));
    default: return QStringLiteral("");
    }
}

QWidget *MVAcionsViewController::viewFromNib(const QString &nibName)
{
    QWidget *page = emptyPage(nibName, mvformpages::kActionsViewHeight);
    auto *outer = new QVBoxLayout(page);
    outer->setContentsMargins(16, 12, 16, 10);

    m_boxAddAction = new QGroupBox(getLocalizedString(QStringLiteral("Add an Action")), page);
    auto *add = new QGridLayout(m_boxAddAction);
    m_txtLabSelectTrigger = new QLabel(getLocalizedString(QStringLiteral("Select Trigger:")), m_boxAddAction);
    m_popbtnSelectTriggerType = new QComboBox(m_boxAddAction);
    for (qint64 slot : triggerOrder())
        m_popbtnSelectTriggerType->addItem(stringWithTriggerType(slot), slot);
    m_txtLabSelectAction = new QLabel(getLocalizedString(QStringLiteral("Select Action:")), m_boxAddAction);
    m_popbtnSelectActionType = new QComboBox(m_boxAddAction);
    for (qint64 kind : {0, 7, 1, 2, 5, 6, 8, 3})
        m_popbtnSelectActionType->addItem(stringWithActionType(kind), kind);
    m_btnAdd = new QPushButton(getLocalizedString(QStringLiteral("Add")), m_boxAddAction);
    add->addWidget(m_txtLabSelectTrigger, 0, 0, Qt::AlignRight);
    add->addWidget(m_popbtnSelectTriggerType, 0, 1);
    add->addWidget(m_txtLabSelectAction, 1, 0, Qt::AlignRight);
    add->addWidget(m_popbtnSelectActionType, 1, 1);
    add->addWidget(m_btnAdd, 1, 2);
    add->setColumnStretch(1, 1);
    outer->addWidget(m_boxAddAction);

    m_boxActions = new QGroupBox(getLocalizedString(QStringLiteral("Actions")), page);
    auto *actions = new QVBoxLayout(m_boxActions);
    m_outlineViewActions = new QTreeView(m_boxActions);
    m_outlineViewActions->setHeaderHidden(true);
    m_outlineViewActions->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_outlineViewActions->setSelectionMode(QAbstractItemView::SingleSelection);
    // The root node is created before the model is attached, because the view starts to query rows
    // from setModel on and the model answers from m_rootItem.
    m_model = new MVActionsTreeModel(this);
    m_rootItem = std::make_unique<BookmarkItem>(QStringLiteral("root"), nullptr);
    m_outlineViewActions->setModel(m_model);
    actions->addWidget(m_outlineViewActions, 1);
    auto *buttons = new QHBoxLayout;
    m_btnUp = new QPushButton(getLocalizedString(QStringLiteral("Up")), m_boxActions);
    m_btnDown = new QPushButton(getLocalizedString(QStringLiteral("Down")), m_boxActions);
    m_btnEdit = new QPushButton(getLocalizedString(QStringLiteral("Edit")), m_boxActions);
    m_btnDelete = new QPushButton(getLocalizedString(QStringLiteral("Delete")), m_boxActions);
    for (QPushButton *b : {m_btnUp, m_btnDown, m_btnEdit, m_btnDelete})
        buttons->addWidget(b);
    buttons->addStretch();
    actions->addLayout(buttons);
    outer->addWidget(m_boxActions, 1);

    // Starts on Mouse Up and, with kind 2, on the web link action.
    selectTrigger(SlotMouseUp);
    selectActionKind(2);
    m_isfreshActionList = true;

    connect(m_btnAdd, &QPushButton::clicked, this, [this] { clickAddBtn(); });
    connect(m_btnEdit, &QPushButton::clicked, this, [this] { clickEditBtn(); });
    connect(m_btnDelete, &QPushButton::clicked, this, [this] { clickDeleteBtn(); });
    connect(m_btnUp, &QPushButton::clicked, this, [this] { clickUpBtn(); });
    connect(m_btnDown, &QPushButton::clicked, this, [this] { clickDownBtn(); });
    // Connected after setModel because that call gives the view a new selection model; a
    // connection made earlier would hang on the old one.
    connect(m_outlineViewActions->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { setOutlineViewActionsBtnEnable(); });
    connect(m_outlineViewActions, &QTreeView::doubleClicked, this, [this] {
        // A double click follows the state of the Edit button, so trigger rows, detail rows and
        // kinds without a dialog do not react to it.
        if (m_btnEdit->isEnabled())
            clickEditBtn();
    });

    // The dialogs are created once with the page and reused, so each click method passes in the
    // current action or an empty value before it reads a result.
    m_createGotoPage = std::make_unique<MVFormCreateGotoPageWindowController>();
    m_editorURLWindow = std::make_unique<MVFormEditorURLWindowController>();
    m_submitFormDataWindow = std::make_unique<MVFormSubmitFormDataWindowController>();
    m_fieldSelectedWindow = std::make_unique<MVFieldSelectionWindowController>();
    m_fieldShowWindow = std::make_unique<MVFieldShowWindowController>();
    m_javaScriptWindow = std::make_unique<MVJavaScriptWindowController>();
    setOutlineViewActionsBtnEnable();
    return page;
}

void MVAcionsViewController::selectTrigger(qint64 slot)
{
    view();
    // The combo box item is found by the slot stored as its data, not by position or text. A slot
    // that is not listed gives -1, which leaves the combo box without a selection.
    m_popbtnSelectTriggerType->setCurrentIndex(m_popbtnSelectTriggerType->findData(slot));
}

void MVAcionsViewController::selectActionKind(qint64 kind)
{
    view();
    m_popbtnSelectActionType->setCurrentIndex(m_popbtnSelectActionType->findData(kind));
}

// Text of the level 3 row. The page number is shown as pageNum() returns it, with nothing added.
// Kinds without a detail give a null string, and the kinds handled here must match those for which
// appendActionNode creates a detail row.
QString MVAcionsViewController::detailTitle(const GXPDFAction &action)
{
    switch (action.kind()) {
    case 0: return getLocalizedString(QStringLiteral("Page: %d")).replace(QStringLiteral("%d"), QString::number(action.pageNum()));
    case 1: return getLocalizedString(QStringLiteral("File: %@")).replace(QStringLiteral("%@"), action.fileName());
    case 2: return action.uri();
    default: return QString();
    }
}

// Adds the action under its trigger and, for a page, file or link, one detail row below it. The
// node shares the action object with the caller, so a later edit through selectedFormActionItem
// changes the same object that the node holds.
void MVAcionsViewController::appendActionNode(BookmarkItem *trigger, const std::shared_ptr<GXPDFAction> &action)
{
    auto *node = trigger->appendChild(new BookmarkItem(stringWithActionType(action->kind()), trigger));
    node->setLevel(2);
    node->setAction(action);
    const uint32_t kind = action->kind();
    // Kinds 0, 1 and 2 are those with a text in detailTitle; a further kind here without a case
    // there would show an empty row.
    if (kind == 0 || kind == 1 || kind == 2)
        node->appendChild(new BookmarkItem(detailTitle(*action), node))->setLevel(3);
}

void MVAcionsViewController::setActionsViewData()
{
    // The flag is false while an add or edit is under way. A rebuild at that moment would replace
    // the nodes and lose the selection that the edit still has to write back to.
    if (m_isfreshActionList)
        freshActionsListTableView();
}

// Rebuilds the tree from the field. The old root is dropped, so node pointers obtained earlier
// must not be used afterwards. Without a field the tree stays empty; with one, the first trigger
// is selected.
void MVAcionsViewController::freshActionsListTableView()
{
    view();
    m_model->resetWith([this] {
        m_rootItem = std::make_unique<BookmarkItem>(QStringLiteral("root"), nullptr);
        // Leaves the change but not the reset: resetWith still ends it, and the view shows an
        // empty tree.
        if (!m_pdfPageField)
            return;
        for (qint64 slot : triggerOrder()) {
            const auto actions = m_pdfPageField->actions(slot);
            // A trigger without actions gets no row. deleteActionsItem keeps to the same rule by
            // removing a trigger along with its last action.
            if (!actions || actions->isEmpty())
                continue;
            auto *trigger = m_rootItem->appendChild(new BookmarkItem(stringWithTriggerType(slot), m_rootItem.get()));
            trigger->setLevel(1);
            // Kept on the node because later edits, moves and deletions read the slot from here,
            // not from the combo box, which may show another trigger by then.
            trigger->setSlot(slot);
            for (const auto &action : *actions)
                if (action)
                    appendActionNode(trigger, action);
        }
    });
    expandAll();
    selectRowOfItem(m_rootItem->childAtIndex(0));
    setOutlineViewActionsBtnEnable();
}

void MVAcionsViewController::expandAll() { m_outlineViewActions->expandAll(); }

void MVAcionsViewController::reloadTree()
{
    // An empty change is enough to make the view read all nodes again. The selection is lost and
    // is not restored here.
    m_model->resetWith([] {});
    expandAll();
}

// Selects the node's row, or clears the selection for null or the root. Takes a node, not an
// index, because nodes outlive a reset while indexes do not.
void MVAcionsViewController::selectRowOfItem(BookmarkItem *item)
{
    view();
    const QModelIndex index = m_model->indexOf(item);
    if (!index.isValid()) {
        m_outlineViewActions->selectionModel()->clearSelection();
        // Clearing the selection leaves the current index in place, so that is cleared separately;
        // NoUpdate keeps this second step from touching the selection.
        m_outlineViewActions->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    } else {
        m_outlineViewActions->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        m_outlineViewActions->scrollTo(index);
    }
    // Called directly because a selection dropped by a model reset sends no selectionChanged, and
    // the buttons would otherwise keep the state of the former row.
    setOutlineViewActionsBtnEnable();
}

BookmarkItem *MVAcionsViewController::selectedItem() const
{
    // Covers calls made before the page's widgets are built.
    if (!m_outlineViewActions)
        return nullptr;
    const QModelIndexList rows = m_outlineViewActions->selectionModel()->selectedIndexes();
    return rows.isEmpty() ? nullptr : m_model->itemOf(rows.first());
}

std::shared_ptr<GXPDFAction> MVAcionsViewController::selectedFormActionItem() const
{
    BookmarkItem *item = selectedItem();
    // Trigger and detail rows give null, so Edit works from the action row itself, not from the
    // detail below it.
    return item && item->level() == 2 ? item->action() : nullptr;
}

// Derives the four buttons from the selected row. A trigger can only be deleted, an action can
// also be moved and perhaps edited, and a detail row or no selection turns all four off. A
// disabled tree counts as no selection.
void MVAcionsViewController::setOutlineViewActionsBtnEnable()
{
    // The last two buttons may not exist yet when this is first reached, but m_btnUp is created
    // before them within one uninterrupted block, so it stands for the set.
    if (!m_btnUp)
        return;
    BookmarkItem *item = m_outlineViewActions->isEnabled() ? selectedItem() : nullptr;
    bool up = false, down = false, edit = false, remove = false;
    if (item && item->level() == 1) {
        remove = true;
    } else if (item && item->level() == 2) {
        // Position within the trigger decides the moves: with three actions, the first (i = 0) can
        // go down only, the second both ways and the third (i = 2) up only, since 2 + 1 is not
        // below 3. A single action cannot move.
        const qsizetype i = item->indexInParent(), n = item->parent()->numberOfChildren();
        up = i > 0;
        down = i + 1 < n;
        // Kinds without a dialog (named actions) cannot be edited.
        edit = !stringWithActionType(item->action()->kind()).isEmpty();
        remove = true;
    }
    m_btnUp->setEnabled(up);
    m_btnDown->setEnabled(down);
    m_btnEdit->setEnabled(edit);
    m_btnDelete->setEnabled(remove);
}

void MVAcionsViewController::setActionsViewEnable(bool enable)
{
    view();
    setTextFieldEnableIsEnable(m_txtLabSelectTrigger, enable);
    setTextFieldEnableIsEnable(m_txtLabSelectAction, enable);
    for (QWidget *w : std::initializer_list<QWidget *>{m_popbtnSelectTriggerType, m_popbtnSelectActionType, m_btnAdd,
                                                       m_outlineViewActions, m_btnUp, m_btnDown, m_btnEdit,
                                                       m_btnDelete})
        w->setEnabled(enable);
    // The loop above has just enabled all four tree buttons whatever is selected, so their state
    // must be worked out again. When disabling, the blanket setting is already right.
    if (enable)
        setOutlineViewActionsBtnEnable();
}

// Common entry for Add and Edit. The kind picks the dialog method; with isEdit the method works on
// the selected action, otherwise it creates one for the trigger in the combo box. An unlisted kind
// does nothing.
void MVAcionsViewController::setActionsTypeIsEdit(qint64 kind, bool isEdit)
{
    // Holds off setActionsViewData until the dialog method has returned. The click methods leave
    // early in many places, which is why the flag is set and restored here and not in them.
    m_isfreshActionList = false;
    switch (kind) {
    case 0: clickGotoPageView(isEdit); break;
    case 7: clickImportData(isEdit); break;
    case 1: clickOpenFile(isEdit); break;
    case 2: clickOpenlink(isEdit); break;
    case 5: clickSubmitForm(isEdit); break;
    case 6: clickResetForm(isEdit); break;
    case 8: clickRunJavaScript(isEdit); break;
    case 3: clickShowField(isEdit); break;
    default: break;
    }
    m_isfreshActionList = true;
}

void MVAcionsViewController::clickAddBtn()
{
    if (!m_pdfPageField)
        return;
    setActionsTypeIsEdit(m_popbtnSelectActionType->currentData().toLongLong(), false);
}

void MVAcionsViewController::clickEditBtn()
{
    const auto action = selectedFormActionItem();
    if (!action)
        return;
    // The kind comes from the selected action, not from the action combo box, which applies to Add
    // alone.
    setActionsTypeIsEdit(action->kind(), true);
}

// May give null, so each caller checks the result before it fills the action in.
std::shared_ptr<GXPDFAction> MVAcionsViewController::newAction(qint64 kind) const
{
    return GXPDFAction::pdfObjectKind(pdfDocument(), long(kind));
}

// Stores a finished action in the field, then shows it. The action must be filled in beforehand,
// because the detail row is built from its values here.
void MVAcionsViewController::addActionsList(const std::shared_ptr<GXPDFAction> &action)
{
    const qint64 slot = m_popbtnSelectTriggerType->currentData().toLongLong();
    // The field comes first: if it refuses the action, the tree is left as it was and nothing is
    // logged.
    if (!m_pdfPageField->addActionKind(action, slot))
        return;
    const QString title = stringWithTriggerType(slot);
    BookmarkItem *trigger = nullptr;
    m_model->resetWith([&] {
        for (BookmarkItem *t : m_rootItem->getChildren())
            if (t->title() == title)
                trigger = t;
        if (!trigger) {
            // A trigger that had no actions gets its group at the end of the tree. If On Focus is
            // shown and a Mouse Down action is added, Mouse Down stands below it until the next
            // rebuild restores triggerOrder.
            trigger = m_rootItem->appendChild(new BookmarkItem(title, m_rootItem.get()));
            trigger->setLevel(1);
            trigger->setSlot(slot);
        }
        appendActionNode(trigger, action);
    });
    expandAll();
    // Selects the trigger group, not the new action, so after an Add the Delete button refers to
    // the whole group.
    selectRowOfItem(trigger);
    logInfo(kActionLogText, {actionDescription(*action)});
}

// Hands the changed action to the field under its trigger's slot. It finds the action through the
// selection, so the edited row must still be selected; a model reset between the edit and this
// call would make it return without writing.
void MVAcionsViewController::writeBackSelected()
{
    BookmarkItem *item = selectedItem();
    if (!item || item->level() != 2)
        return;
    m_pdfPageField->modifyActionKind(item->action(), item->parent()->slot());
}

// Refreshes the tree after an edit; the field is written separately by writeBackSelected. The node
// itself is kept and only its texts change, so the same pointer can be selected again after the
// reset.
void MVAcionsViewController::editorActionsList(const std::shared_ptr<GXPDFAction> &action)
{
    BookmarkItem *item = selectedItem();
    if (!item || item->level() != 2)
        return;
    m_model->resetWith([&] {
        item->setAction(action);
        // Present for page, file and link actions only; the other kinds show nothing that depends
        // on their values.
        if (BookmarkItem *detail = item->childAtIndex(0)) {
            detail->setTitle(detailTitle(*action));
            detail->setLevel(3);
        }
    });
    expandAll();
    selectRowOfItem(item);
    logInfo(kActionLogText, {actionDescription(*action)});
}

void MVAcionsViewController::clickGotoPageView(bool isEdit)
{
    const auto current = isEdit ? selectedFormActionItem() : nullptr;
    if (m_createGotoPage->showCreateGotoPageWithActions(m_pdfPageField, current) != 1)
        return;
    const qint64 page = m_createGotoPage->gotoPageNumber();
    if (!isEdit) {
        auto action = newAction(nsVellum::IPDFAction::KindGoTo);
        if (!action)
            return;
        action->setPageNum(page);
        addActionsList(action);
    } else if (current && page != current->pageNum()) {
        current->setPageNum(page);
        writeBackSelected();
        editorActionsList(current);
    }
}

// Empty when there is no document or it has no file path; launchFileName then keeps full paths and
// launchStartFolder cannot resolve relative ones.
QString MVAcionsViewController::documentFolder() const
{
    GXPDFDocument *document = pdfDocument();
    const QString path = document ? document->filePath() : QString();
    return path.isEmpty() ? QString() : QFileInfo(path).absolutePath();
}

namespace {
// A remembered folder may have been moved or deleted since, so it is checked before each use. An
// empty text also leads to the home folder.
QString existingFolderOrHome(const QString &folder)
{
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QDir::homePath();
}
} // namespace

void MVAcionsViewController::clickImportData(bool isEdit)
{
    const auto current = isEdit ? selectedFormActionItem() : nullptr;
    const auto imported = current ? current->importFile() : nullptr;
    auto &defaults = cocoa::UserDefaults::standardUserDefaults();
    ActionOpenPanel panel(getLocalizedString(QStringLiteral("Acrobat FDF File (*.fdf)")));
    panel.setCanChooseFiles(true);
    panel.setCanChooseDirectories(false);
    panel.setAllowsMultipleSelection(false);
    panel.setResolvesAliases(false);
    panel.setAllowedFileTypes({QStringLiteral("fdf")});
    // An edit opens in the folder of the file already set; an add, or an edit of an action without
    // a file, opens in the folder used last.
    const QString start = imported ? QFileInfo(imported->macFileName()).absolutePath() : defaults.stringForKey(kFormImportDataPath);
    panel.setDirectory(existingFolderOrHome(start));
    if (panel.runModal() != cocoa::FilePanel::OK || panel.path().isEmpty())
        return;
    const QString path = panel.path();
    // Remembered as soon as a file is picked, even if the action then turns out unchanged or
    // cannot be created.
    defaults.setObjectForKey(QFileInfo(path).absolutePath(), kFormImportDataPath);
    if (!isEdit) {
        auto action = newAction(nsVellum::IPDFAction::KindImportData);
        auto file = GXPDFFileSpecification::pdfObject(pdfDocument());
        if (!action || !file)
            return;
        file->setMacFileName(path);
        action->setImportFile(file);
        addActionsList(action);
    } else if (current && (!imported || imported->macFileName() != path)) {
        // Reuses the action's own file object when it has one and creates one only if it is
        // missing.
        auto file = imported ? imported : GXPDFFileSpecification::pdfObject(pdfDocument());
        if (!file)
            return;
        file->setMacFileName(path);
        current->setImportFile(file);
        writeBackSelected();
        editorActionsList(current);
    }
}

// Gives a path relative to the document's folder for a file in a subfolder of it, and the full
// path otherwise. With the document in /a/b, /a/b/c/x.pdf becomes c/x.pdf, while /a/y.pdf stays
// whole. launchStartFolder reads both forms back.
QString MVAcionsViewController::launchFileName(const QString &path, const QString &documentFolder)
{
    const QString folder = QFileInfo(path).absolutePath();
    const QStringList f = QDir::cleanPath(folder).split(u'/', Qt::SkipEmptyParts);
    const QStringList d = QDir::cleanPath(documentFolder).split(u'/', Qt::SkipEmptyParts);
    // Compares whole folder names, so /a/bc is not taken to lie inside /a/b. The size test asks
    // for at least one folder more than the document's: /a/b/x.pdf beside the document has equal
    // sizes and keeps its full path.
    if (!documentFolder.isEmpty() && f.size() > d.size() && f.mid(0, d.size()) == d)
        return QStringList(f.mid(d.size())).join(u'/') + u'/' + QFileInfo(path).fileName();
    return path;
}

QString MVAcionsViewController::launchStartFolder(const QString &fileName, const QString &documentFolder)
{
    const qsizetype slash = fileName.lastIndexOf(u'/');
    const QString part = slash < 0 ? QString() : fileName.left(slash);
    // For a file directly under the root, such as /x.pdf, the part before the slash is empty, so
    // the root has to be named explicitly.
    if (fileName.startsWith(u'/'))
        return part.isEmpty() ? QStringLiteral("/") : part;
    if (documentFolder.isEmpty())
        return QString();
    return part.isEmpty() ? documentFolder : documentFolder + u'/' + part;
}

void MVAcionsViewController::clickOpenFile(bool isEdit)
{
    const auto current = isEdit ? selectedFormActionItem() : nullptr;
    auto &defaults = cocoa::UserDefaults::standardUserDefaults();
    // Every type; the pattern hides behind the title.
    ActionOpenPanel panel(getLocalizedString(QStringLiteral("All File (*.*)")) + QStringLiteral(" (*)"));
    panel.setCanChooseFiles(true);
    panel.setCanChooseDirectories(false);
    panel.setAllowsMultipleSelection(false);
    panel.setResolvesAliases(false);
    const QString start = current ? launchStartFolder(current->fileName(), documentFolder())
                                  : defaults.stringForKey(kFormAddFilePath);
    panel.setDirectory(existingFolderOrHome(start));
    if (panel.runModal() != cocoa::FilePanel::OK || panel.path().isEmpty())
        return;
    const QString path = panel.path();
    defaults.setObjectForKey(QFileInfo(path).absolutePath(), kFormAddFilePath);
    // Shortened before the comparison below, so that picking the same file again yields the stored
    // form and counts as no change.
    const QString name = launchFileName(path, documentFolder());
    if (!isEdit) {
        auto action = newAction(nsVellum::IPDFAction::KindLaunch);
        if (!action)
            return;
        action->setFileName(name);
        addActionsList(action);
    } else if (current && name != current->fileName()) {
        current->setFileName(name);
        writeBackSelected();
        editorActionsList(current);
    }
}

void MVAcionsViewController::clickOpenlink(bool isEdit)
{
    const auto current = isEdit ? selectedFormActionItem() : nullptr;
    if (!m_editorURLWindow->showEditorURLWindowWithURL(current ? current->uri() : QStringLiteral("")))
        return;
    const QString url = m_editorURLWindow->editorURLValue();
    // An empty link is ignored for Add and Edit alike, so an edit cannot blank an existing link.
    if (url.isEmpty())
        return;
    if (!isEdit) {
        auto action = newAction(nsVellum::IPDFAction::KindURI);
        if (!action)
            return;
        action->setUri(url);
        addActionsList(action);
    } else if (current && url != current->uri()) {
        current->setUri(url);
        writeBackSelected();
        editorActionsList(current);
    }
}

namespace {
// All fields: no list. FDF or XFDF without field data: an empty one.
void storeSubmitFields(GXPDFAction &action, const MVFormSubmitFormDataWindowController &dialog)
{
    if (dialog.submitFieldIsAllSelected())
        action.setSubmitFields(std::nullopt);
    else
        action.setSubmitFields(dialog.submitFieldSelectedArr());
}

// Asks the check box that belongs to the chosen format. Formats other than FDF and XFDF have no
// such box here and count as including the data.
bool includesFieldData(const MVFormSubmitFormDataWindowController &dialog)
{
    const int t = dialog.exportFormatBtnTag();
    if (t == MVFormSubmitFormDataWindowController::FormatFDF)
        return dialog.btnFDFFieldData()->isChecked();
    if (t == MVFormSubmitFormDataWindowController::FormatXFDF)
        return dialog.btnXFDFFieldData()->isChecked();
    return true;
}
} // namespace

void MVAcionsViewController::clickSubmitForm(bool isEdit)
{
    const auto current = isEdit ? selectedFormActionItem() : nullptr;
    if (!m_submitFormDataWindow->showSubmitFormDataWindowWithDocumentAcitonItem(pdfDocument(), current))
        return;
    const auto &dialog = *m_submitFormDataWindow;
    if (!isEdit) {
        auto action = newAction(nsVellum::IPDFAction::KindSubmitForm);
        if (!action)
            return;
        action->setSubmitFlag(dialog.submitWindowValue());
        // The order matters: the list is stored first and then replaced by an empty one when field
        // data is left out. That choice thus overrides even "all fields", which on its own would
        // be stored as no list.
        storeSubmitFields(*action, dialog);
        if (!includesFieldData(dialog))
            action->setSubmitFields(QStringList());
        action->setSubmitFile(dialog.submitWindowURLValue());
        addActionsList(action);
    } else if (current) {
        // No comparison with the old values, unlike for pages, files and links: confirming the
        // dialog writes the action again even if nothing was changed.
        current->setSubmitFlag(dialog.submitWindowValue());
        storeSubmitFields(*current, dialog);
        if (!includesFieldData(dialog))
            current->setSubmitFields(QStringList());
        current->setSubmitFile(dialog.submitWindowURLValue());
        writeBackSelected();
        editorActionsList(current);
    }
}

void MVAcionsViewController::clickResetForm(bool isEdit)
{
    const auto current = isEdit ? selectedFormActionItem() : nullptr;
    // Set before the window is shown, on every call, so that it opens in its reset form.
    m_fieldSelectedWindow->setFieldSelectedFormWindowType(MVFieldSelectionWindowController::WindowTypeReset);
    if (m_fieldSelectedWindow->showSelectFieldWindowWithDocumentWithActionItem(pdfDocument(), current) != 1)
        return;
    const QStringList names = m_fieldSelectedWindow->selectedFormItemsArray();
    if (!isEdit) {
        auto action = newAction(nsVellum::IPDFAction::KindResetForm);
        if (!action)
            return;
        action->setResetFields(names);
        addActionsList(action);
    } else if (current) {
        current->setResetFields(names);
        writeBackSelected();
        editorActionsList(current);
    }
}

void MVAcionsViewController::clickRunJavaScript(bool isEdit)
{
    const auto current = isEdit ? selectedFormActionItem() : nullptr;
    if (m_javaScriptWindow->showJavaScriptWindow(current ? current->javaScript() : QStringLiteral("")) != 1)
        return;
    const QString script = m_javaScriptWindow->customJavaScriptValue();
    if (!isEdit) {
        auto action = newAction(nsVellum::IPDFAction::KindJavaScript);
        if (!action)
            return;
        action->setJavaScript(script);
        // Compared as text, so a confirmed but unchanged script does not touch the field.
        addActionsList(action);
    } else if (current && script != current->javaScript()) {
        current->setJavaScript(script);
        writeBackSelected();
        editorActionsList(current);
    }
}

void MVAcionsViewController::clickShowField(bool isEdit)
{
    const auto current = isEdit ? selectedFormActionItem() : nullptr;
    if (m_fieldShowWindow->showFieldShowWindowWithDocumentWithActionItem(pdfDocument(), current) != 1)
        return;
    // Any choice other than the hide tag is stored as show.
    const bool hide = m_fieldShowWindow->selectedShowOrHide() == MVFieldShowWindowController::TagHide;
    const QStringList names = m_fieldShowWindow->selectedActionFormitems();
    if (!isEdit) {
        auto action = newAction(nsVellum::IPDFAction::KindHide);
        if (!action)
            return;
        action->setIsHide(hide);
        action->setFields(names);
        addActionsList(action);
    } else if (current) {
        current->setIsHide(hide);
        current->setFields(names);
        writeBackSelected();
    }
}

// Deletes a node and, if that leaves its trigger empty, the trigger too. Must run inside a model
// reset, since the view's indexes hold raw pointers to these nodes. The field is not touched;
// clickDeleteBtn has already done that.
void MVAcionsViewController::deleteActionsItem(BookmarkItem *item)
{
    BookmarkItem *parent = item->parent();
    // The list holds plain pointers, so the node is taken out before it is deleted.
    parent->getChildren().removeOne(item);
    delete item;
    // When a trigger itself is deleted its parent is the root, which must stay even without
    // children.
    if (parent != m_rootItem.get() && parent->numberOfChildren() == 0) {
        m_rootItem->getChildren().removeOne(parent);
        delete parent;
    }
}

void MVAcionsViewController::clickDeleteBtn()
{
    BookmarkItem *item = selectedItem();
    if (!item || item->level() == 3 || !m_pdfPageField)
        return;
    // Picks the row to select after the deletion: the next sibling, or the previous one for the
    // last. Of three nodes, deleting the first or second picks the one after it, and deleting the
    // third picks the second. An only child gives null.
    auto neighbour = [](BookmarkItem *node) -> BookmarkItem * {
        BookmarkItem *parent = node->parent();
        const qsizetype i = node->indexInParent();
        if (parent->numberOfChildren() <= 1)
            return nullptr;
        return i + 1 < parent->numberOfChildren() ? parent->childAtIndex(i + 1) : parent->childAtIndex(i - 1);
    };
    BookmarkItem *next = nullptr;
    if (item->level() == 1) {
        next = neighbour(item);
        m_pdfPageField->clearAction(item->slot());
        logInfo(kActionLogText, {QStringLiteral("clearAction:"), item->slot()});
    } else {
        BookmarkItem *trigger = item->parent();
        // The last action takes its trigger with it, so the selection has to move to another
        // trigger. Picking anything inside this group would leave a pointer to a deleted node.
        // With no other trigger the result is null and the selection is cleared.
        next = trigger->numberOfChildren() > 1 ? neighbour(item) : neighbour(trigger);
        const qsizetype index = item->indexInParent();
        // The row in the tree is passed as the index in the field's list, so it is read before the
        // tree changes. The trigger's slot is also read for the log while the node still exists.
        m_pdfPageField->removeActionKind(index, trigger->slot());
        logInfo(kActionLogText, {QStringLiteral("removeAction:kind:"), qint64(index), trigger->slot()});
    }
    m_model->resetWith([&] { deleteActionsItem(item); });
    expandAll();
    selectRowOfItem(next);
}

// Swaps the selected action with its neighbour in the same trigger, in the field first and then in
// the tree. An action cannot move to another trigger this way.
void MVAcionsViewController::moveSelected(bool up)
{
    BookmarkItem *item = selectedItem();
    if (!item || item->level() != 2 || !m_pdfPageField)
        return;
    BookmarkItem *trigger = item->parent();
    const qsizetype i = item->indexInParent();
    // Moving up from position 2 swaps 2 and 1; moving down from it swaps 2 and 3. At either end
    // the partner falls outside the group and nothing happens.
    const qsizetype j = up ? i - 1 : i + 1;
    if (j < 0 || j >= trigger->numberOfChildren())
        return;
    auto actions = m_pdfPageField->actions(trigger->slot()).value_or(GXPDFPageField::ActionList());
    // The tree has already passed its bounds check; this one guards the swap against a field list
    // that is shorter or missing, the latter being read as empty.
    if (i >= actions.size() || j >= actions.size())
        return;
    // The model's list is never changed in place.
    GXPDFPageField::ActionList swapped = actions;
    swapped.swapItemsAt(i, j);
    m_pdfPageField->setActionsKind(swapped, trigger->slot());
    // The nodes change places along with their detail rows. The pointer stays valid, so the
    // selection below follows the moved action and repeated clicks carry it further.
    m_model->resetWith([&] { trigger->getChildren().swapItemsAt(i, j); });
    expandAll();
    selectRowOfItem(item);
    logInfo(kActionLogText, {up});
}

void MVAcionsViewController::clickUpBtn() { moveSelected(true); }

void MVAcionsViewController::clickDownBtn() { moveSelected(false); }

#include "moc_MVAcionsViewController.cpp"
