#pragma once
// The column browser's data: the remote tree below its root node. Folders
// always offer a column; their rows appear when their listing arrives.

#include "FileSystemNode.h"

#include <QAbstractItemModel>


class MVCloudBrowserModel : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit MVCloudBrowserModel(QObject *parent = nullptr);

    FileSystemNode *rootNode() const { return m_root; }
    // The model does not own the tree; a new root resets every column.
    void setRootNode(FileSystemNode *root);
    // Puts the node's new children in, reloading only its own column.
    void replaceChildren(FileSystemNode *node, FileSystemNode::Children children);

    FileSystemNode *nodeAt(const QModelIndex &index) const;
    QModelIndex indexOf(const FileSystemNode *node) const;

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    FileSystemNode *m_root = nullptr;
};
