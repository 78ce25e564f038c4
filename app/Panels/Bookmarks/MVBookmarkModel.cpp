/*
 * Presents the bookmark tree to a Qt item view without holding any nodes itself: child counts,
 * children and row heights come from the controller, and drops are handed to it. Each index
 * carries the raw address of its node, so the nodes must live as long as the indexes in use. The
 * root is no row; it corresponds to the invalid index in both directions.
 */
#include "MVBookmarkModel.h"

#include "MVBookmarkItem.h"
#include "MVBookmarkViewController.h"

#include <QMimeData>
#include <QSize>

const QString MVBookmarkModel::kDragType = QStringLiteral("application/x-quireworks-bookmark-rows");

MVBookmarkModel::MVBookmarkModel(MVBookmarkViewController *controller, QObject *parent)
    : QAbstractItemModel(parent)
    , m_controller(controller)
{
}

void MVBookmarkModel::reload()
{
    // The reset makes attached views discard their indexes, which hold plain node addresses.
    beginResetModel();
    endResetModel();
}

MVBookmarkItem *MVBookmarkModel::itemForIndex(const QModelIndex &index) const
{
    return index.isValid() ? static_cast<MVBookmarkItem *>(index.internalPointer()) : nullptr;
}

MVBookmarkItem *MVBookmarkModel::nodeOrRoot(const QModelIndex &index) const
{
    return index.isValid() ? itemForIndex(index) : m_controller->rootItem();
}

QModelIndex MVBookmarkModel::indexForItem(const MVBookmarkItem *item) const
{
    // The root has no parent and so gets the invalid index, which is what parent() must answer for
    // top-level rows.
    if (!item || !item->parentItem())
        return {};
    // Only nodes that hang from this panel's root are rows.
    const MVBookmarkItem *top = item;
    while (top->parentItem())
        top = top->parentItem();
    if (top != m_controller->rootItem())
        return {};
    const qsizetype row = item->parentItem()->indexOfChild(item);
    return row < 0 ? QModelIndex() : createIndex(int(row), 0, const_cast<MVBookmarkItem *>(item));
}

QModelIndex MVBookmarkModel::index(int row, int column, const QModelIndex &parent) const
{
    MVBookmarkItem *node = nodeOrRoot(parent);
    if (!node || column != 0 || row < 0 || row >= m_controller->outlineViewNumberOfChildrenOfItem(node))
        return {};
    return createIndex(row, 0, m_controller->outlineViewChildOfItem(row, node));
}

QModelIndex MVBookmarkModel::parent(const QModelIndex &index) const
{
    MVBookmarkItem *node = itemForIndex(index);
    return node ? indexForItem(node->parentItem()) : QModelIndex();
}

int MVBookmarkModel::rowCount(const QModelIndex &parent) const
{
    // By Qt's convention only column 0 has children.
    if (parent.column() > 0)
        return 0;
    MVBookmarkItem *node = nodeOrRoot(parent);
    return node ? m_controller->outlineViewNumberOfChildrenOfItem(node) : 0;
}

int MVBookmarkModel::columnCount(const QModelIndex &) const { return 1; }

QVariant MVBookmarkModel::data(const QModelIndex &index, int role) const
{
    MVBookmarkItem *node = itemForIndex(index);
    if (!node)
        return {};
    // Only the row height is answered, with a width of 0; every other role gets an empty value.
    if (role == Qt::SizeHintRole)
        return QSize(0, int(m_controller->outlineViewHeightOfRowByItem(node)));
    return {};
}

Qt::ItemFlags MVBookmarkModel::flags(const QModelIndex &index) const
{
    // The invalid index stands for the root: without this flag, nothing could be dropped between
    // top-level rows or on the empty area.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
}

QStringList MVBookmarkModel::mimeTypes() const { return {kDragType}; }

QMimeData *MVBookmarkModel::mimeData(const QModelIndexList &) const
{
    // The type alone: the rows being dragged are the panel's.
    auto *data = new QMimeData;
    data->setData(kDragType, QByteArray());
    return data;
}

bool MVBookmarkModel::canDropMimeData(const QMimeData *data, Qt::DropAction, int, int, const QModelIndex &) const
{
    // Checks the format only; whether the position suits is left to the controller at the drop.
    return data && data->hasFormat(kDragType);
}

bool MVBookmarkModel::dropMimeData(const QMimeData *data, Qt::DropAction, int row, int, const QModelIndex &parent)
{
    if (!data || !data->hasFormat(kDragType))
        return false;
    // Qt passes row -1 when the drop lands on an item rather than between rows; the value goes on
    // unchanged. An invalid parent becomes the root node.
    return m_controller->outlineViewAcceptDropItemChildIndex(nodeOrRoot(parent), row);
}

#include "moc_MVBookmarkModel.cpp"
