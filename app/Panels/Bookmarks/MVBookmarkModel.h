#pragma once
// The item model the outline view shows: the panel's tree of nodes, one
// column, rows sized as the panel says. Drags carry a private format and no
// data; drops go to the panel.

#include <QAbstractItemModel>

class MVBookmarkItem;
class MVBookmarkViewController;

class MVBookmarkModel : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit MVBookmarkModel(MVBookmarkViewController *controller, QObject *parent = nullptr);

    static const QString kDragType;

    void reload();
    MVBookmarkItem *itemForIndex(const QModelIndex &index) const;
    // Invalid for the root and for nodes out of the tree.
    QModelIndex indexForItem(const MVBookmarkItem *item) const;

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &index) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    Qt::DropActions supportedDropActions() const override { return Qt::CopyAction; }
    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction; }
    bool canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                         const QModelIndex &parent) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;

private:
    MVBookmarkItem *nodeOrRoot(const QModelIndex &index) const;

    MVBookmarkViewController *m_controller;
};
