/*
 * Flattens the store's groups into one list of stamps and shows it as rows with a header before
 * each group. The ranges in m_groups translate between item numbers and rows. Deleting and moving
 * change the store first and then call reloadData, so item numbers and model indexes from before
 * are stale afterwards. Drag and drop carries item numbers as text and ends in moveItemsToIndex.
 */
#include "MVStampBrowserModel.h"

#include "MVStampGroupMgr.h"
#include "notifications/NotificationCenter.h"

#include <QMimeData>

#include <cmath>

const QString MVWillFreshStampMenu = QStringLiteral("MVWillFreshStampMenu");

namespace {
const QString kItemMime = QStringLiteral("application/x-quireworks-stamp-item");
} // namespace

MVStampBrowserModel::MVStampBrowserModel(QObject *parent) : QAbstractListModel(parent) {}

void MVStampBrowserModel::reloadData()
{
    beginResetModel();
    m_items.clear();
    m_groups.clear();
    for (const auto &group : MVStampGroupMgr::sharedStampGroupMgr()->groupListWithNoEmpty()) {
        const auto stamps = group->allStamplist();
        // The location is taken before the stamps are appended, so the ranges follow each other
        // without gaps. Groups of 2 and 3 stamps get locations 0 and 2, with headers at rows 0 and
        // 3.
        m_groups.append({group, int(m_items.size()), int(stamps.size())});
        m_items.append(stamps);
    }
    endResetModel();
}

std::shared_ptr<MVStampGroup> MVStampBrowserModel::groupOfItem(int item) const
{
    for (const GroupRange &g : m_groups)
        if (item >= g.location && item < g.location + g.length)
            return g.group;
    return nullptr;
}

int MVStampBrowserModel::rowOfItem(int item) const
{
    for (qsizetype n = 0; n < m_groups.size(); ++n) {
        const GroupRange &g = m_groups[n];
        // One header for each group up to and including this one: with groups of 2 and 3, item 2
        // lies in group n = 1 and gets row 2 + 1 + 1 = 4.
        if (item >= g.location && item < g.location + g.length)
            return item + int(n) + 1;
    }
    return -1;
}

// The inverse of rowOfItem, where r is the header row of the group being tested. With groups of 2
// and 3, row 5 passes the first group, r becomes 3, and the item is 2 + 5 - 3 - 1 = 3.
int MVStampBrowserModel::itemOfRow(int row) const
{
    int r = 0;
    for (const GroupRange &g : m_groups) {
        if (row == r)
            return -1;
        if (row <= r + g.length)
            return g.location + row - r - 1;
        r += g.length + 1;
    }
    return -1;
}

bool MVStampBrowserModel::isCustomItem(int item) const
{
    // Both tests are needed: the type alone does not show that the stamp sits in the group's
    // custom list, the only list that moves work on.
    const auto stamp = itemAtIndex(item);
    const auto group = groupOfItem(item);
    return stamp && group && stamp->stampType() == 0 && group->customStamplist().contains(stamp);
}

int MVStampBrowserModel::deleteItem(int item)
{
    const auto stamp = itemAtIndex(item);
    const auto group = groupOfItem(item);
    if (!stamp || !group)
        return -1;
    // The neighbour is chosen before the deletion, while the item numbers still hold. It is kept
    // as a pointer because its number may change in the reload.
    const auto shown = group->allStamplist();
    std::shared_ptr<MVStampData> next;
    if (shown.size() == 1)
        next = nullptr; // the browser's first item, after the reload
    else if (shown.last() == stamp)
        next = itemAtIndex(item - 1);
    else
        next = itemAtIndex(item + 1);
    MVStampGroupMgr::sharedStampGroupMgr()->deleteStampData(stamp);
    reloadData();
    // Posted after the reload, so that observers find the model already rebuilt.
    cocoa::NotificationCenter::defaultCenter().postNotificationName(MVWillFreshStampMenu, this);
    if (m_items.isEmpty())
        return -1;
    // If the neighbour is no longer listed, indexOfItem gives -1 and the first item is selected
    // instead.
    return next ? std::max(0, indexOfItem(next)) : 0;
}

bool MVStampBrowserModel::moveItemsToIndex(const QList<int> &moved, int drop, bool afterPrevious)
{
    // Only a single custom stamp can move. A refusal still resets the model, so views rebuild from
    // the store.
    if (drop < 0 || moved.size() != 1 || !isCustomItem(moved.first())) {
        reloadData();
        return false;
    }
    const auto mgr = MVStampGroupMgr::sharedStampGroupMgr();
    const auto stamp = itemAtIndex(moved.first());
    const auto src = groupOfItem(moved.first());
    std::shared_ptr<MVStampData> target;
    std::shared_ptr<MVStampGroup> dst;
    if (drop < m_items.size()) {
        target = m_items.at(drop);
        dst = groupOfItem(drop);
    } else if (!m_groups.isEmpty()) {
        // A drop past the last item goes to the last group.
        dst = m_groups.last().group;
    }
    if (!dst) {
        reloadData();
        return false;
    }
    // e is a position in the custom list, not an item number. A fixed stamp as target is not found
    // there, so the moved stamp goes to the end of the list.
    qsizetype e = target ? dst->customStamplist().indexOf(target) : -1;
    if (e < 0)
        e = dst->customStamplist().size();
    // The item before the drop decides the group. If item 2 opens the second group's custom list
    // and item 1 is a custom stamp of the first group, e is 0 and the stamp is appended to the
    // first group.
    if (afterPrevious && drop > 0) {
        dst = groupOfItem(drop - 1);
        if (e == 0 && isCustomItem(drop - 1))
            e = dst->customStamplist().size();
    }
    // e was counted with the moved stamp still in its old place.
    if (dst == src)
        mgr->moveStampObjectInGroupIndex(stamp, e);
    else
        mgr->moveStampObjectToOtherGroupNewStampGroupIndex(stamp, dst, e);
    reloadData();
    return true;
}

QRect MVStampBrowserModel::pictureFrameInCell(const QSizeF &picture, const QRectF &cell)
{
    QRectF selection(QPointF(0, 0), QSizeF(kSelectionSize));
    selection.moveCenter(cell.center());
    // The usable area is 168 x 46. A 336 x 46 picture has ratio 2 and shrinks to 168 x 23; in a
    // cell at the origin it spans y 33.5 to 56.5, rounded out to 33 to 57. Smaller pictures are
    // not enlarged.
    const QRectF area = selection.adjusted(5, 5, -5, -5);
    QSizeF size = picture;
    if (size.width() > area.width() || size.height() > area.height()) {
        const double ratio = std::max(size.width() / area.width(), size.height() / area.height());
        size /= ratio;
    }
    QRectF frame(QPointF(), size);
    frame.moveCenter(area.center());
    return frame.toAlignedRect();
}

int MVStampBrowserModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: rows have no children, so a valid parent answers 0.
    return parent.isValid() ? 0 : int(m_items.size() + m_groups.size());
}

QVariant MVStampBrowserModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const int item = itemOfRow(index.row());
    // A header row, or one outside the list. The walk repeats itemOfRow's row count to find the
    // group whose header stands here.
    if (item < 0) {
        int r = 0;
        for (const GroupRange &g : m_groups) {
            if (r == index.row()) {
                if (role == Qt::DisplayRole)
                    return g.group->groupName();
                if (role == IsHeaderRole)
                    return true;
            }
            r += g.length + 1;
        }
        return {};
    }
    const auto stamp = m_items.at(item);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        // Custom stamps by their name; built-in ones show their picture only.
        return isCustomItem(item) ? stamp->stampSubject() : QString();
    case Qt::DecorationRole:
        return stamp->stampImage();
    case IsHeaderRole:
        return false;
    case ItemIndexRole:
        return item;
    default:
        return {};
    }
}

Qt::ItemFlags MVStampBrowserModel::flags(const QModelIndex &index) const
{
    // The invalid index stands for the empty space around the rows; accepting drops there allows
    // dropping between rows and past the end.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    const int item = itemOfRow(index.row());
    // Headers cannot be selected or dragged, but a drop on one is accepted and resolved in
    // dropMimeData.
    if (item < 0)
        return Qt::ItemIsEnabled | Qt::ItemIsDropEnabled;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDropEnabled;
    if (isCustomItem(item))
        f |= Qt::ItemIsDragEnabled;
    return f;
}

QStringList MVStampBrowserModel::mimeTypes() const
{
    return {kItemMime};
}

QMimeData *MVStampBrowserModel::mimeData(const QModelIndexList &indexes) const
{
    QStringList items;
    for (const QModelIndex &index : indexes) {
        const int item = itemOfRow(index.row());
        // One header or built-in stamp among the indexes refuses the whole drag, as a view starts
        // none without data.
        if (item < 0 || !isCustomItem(item))
            return nullptr;
        items << QString::number(item);
    }
    if (items.isEmpty())
        return nullptr;
    auto *data = new QMimeData;
    data->setData(kItemMime, items.join(QLatin1Char(',')).toLatin1());
    return data;
}

bool MVStampBrowserModel::dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int,
                                       const QModelIndex &parent)
{
    if (!data || action != Qt::MoveAction || !data->hasFormat(kItemMime))
        return false;
    QList<int> moved;
    for (const QByteArray &n : data->data(kItemMime).split(','))
        moved << n.toInt();
    // On a row: that item; between rows: the item at the row; past the end: the end.
    const int targetRow = parent.isValid() ? parent.row() : row;
    int drop = targetRow < 0 ? int(m_items.size()) : itemOfRow(targetRow);
    // With groups of 2 and 3, header row 3 leads to row 4, item 2. Row 7, just past the end, also
    // gives -1 here and becomes 5, the end position.
    if (drop < 0 && targetRow >= 0) // a header: the first item of its group
        drop = itemOfRow(targetRow + 1) >= 0 ? itemOfRow(targetRow + 1) : int(m_items.size());
    const bool after = m_dropCountsAfterPrevious && m_dropCountsAfterPrevious();
    // The store changed and the items were rebuilt: the view's own removal must not follow.
    moveItemsToIndex(moved, drop, after);
    return false;
}

#include "moc_MVStampBrowserModel.cpp"
