/*
 * Declares a widget that turns file items into tiles, lays them out in pages and lets the user
 * select, reorder, drag and drop them. Paths or ready items are packed into a LoadTask and queued;
 * the tiles live in m_fileItemViews, and the selection, the drag and the progress tile are
 * pointers to tiles as well. Tiles ask their questions through MVFileItemViewDelegate, while the
 * owner hears of loading, pages and selection through MVFileListViewDelegate. Page moves wait in a
 * queue of their own. One word of lock bits, m_lockActionType, is shared by these paths.
 */
#pragma once
// The batch window's list of input files: a column of tiles, six to a page,
// in the order a run processes them. Files load on background threads, pages
// slide, and lock bits set around loading and running block parts of it.

#include "MVFileItemViewDelegate.h"

#include <QCursor>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class MVFileItem;
class MVFileItemView;
class MVFileListViewDelegate;
class QAbstractAnimation;
class QLabel;
class QMenu;
class QTimer;
namespace cocoa {
class ImageView;
}

// The private drag type of tiles dragged out of a batch file list.
inline constexpr const char *MVFileItemViewPboardType = "MVFileItemViewPboardType";

// The values 1 to 16 are single bits that can be combined, and the later entries are sums of them.
// Loading is 16 + 8 + 2 + 1 = 27 and leaves out bit 4, so it does not by itself block changes to
// the list. Running is 4 + 2 + 1 = 7 and leaves out 16, so progress can still be shown during a
// run.
enum MVFileListLock : long {
    MVFileListLockPointer = 1,
    MVFileListLockCarried = 2,
    MVFileListLockChanges = 4,
    MVFileListLockPages = 8,
    MVFileListLockProgress = 16,
    MVFileListLockLoading = 27,
    MVFileListLockRunning = 7,
    MVFileListLockAll = 0xFFFFFF,
};

enum MVFileListDragOperation : unsigned long {
    MVFileListDragOperationNone = 0,
    MVFileListDragOperationGeneric = 4,
    MVFileListDragOperationMove = 16,
};

// QWidget has to stay the first base, because moc expects the QObject side at the front of the
// list.
class MVFileListView : public QWidget, public MVFileItemViewDelegate
{
    Q_OBJECT
public:
    static constexpr int tilesPerPage = 6;
    static constexpr int arrowSize = 30;

    explicit MVFileListView(QWidget *parent = nullptr);
    ~MVFileListView() override;

    void setDelegate(MVFileListViewDelegate *delegate) { m_delegate = delegate; }
    MVFileListViewDelegate *delegate() const { return m_delegate; }

    // Queries.
    long countOfFileItems() const;
    QList<std::shared_ptr<MVFileItem>> allFileItems() const;
    // The index is unsigned, so a -1 passed by mistake arrives as a huge number and not as a
    // negative one.
    std::shared_ptr<MVFileItem> fileItemAtIndex(unsigned long index) const;
    // Clipped to the list.
    QList<std::shared_ptr<MVFileItem>> fileItemsAtRange(long location, long length) const;
    MVFileItemView *fileItemViewWithFileItem(const std::shared_ptr<MVFileItem> &item) const;
    MVFileItemView *fileItemViewWithItem(const std::shared_ptr<MVFileItem> &item) const
    {
        return fileItemViewWithFileItem(item);
    }
    bool containFileItem(const std::shared_ptr<MVFileItem> &item) const;
    bool fileItemWithPathHasExisted(const QString &path) const;
    QList<MVFileItemView *> fileItemViews() const;

    // Supported types, compared in lower case.
    void setSupportedFileTypes(const QStringList &types);
    QStringList supportedFileTypes() const;
    bool supportedFileTypes(const QString &extension) const;

    // Changes (nothing while bit 4 is set).
    void addFileItem(const std::shared_ptr<MVFileItem> &item);
    void addFileItems(const QList<std::shared_ptr<MVFileItem>> &items);
    void loadFilePaths(const QStringList &paths);
    void removeFileItems(const QList<std::shared_ptr<MVFileItem>> &items);
    void removeFileItem(const std::shared_ptr<MVFileItem> &item);
    void clearFileItems();

    // Pages.
    long maxPageNum() const;
    // Page numbers count from 0, so the count is the highest number plus one: 13 tiles at six to a
    // page fill pages 0 to 2, which makes 3.
    long countOfPage() const { return maxPageNum() + 1; }
    long pageNum() const { return m_pageNum; }
    void setPageNum(long page);
    void relayout();
    void moveToNumOfPage(long page);
    // No range check happens at this point: from page 0 this asks moveToNumOfPage for page -1.
    void pageUp() { moveToNumOfPage(m_pageNum - 1); }
    void pageDown() { moveToNumOfPage(m_pageNum + 1); }
    // Tests the queue and not an animation, so the answer turns false when the last move is taken
    // out of the queue.
    bool isPageMoving() const { return !m_movePageWaitingQueue.empty(); }
    // The configured duration (ms) each page move started with, in order.
    QList<int> pageMoveDurations() const { return m_pageMoveDurations; }

    // Progress on one tile (nothing while bit 16 is set).
    void startProgress(const std::shared_ptr<MVFileItem> &item);
    void updateProgress(double value);
    void stopProgress();
    MVFileItemView *convertingItem() const { return m_convertingItem; }

    // Locks: 0 clears, 0xFFFFFF sets exactly that, anything else is or'ed in.
    void lock(long bits);
    long lockType() const { return m_lockActionType; }
    // All the asked bits must be set. With 27 set, asking for 7 gives 27 & 7 = 3 and so false,
    // while asking for 3 gives true. Asking for 0 is true whatever is set.
    bool isLockedType(long bits) const { return (m_lockActionType & bits) == bits; }

    // Tile questions.
    bool isSelected(const MVFileItemView *tile) const override;
    bool isVisibled(const MVFileItemView *tile) const override;
    bool isLocked(const MVFileItemView *tile) const override;
    long indexOfItemView(const MVFileItemView *tile) const override;
    long countOfItemView(const MVFileItemView *tile) const override;

    // Selection.
    void selectFileItemViews(const QList<MVFileItemView *> &tiles);
    void deselecteFileItemViews(const QList<MVFileItemView *> &tiles);
    void clearAllSelectedFileItemViews();
    void selectFileItems(const QList<std::shared_ptr<MVFileItem>> &items);
    QList<std::shared_ptr<MVFileItem>> selectedFileItems() const;
    void clearAllSelectedFileItems();
    QList<MVFileItemView *> sortSelectedFileItemViews() const;
    long anchorIndex() const { return m_anchorIndex; }
    MVFileItemView *fileItemViewAtPosition(const QPoint &point) const;

    // Reordering by buttons.
    void moveUp();
    void moveDown();

    // The context menu (not owned).
    void setMenu(QMenu *menu) { m_menu = menu; }
    QMenu *menu() const { return m_menu; }

    // Tile drags, tracked by the list itself.
    QRect dragAreaForSelectedFileItemViews() const;
    QImage dragImageForSelectedFileItemViews() const;
    bool isDraggingTiles() const { return m_dragging; }
    QLabel *dragImageWindow() const { return m_dragWindow; }
    cocoa::ImageView *leftArrowImageView() const { return m_leftArrowImageView; }
    cocoa::ImageView *rightArrowImageView() const { return m_rightArrowImageView; }
    bool isHiddenOfArrows() const { return m_isHiddenOfLeftArrow; }
    QTimer *pageTimer() const { return m_timer; }
    bool isRelayouting() const { return m_isRelayouting; }
    void dragEnterArrowRegion(const QPoint &point);
    void dragExitArrowRegion(const QPoint &point);
    void timerAction();
    void dragRelayout(const QPoint &point);
    // The arrows' fade: a fade asked for while one runs is made good at its end.
    void setHiddenWithAnimation(QWidget *view, bool hidden, const std::function<void()> &done = {});

    // Drops from other applications.
    QStringList processDraggedTypes(const QStringList &paths) const;
    unsigned long dragOperation() const { return m_dragOperation; }

    QCursor addCursor();
    QCursor removeCursor();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // isPaths tells which of the two lists the task carries. The types are held by value, so a
    // queued task keeps the ones it was given even if the list's own types change afterwards.
    struct LoadTask {
        QStringList paths;
        QList<std::shared_ptr<MVFileItem>> items;
        bool isPaths = true;
        QStringList types;
    };
    struct PageMove {
        long newPage;
        long oldPage;
        bool waited;
    };

    void queueLoad(LoadTask task);
    void startLoadThread();
    void runLoadTask(const LoadTask &task);
    bool pause(int ms);
    // The icon comes as a QImage, which may be made on a background thread; the tile is a widget,
    // which Qt allows only on the main thread.
    void makeTile(const std::shared_ptr<MVFileItem> &item, const QImage &icon, long count, long index);
    void finishLoad(long count);

    QList<MVFileItemView *> tilesOfPage(long page) const;
    void setSubviews(const QList<MVFileItemView *> &tiles);
    void startPageMove();
    void reportSelection();
    void placeArrows();
    void stopPageTimer();
    void hideArrowsIfShown();

    void mouseUp(QMouseEvent *event);
    void rightMouseDown(QMouseEvent *event);
    void mouseDragged(QMouseEvent *event);
    void draggedImageMovedTo(const QPoint &global);
    void draggedImageEndedAt(const QPoint &global);
    QPoint derivedPointer() const;
    void insertDragged(long target);
    void playPoof(const QPoint &global);

    // A plain pointer that does not clear itself, so the owner must outlive the list or detach
    // itself with setDelegate first.
    MVFileListViewDelegate *m_delegate = nullptr;
    // Plain pointers do not clear themselves when a tile is deleted. The same tile may also stand
    // in m_selectedFileItemViews, m_draggedTiles and m_convertingItem, so it has to leave each of
    // them before it goes.
    QList<MVFileItemView *> m_fileItemViews;
    QList<MVFileItemView *> m_selectedFileItemViews;
    std::deque<PageMove> m_movePageWaitingQueue;
    QList<int> m_pageMoveDurations;
    // Until setSupportedFileTypes is called, pdf is the one type listed; it is in lower case to
    // suit the lower-case comparison.
    QStringList m_fileTypes{QStringLiteral("pdf")};
    // Recursive, so a method holding it can call another that takes it again on the same thread;
    // mutable, so const queries can lock it too.
    mutable std::recursive_mutex m_lock;

    std::mutex m_lock2;
    std::deque<LoadTask> m_loadFileWaitingQueue;
    // A std::thread that is still joinable when destroyed ends the program, so these must be
    // joined before the vector goes.
    std::vector<std::thread> m_threads;
    std::atomic<bool> m_stopping{false};
    // A std::condition_variable waits with a std::mutex and cannot use the recursive m_lock, so a
    // wait on it needs m_lock2.
    std::condition_variable m_wake;

    long m_pageNum = 0;
    MVFileItemView *m_convertingItem = nullptr;
    // Bits add up: lock(27) and then lock(7) leave 31. A single bit cannot be taken back through
    // lock(); lock(0) drops them all together.
    long m_lockActionType = 0;
    // QPointer turns null when the animation is deleted, so one that deletes itself at its end
    // leaves no stale pointer here.
    QPointer<QAbstractAnimation> m_layoutAnimation;

    cocoa::ImageView *m_leftArrowImageView = nullptr;
    cocoa::ImageView *m_rightArrowImageView = nullptr;
    bool m_isHiddenOfLeftArrow = true;
    bool m_isHiddenOfRightArrow = true;
    QTimer *m_timer = nullptr;
    QPoint m_timerPoint;
    bool m_isRelayouting = false;

    std::optional<QCursor> m_addCursor;
    std::optional<QCursor> m_removeCursor;
    std::optional<double> m_timeRecord;
    QPoint m_mouseDownPosition;
    QPointF m_mouseDownRelatePosition;
    bool m_pressed = false;
    // -1 lies outside the tile indexes, so it can stand for having no anchor.
    long m_anchorIndex = -1;
    unsigned long m_dragOperation = MVFileListDragOperationNone;
    QMenu *m_menu = nullptr;

    bool m_dragging = false;
    QList<MVFileItemView *> m_draggedTiles;
    QLabel *m_dragWindow = nullptr;
    QSize m_dragImageSize;
};
