#pragma once
// The palette's items: the stamps of every non-empty group of the store, in
// group order (fixed stamps, then custom ones), each group led by a header
// row. Holds the palette's delete and move rules, so that they work (and are
// tested) without a window. "Items" count stamps only; "rows" count headers too.

#include "MVStampGroup.h"

#include <QAbstractListModel>
#include <QList>
#include <QRectF>
#include <QSize>

#include <functional>
#include <memory>

extern const QString MVWillFreshStampMenu;

class MVStampBrowserModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Roles { IsHeaderRole = Qt::UserRole + 1, ItemIndexRole, GroupRowRole };
    static constexpr QSize kCellSize{178, 90};
    static constexpr QSize kSelectionSize{178, 56};

    struct GroupRange {
        std::shared_ptr<MVStampGroup> group;
        int location = 0; // first item
        int length = 0;
    };

    explicit MVStampBrowserModel(QObject *parent = nullptr);

    // Rebuilds the items from the store.
    void reloadData();
    const QList<std::shared_ptr<MVStampData>> &items() const { return m_items; }
    const QList<GroupRange> &groups() const { return m_groups; }
    std::shared_ptr<MVStampData> itemAtIndex(int item) const { return m_items.value(item); }
    int indexOfItem(const std::shared_ptr<MVStampData> &stamp) const { return int(m_items.indexOf(stamp)); }
    std::shared_ptr<MVStampGroup> groupOfItem(int item) const;
    int rowOfItem(int item) const;
    // -1 for a header row.
    int itemOfRow(int row) const;
    // A custom stamp: type 0 in its group's custom list.
    bool isCustomItem(int item) const;

    // Deletes the item from the recent list and its group's custom list (a
    // built-in stamp stays in its group), reloads and posts
    // MVWillFreshStampMenu. Answers the item to select afterwards, -1 for none.
    int deleteItem(int item);
    // A drop of the items at position `drop` (-1: none); `afterPrevious`
    // when the pointer was not left of the middle of the first item, so the
    // drop counts after the item before `drop`. False when refused.
    bool moveItemsToIndex(const QList<int> &moved, int drop, bool afterPrevious);

    // The picture's frame in a cell: the selection frame centred in the cell,
    // inset by 5; a larger picture shrinks to fit, keeping its proportions;
    // centred and rounded outwards to whole points.
    static QRect pictureFrameInCell(const QSizeF &picture, const QRectF &cell);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // Dragging: only a custom stamp goes; a drop on a row moves it there.
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;
    // Whether a drop at an item counts after the item before it (the view
    // knows where the pointer was).
    void setDropCountsAfterPrevious(std::function<bool()> test) { m_dropCountsAfterPrevious = std::move(test); }

private:
    QList<std::shared_ptr<MVStampData>> m_items;
    QList<GroupRange> m_groups;
    std::function<bool()> m_dropCountsAfterPrevious;
};
