/*
 * Serves a tree of tool-box nodes to an outline view and fills the outline's rows with ready-made
 * widgets. A panel makes nodes with the create methods, hands the groups to setRootItems and calls
 * reloadData, which resets the model and places each node's widget on its row. A click travels the
 * other way: the row widget is looked up in the tree to find its node, and the node is turned into
 * a model index to open or close it. Model indexes hold raw node pointers, so the nodes must stay
 * alive as long as their indexes are in use.
 */
#include "MVItemController.h"

#include "controls/ImageNamed.h"
#include "Controls/ToolBox/MVChildItemView.h"
#include "Controls/ToolBox/MVOutlineView.h"
#include "Controls/ToolBox/MVRootItemView.h"

#include <QAbstractItemModel>
#include <QSize>
#include <QVBoxLayout>

namespace {

// The tree as the outline view's model; every index points at its item.
class ItemModel : public QAbstractItemModel {
public:
    // The controller is also the model's QObject parent and so frees it.
    explicit ItemModel(MVItemController *owner) : QAbstractItemModel(owner), m_owner(owner) {}

    void reset()
    {
        // Makes the outline forget its indexes, which would otherwise still point at the nodes of
        // the former tree.
        beginResetModel();
        endResetModel();
    }
    // The invalid index stands for the root, as Qt's models use it for the top level.
    MVToolBoxItem *itemOf(const QModelIndex &index) const
    {
        return index.isValid() ? static_cast<MVToolBoxItem *>(index.internalPointer()) : m_owner->items().get();
    }
    // A row out of range gives a null child and so an invalid index.
    QModelIndex index(int row, int column, const QModelIndex &parent) const override
    {
        MVToolBoxItem *child = m_owner->outlineViewChildOfItem(row, itemOf(parent));
        return child && column == 0 ? createIndex(row, 0, child) : QModelIndex();
    }
    // The parent's own row is found by searching the grandparent's children. For a command in the
    // second group, the parent is that group, the grandparent is the root, and the result is row
    // 1. Groups answer an invalid index because their parent is the root.
    QModelIndex parent(const QModelIndex &index) const override
    {
        MVToolBoxItem *item = itemOf(index);
        if (!index.isValid() || !item->parent || item->parent == m_owner->items().get())
            return {};
        MVToolBoxItem *parent = item->parent;
        MVToolBoxItem *grand = parent->parent;
        if (!grand || !grand->children)
            return {};
        for (int i = 0; i < grand->children->size(); ++i)
            if (grand->children->at(i).get() == parent)
                return createIndex(i, 0, parent);
        return {};
    }
    int rowCount(const QModelIndex &parent) const override
    {
        // By Qt's convention only column 0 has children.
        return parent.column() > 0 ? 0 : m_owner->outlineViewNumberOfChildrenOfItem(itemOf(parent));
    }
    int columnCount(const QModelIndex &) const override { return 1; }
    bool hasChildren(const QModelIndex &parent) const override { return rowCount(parent) > 0; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        // The row widgets do the drawing, so the model has nothing to supply but a size.
        if (role == Qt::SizeHintRole)
            return QSize(100, m_owner->outlineViewHeightOfRowByItem(itemOf(index)));
        return {};
    }

private:
    MVItemController *m_owner;
};

// The back pointer is what indexOfItem and the model's parent() climb; a node without it cannot be
// located in the outline.
void adopt(MVToolBoxItem *parent, const std::shared_ptr<MVToolBoxItem> &child)
{
    if (child)
        child->parent = parent;
}

} // namespace

MVItemController::MVItemController(const QString &nibName)
    : MVViewController(nibName), m_items(std::make_shared<MVToolBoxItem>())
{
}

namespace {

// Rows never placed in the outline have no parent to free them.
void deleteUnplacedRows(MVToolBoxItem *item)
{
    // A placed row has its holder as parent and is freed with it. The view is a QPointer, so a row
    // already deleted elsewhere reads null and is skipped.
    if (item->view && !item->view->parent())
        delete item->view.data();
    if (item->children)
        for (const auto &child : *item->children)
            deleteUnplacedRows(child.get());
}

} // namespace

MVItemController::~MVItemController()
{
    // The outline may outlive this object, and it must not call back into a destroyed delegate.
    // The pointer is null if the outline went first.
    if (m_outlineView)
        m_outlineView->setDelegate(nullptr);
    deleteUnplacedRows(m_items.get());
}

QWidget *MVItemController::viewFromNib(const QString &)
{
    auto *view = new QWidget;
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    m_outlineView = new MVOutlineView(view);
    // Rows differ in height, such as 10 for a separator and 25 for a command, so the outline must
    // ask for each one.
    m_outlineView->setUniformRowHeights(false);
    m_model = new ItemModel(this);
    m_outlineView->setModel(m_model);
    m_outlineView->setDelegate(this);
    layout->addWidget(m_outlineView);
    return view;
}

void MVItemController::awakeFromNib() {}

// Asking for the view first makes sure it is loaded; until viewFromNib has run, the outline
// pointer is null.
MVOutlineView *MVItemController::outlineView()
{
    view();
    return m_outlineView;
}

// The model is not told of the change, so reloadData has to follow before the outline is used
// again.
void MVItemController::setRootItems(const QList<std::shared_ptr<MVToolBoxItem>> &groups)
{
    m_items->children = groups;
    for (const auto &group : groups)
        adopt(m_items.get(), group);
}

// The header row starts without a parent widget; it gets one when placed, or is deleted with the
// controller. The new group itself is linked to the root later, by setRootItems.
std::shared_ptr<MVToolBoxItem> MVItemController::createRootItemChildsIdentifier(
    const QString &title, const std::optional<QList<std::shared_ptr<MVToolBoxItem>>> &childs, const QString &identifier)
{
    auto item = std::make_shared<MVToolBoxItem>();
    auto *row = new MVRootItemView;
    row->setGeometry(0, 0, 100, 25);
    row->setImage(cocoa::imageNamed(QStringLiteral("view_arrow-2_normal")));
    row->setAlternateImage(cocoa::imageNamed(QStringLiteral("view_arrow-1_normal")));
    row->setText(title);
    row->openSlipFeature();
    connect(row, &MVRootItemView::action, this, &MVItemController::clickRootItem);
    item->view = row;
    item->identifier = identifier;
    if (childs) {
        item->children = *childs;
        for (const auto &child : *childs)
            adopt(item.get(), child);
    }
    return item;
}

std::shared_ptr<MVToolBoxItem> MVItemController::createChildItemImageAlternateImageTag(const QString &title,
                                                                                const QImage &image,
                                                                                const QImage &alternateImage,
                                                                                qint64 tag)
{
    auto item = std::make_shared<MVToolBoxItem>();
    auto *row = new MVChildItemView;
    row->setGeometry(0, 0, 100, 25);
    row->setImage(image);
    row->setAlternateImage(alternateImage);
    row->setText(title);
    row->openSlipFeature();
    row->setDrawShadowLine(true);
    // Calls the virtual clickChildItem, so a click reaches the panel's override.
    connect(row, &MVChildItemView::action, this, [this](MVChildItemView *sender) { clickChildItem(sender); });
    item->view = row;
    item->tag = tag;
    return item;
}

// Takes a ready-made view and connects no click. Once in the tree, the view is moved into a row
// holder on placement, or deleted with the controller if it still has no parent.
std::shared_ptr<MVToolBoxItem> MVItemController::createChildItemTag(QWidget *view, qint64 tag)
{
    auto item = std::make_shared<MVToolBoxItem>();
    item->view = view;
    item->tag = tag;
    return item;
}

std::shared_ptr<MVToolBoxItem> MVItemController::createSeparateItem()
{
    auto item = std::make_shared<MVToolBoxItem>();
    auto *blank = new QWidget;
    // The height of 10 becomes the gap, since the row height is read from the view.
    blank->setGeometry(0, 0, 100, 10);
    item->view = blank;
    return item;
}

MVToolBoxItem *MVItemController::itemWithViewItem(const QWidget *view, MVToolBoxItem *item)
{
    if (!item)
        return nullptr;
    // The check for a set view keeps a null argument from matching the root or another node
    // without a view.
    if (item->view && item->view == view)
        return item;
    if (item->children)
        for (const auto &child : *item->children)
            if (MVToolBoxItem *found = itemWithViewItem(view, child.get()))
                return found;
    return nullptr;
}

// Unlike itemWithViewItem, this answers the holder of the match: the group for a command row's
// view, and the root for a group's header.
MVToolBoxItem *MVItemController::rootItemWithViewItem(const QWidget *view, MVToolBoxItem *item)
{
    if (!item || !item->children)
        return nullptr;
    for (const auto &child : *item->children) {
        if (child->view && child->view == view)
            return item;
        if (MVToolBoxItem *found = rootItemWithViewItem(view, child.get()))
            return found;
    }
    return nullptr;
}

// The header's selected state gives the direction: selected opens its group, unselected closes it.
// In mutex mode the others close first: with groups A, B and C and A open, clicking B deselects
// and collapses A and C, then expands B.
void MVItemController::clickRootItem(MVRootItemView *view)
{
    MVToolBoxItem *group = itemWithViewItem(view, m_items.get());
    if (!group)
        return;
    outlineView();
    if (!view->isSelected()) {
        m_outlineView->doUserExpandOrCollapseOfItemIsExpand(indexOfItem(group), false);
        return;
    }
    if (m_mutexStatus && m_items->children) {
        for (const auto &other : *m_items->children) {
            if (other.get() == group)
                continue;
            // A top-level node whose view is not a header fails the cast and has no selection to
            // clear.
            if (auto *row = qobject_cast<MVRootItemView *>(other->view.data())) {
                row->setSelected(false);
                row->clearSlipFeature();
            }
            m_outlineView->doUserExpandOrCollapseOfItemIsExpand(indexOfItem(other.get()), false);
        }
    }
    m_outlineView->doUserExpandOrCollapseOfItemIsExpand(indexOfItem(group), true);
}

void MVItemController::expandRootItemAtIndex(int index) { setRootItemExpandedAtIndex(index, true); }

void MVItemController::collapseRootItemAtIndex(int index) { setRootItemExpandedAtIndex(index, false); }

// A negative index stands for every group.
void MVItemController::setRootItemExpandedAtIndex(int index, bool expanded)
{
    outlineView();
    const int count = m_items->children ? int(m_items->children->size()) : 0;
    if (index >= count)
        return;
    // With three groups, -1 covers 0 to 2, 1 covers just the second, and 3 has already returned
    // above. The mutex setting is not consulted, so several groups can be open afterwards.
    for (int i = 0; i < count; ++i)
        if (index < 0 || i == index)
            m_outlineView->setExpanded(indexOfItem(m_items->children->at(i).get()), expanded);
}

// Does not load the view: before loading, every group counts as closed. A negative index is simply
// false here, unlike in the expand and collapse calls.
bool MVItemController::isRootItemExpandedAtIndex(int index) const
{
    if (!m_outlineView || !m_items->children || index < 0 || index >= m_items->children->size())
        return false;
    return m_outlineView->isExpanded(indexOfItem(m_items->children->at(index).get()));
}

// Null stands for the root, and a node whose children were never set counts as having none.
int MVItemController::outlineViewNumberOfChildrenOfItem(MVToolBoxItem *item) const
{
    if (!item)
        item = m_items.get();
    return item->children ? int(item->children->size()) : 0;
}

MVToolBoxItem *MVItemController::outlineViewChildOfItem(int index, MVToolBoxItem *item) const
{
    if (!item)
        item = m_items.get();
    if (!item->children || index < 0 || index >= item->children->size())
        return nullptr;
    return item->children->at(index).get();
}

bool MVItemController::outlineViewIsItemExpandable(MVToolBoxItem *item) const
{
    return item && item != m_items.get() && outlineViewNumberOfChildrenOfItem(item) > 0;
}

// Nodes whose view is missing or already deleted fall back to the standard row height.
int MVItemController::outlineViewHeightOfRowByItem(MVToolBoxItem *item) const
{
    return item && item->view ? item->view->height() : 25;
}

// Returning true lets the group open. Marking the header here keeps it in step with the outline,
// and clickRootItem reads that same state.
bool MVItemController::outlineViewShouldExpandItem(MVOutlineView *, const QModelIndex &index)
{
    if (auto *row = qobject_cast<MVRootItemView *>(itemOfIndex(index) ? itemOfIndex(index)->view.data() : nullptr))
        row->setSelected(true);
    return true;
}

bool MVItemController::outlineViewShouldCollapseItem(MVOutlineView *, const QModelIndex &index)
{
    if (auto *row = qobject_cast<MVRootItemView *>(itemOfIndex(index) ? itemOfIndex(index)->view.data() : nullptr))
        row->setSelected(false);
    return true;
}

// Climbs to the root, then builds indexes on the way down. The root has no parent and gives the
// invalid index, which is the model's name for the top level. For the second command of the third
// group, the group becomes row 2 under that and the command row 1 under the group. Invalid too
// while the model does not exist yet.
QModelIndex MVItemController::indexOfItem(MVToolBoxItem *item) const
{
    if (!item || !item->parent || !m_model || !item->parent->children)
        return {};
    const QModelIndex parent = indexOfItem(item->parent);
    for (int i = 0; i < item->parent->children->size(); ++i)
        if (item->parent->children->at(i).get() == item)
            return m_model->index(i, 0, parent);
    return {};
}

// Unlike the model's itemOf, an invalid index gives null and not the root.
MVToolBoxItem *MVItemController::itemOfIndex(const QModelIndex &index) const
{
    return index.isValid() ? static_cast<MVToolBoxItem *>(index.internalPointer()) : nullptr;
}

void MVItemController::reloadData()
{
    outlineView();
    // The reset must come before placing: it discards the outline's indexes and row widgets, so
    // anything placed earlier would be lost. The cast holds because viewFromNib is where the model
    // is set, and it makes an ItemModel.
    static_cast<ItemModel *>(m_model)->reset();
    // The outline drops its old row holders later; the rows move to new ones.
    placeRowWidgets(m_items.get());
}

void MVItemController::placeRowWidgets(MVToolBoxItem *item)
{
    if (!item->children)
        return;
    for (const auto &child : *item->children) {
        if (child->view) {
            // The outline owns and deletes the widget set on an index, so it is given a throwaway
            // holder. Adding the row to the new holder's layout takes it out of the former one,
            // and the row survives when that one is deleted.
            auto *holder = new QWidget;
            auto *layout = new QVBoxLayout(holder);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(child->view);
            // Changing a widget's parent hides it, so it is shown again.
            child->view->show();
            m_outlineView->setIndexWidget(indexOfItem(child.get()), holder);
        }
        // Goes down into closed groups as well, so their rows are already in place when they open.
        placeRowWidgets(child.get());
    }
}

#include "moc_MVItemController.cpp"
