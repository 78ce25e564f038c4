/*
 * Presents a FileSystemNode tree to Qt's views. Each index carries its node's pointer, which
 * nodeAt reads back, while indexOf finds the row by searching the parent's sorted children. An
 * invalid index stands for the root, which may be null. New listings enter through
 * replaceChildren, which wraps the change to the node in the notices that views depend on.
 */
#include "MVCloudBrowserModel.h"


MVCloudBrowserModel::MVCloudBrowserModel(QObject *parent)
    : QAbstractItemModel(parent)
{
}

// Indexes hold raw node pointers, so pass null here before freeing the old tree.
void MVCloudBrowserModel::setRootNode(FileSystemNode *root)
{
    beginResetModel();
    m_root = root;
    endResetModel();
}

void MVCloudBrowserModel::replaceChildren(FileSystemNode *node, FileSystemNode::Children children)
{
    if (!node)
        return;
    if (node == m_root) {
        beginResetModel();
        node->replaceChilds(std::move(children));
        endResetModel();
        return;
    }
    const QModelIndex at = indexOf(node);
    if (const int old = int(node->children().size()); old > 0) {
        // Removal is announced while the old rows still exist, with both ends included: 3 children
        // give rows 0 to 2.
        beginRemoveRows(at, 0, old - 1);
        node->replaceChilds({});
        endRemoveRows();
    }
    const int count = int(children.size());
    // An empty range can't be announced as an insertion, but the node must still be marked as
    // listed.
    if (count == 0) {
        node->replaceChilds(std::move(children));
        return;
    }
    beginInsertRows(at, 0, count - 1);
    node->replaceChilds(std::move(children));
    endInsertRows();
}

FileSystemNode *MVCloudBrowserModel::nodeAt(const QModelIndex &index) const
{
    return index.isValid() ? static_cast<FileSystemNode *>(index.internalPointer()) : m_root;
}

QModelIndex MVCloudBrowserModel::indexOf(const FileSystemNode *node) const
{
    if (!node || node == m_root || !node->parent())
        return QModelIndex();
    // Searches the siblings one by one; a node its parent doesn't list gives -1 and so an invalid
    // index.
    const int row = int(node->parent()->children().indexOf(const_cast<FileSystemNode *>(node)));
    return row < 0 ? QModelIndex() : createIndex(row, 0, const_cast<FileSystemNode *>(node));
}

QModelIndex MVCloudBrowserModel::index(int row, int column, const QModelIndex &parent) const
{
    const FileSystemNode *node = nodeAt(parent);
    if (!node || column != 0 || row < 0 || row >= node->children().size())
        return QModelIndex();
    return createIndex(row, 0, node->children().at(row));
}

QModelIndex MVCloudBrowserModel::parent(const QModelIndex &child) const
{
    // nodeAt would turn an invalid index into the root, hence the check first.
    const FileSystemNode *node = child.isValid() ? nodeAt(child) : nullptr;
    return node ? indexOf(node->parent()) : QModelIndex();
}

int MVCloudBrowserModel::rowCount(const QModelIndex &parent) const
{
    const FileSystemNode *node = nodeAt(parent);
    // The invalid root index has column -1, so `<= 0` admits it along with column 0.
    return node && parent.column() <= 0 ? int(node->children().size()) : 0;
}

int MVCloudBrowserModel::columnCount(const QModelIndex &) const
{
    return 1;
}

bool MVCloudBrowserModel::hasChildren(const QModelIndex &parent) const
{
    const FileSystemNode *node = nodeAt(parent);
    // A folder claims children even before it is listed, so that the view opens a column for it;
    // the root goes by its actual rows.
    return node && (parent.isValid() ? node->isDirectory() : !node->children().isEmpty());
}

QVariant MVCloudBrowserModel::data(const QModelIndex &index, int role) const
{
    const FileSystemNode *node = index.isValid() ? nodeAt(index) : nullptr;
    if (!node)
        return QVariant();
    if (role == Qt::DisplayRole)
        return node->displayName();
    if (role == Qt::DecorationRole)
        return node->icon();
    return QVariant();
}
