#pragma once
// What the batch file list tells its owner. Every call comes on the main
// thread except the two questions asked while files load, which come on the
// loading thread; their answers must be safe to make there.

#include <QList>
#include <QString>

#include <memory>

class MVFileItem;
class MVFileItemView;
class MVFileListView;
class QEvent;
class QMouseEvent;
class QWheelEvent;

class MVFileListViewDelegate
{
public:
    virtual ~MVFileListViewDelegate() = default;
    virtual void fileListViewPageNumDidChange(MVFileListView *, long) {}
    virtual void fileListViewSelectedItemsDidChange(MVFileListView *, const QList<std::shared_ptr<MVFileItem>> &) {}
    // Loading thread: the item to use for a path; null makes a plain item.
    virtual std::shared_ptr<MVFileItem> fileListViewFileItemForFilePath(MVFileListView *, const QString &)
    {
        return nullptr;
    }
    // Main thread, just before the item's load report: the tile to use; null
    // makes a plain tile.
    virtual MVFileItemView *fileListViewFileItemViewForFileItem(MVFileListView *, const std::shared_ptr<MVFileItem> &)
    {
        return nullptr;
    }
    virtual void fileListViewWillLoadFileItems(MVFileListView *, long) {}
    virtual void fileListViewDoingLoadFileItemFileItemIndexOfFileItem(MVFileListView *, long,
                                                                      const std::shared_ptr<MVFileItem> &, long)
    {
    }
    virtual void fileListViewDidLoadFileItems(MVFileListView *, long) {}
    virtual void fileListViewDidRemoveFileItems(MVFileListView *, const QList<std::shared_ptr<MVFileItem>> &) {}
    // Declared for owners; the list never sends it.
    virtual void fileListViewDidAddFileItems(MVFileListView *, const QList<std::shared_ptr<MVFileItem>> &) {}
    virtual void fileListViewMouseEntered(MVFileListView *, QEvent *) {}
    virtual void fileListViewMouseExited(MVFileListView *, QEvent *) {}
    virtual void fileListViewMouseMoved(MVFileListView *, QMouseEvent *) {}
    virtual void fileListViewScrollWheel(MVFileListView *, QWheelEvent *) {}
};
