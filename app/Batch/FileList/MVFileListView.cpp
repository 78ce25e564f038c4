/*
 * Keeps an ordered list of tile widgets for file items and shows one page of them at a time, the
 * shown tiles being children of this widget. Loads queue up and run one after another on worker
 * threads, which build items and icons and post the tile making back to the widget's thread, where
 * a final layout shows the last page. Page changes go through a second queue, whose head is the
 * slide now running. m_lock guards the tile list, while m_lock2 guards the load queue and the
 * thread list. Lock bits can block changes, page moves and progress separately.
 */
#include "MVFileListView.h"

#include "MVBatchFileItemView.h"
#include "MVFileItemView.h"
#include "MVFileListTiming.h"
#include "MVFileListViewDelegate.h"

#include "Batch/Common/MVFileItem.h"
#include "controls/ImageNamed.h"
#include "controls/ImageView.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QTimer>

#include <algorithm>
#include <chrono>

MVFileListView::MVFileListView(QWidget *parent)
    : QWidget(parent)
{
    setAcceptDrops(true);
    // With tracking on, mouse moves arrive even while no button is held down.
    setMouseTracking(true);
    m_leftArrowImageView = new cocoa::ImageView(this);
    m_leftArrowImageView->setImage(cocoa::imageNamed(QStringLiteral("page_drag_up")));
    m_rightArrowImageView = new cocoa::ImageView(this);
    m_rightArrowImageView->setImage(cocoa::imageNamed(QStringLiteral("page_drag_down")));
    for (auto *arrow : {m_leftArrowImageView, m_rightArrowImageView}) {
        arrow->resize(arrowSize, arrowSize);
        arrow->hide();
    }
    placeArrows();
}

// Stops the loader before any tile is freed. Tiles on the shown page are children and go with the
// QWidget base.
MVFileListView::~MVFileListView()
{
    {
        // The flag is set under m_lock2 so that a worker between its check and its wait in pause()
        // cannot miss the wake-up.
        std::lock_guard<std::mutex> guard(m_lock2);
        m_stopping = true;
    }
    m_wake.notify_all();
    for (;;) {
        std::thread thread;
        {
            std::lock_guard<std::mutex> guard(m_lock2);
            if (m_threads.empty())
                break;
            // The thread is moved out and joined after the mutex is released. A finishing worker
            // needs m_lock2 to pop its task, so joining under it would deadlock. Once m_stopping
            // is set, startLoadThread adds no more threads, so the loop ends.
            thread = std::move(m_threads.back());
            m_threads.pop_back();
        }
        if (thread.joinable())
            thread.join();
    }
    stopPageTimer();
    delete m_dragWindow;
    // Tiles of other pages have no parent to free them.
    for (MVFileItemView *tile : m_fileItemViews) {
        if (tile->parent() != this)
            delete tile;
    }
}

// Queries ------------------------------------------------------------------

long MVFileListView::countOfFileItems() const
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_fileItemViews.size();
}

// Hands out a copy of the list, so the caller can iterate without the lock. The tiles still belong
// to this view, and a later removal deletes them.
QList<MVFileItemView *> MVFileListView::fileItemViews() const
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_fileItemViews;
}

QList<std::shared_ptr<MVFileItem>> MVFileListView::allFileItems() const
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    QList<std::shared_ptr<MVFileItem>> items;
    for (MVFileItemView *tile : m_fileItemViews)
        items << tile->fileItem();
    return items;
}

// A negative index passed by mistake turns into a huge unsigned value and yields nullptr like any
// index past the end.
std::shared_ptr<MVFileItem> MVFileListView::fileItemAtIndex(unsigned long index) const
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return index < (unsigned long)m_fileItemViews.size() ? m_fileItemViews.at(qsizetype(index))->fileItem() : nullptr;
}

// Clips the range to the list instead of failing. With 10 tiles, location 8 and length 5 give
// items 8 and 9; location -2 and length 5 give items 0 to 2.
QList<std::shared_ptr<MVFileItem>> MVFileListView::fileItemsAtRange(long location, long length) const
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    QList<std::shared_ptr<MVFileItem>> items;
    const long end = std::min<long>(location + length, m_fileItemViews.size());
    for (long i = std::max(0L, location); i < end; ++i)
        items << m_fileItemViews.at(i)->fileItem();
    return items;
}

// Matches by shared pointer identity, not by path, and returns the first tile if the same item is
// listed twice.
MVFileItemView *MVFileListView::fileItemViewWithFileItem(const std::shared_ptr<MVFileItem> &item) const
{
    if (!item)
        return nullptr;
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    for (MVFileItemView *tile : m_fileItemViews) {
        if (tile->fileItem() == item)
            return tile;
    }
    return nullptr;
}

bool MVFileListView::containFileItem(const std::shared_ptr<MVFileItem> &item) const
{
    return fileItemViewWithFileItem(item) != nullptr;
}

// Compares the path string exactly, including case. Files still waiting in a load have no tile yet
// and are not found.
bool MVFileListView::fileItemWithPathHasExisted(const QString &path) const
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return std::any_of(m_fileItemViews.begin(), m_fileItemViews.end(), [&](MVFileItemView *tile) {
        return tile->fileItem() && tile->fileItem()->srcFilePath() == path;
    });
}

void MVFileListView::setSupportedFileTypes(const QStringList &types)
{
    m_fileTypes = types;
}

QStringList MVFileListView::supportedFileTypes() const
{
    return m_fileTypes;
}

bool MVFileListView::supportedFileTypes(const QString &extension) const
{
    const QString lower = extension.toLower();
    return std::any_of(m_fileTypes.begin(), m_fileTypes.end(),
                       [&](const QString &type) { return type.toLower() == lower; });
}

// Tile questions -------------------------------------------------------------

bool MVFileListView::isSelected(const MVFileItemView *tile) const
{
    return std::find(m_selectedFileItemViews.begin(), m_selectedFileItemViews.end(), tile)
           != m_selectedFileItemViews.end();
}

// Works from the tile's place in the list and the current page number, not from the widget's own
// visibility, so the answer is already right while a page slide is running.
bool MVFileListView::isVisibled(const MVFileItemView *tile) const
{
    const long index = indexOfItemView(tile);
    // The check for index >= 0 matters: integer division truncates towards zero, so the -1 of an
    // unknown tile could otherwise count as page 0.
    return index >= 0 && index / tilesPerPage == m_pageNum;
}

// The tile is ignored: the pointer lock covers the whole list.
bool MVFileListView::isLocked(const MVFileItemView *) const
{
    return isLockedType(MVFileListLockPointer);
}

long MVFileListView::indexOfItemView(const MVFileItemView *tile) const
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_fileItemViews.indexOf(const_cast<MVFileItemView *>(tile));
}

long MVFileListView::countOfItemView(const MVFileItemView *) const
{
    return countOfFileItems();
}

// Locks ----------------------------------------------------------------------

void MVFileListView::lock(long bits)
{
    if (bits == 0)
        m_lockActionType = 0;
    else if (bits == MVFileListLockAll)
        m_lockActionType = MVFileListLockAll;
    else
        m_lockActionType |= bits;
}

// Loading --------------------------------------------------------------------

void MVFileListView::addFileItem(const std::shared_ptr<MVFileItem> &item)
{
    if (item)
        addFileItems({item});
}

// Returns before the items are turned into tiles. The change lock is checked when the load is
// queued, not again while it runs.
void MVFileListView::addFileItems(const QList<std::shared_ptr<MVFileItem>> &items)
{
    if (isLockedType(MVFileListLockChanges) || items.isEmpty())
        return;
    LoadTask task;
    task.items = items;
    task.isPaths = false;
    queueLoad(std::move(task));
}

void MVFileListView::loadFilePaths(const QStringList &paths)
{
    if (isLockedType(MVFileListLockChanges) || paths.isEmpty())
        return;
    LoadTask task;
    task.paths = paths;
    queueLoad(std::move(task));
}

void MVFileListView::queueLoad(LoadTask task)
{
    // The task carries its own copy of the types, so the worker never reads m_fileTypes and a
    // later setSupportedFileTypes does not affect loads already queued.
    task.types = m_fileTypes;
    bool alone = false;
    {
        std::lock_guard<std::mutex> guard(m_lock2);
        m_loadFileWaitingQueue.push_back(std::move(task));
        // A running task stays at the head of the queue until it is done. A size of 1 after the
        // push therefore means that no load is running and this one must be started; otherwise the
        // running thread starts it when its turn comes.
        alone = m_loadFileWaitingQueue.size() == 1;
        if (alone)
            startLoadThread();
    }
}

// Under m_lock2: one thread for the task at the head of the queue.
void MVFileListView::startLoadThread()
{
    if (m_stopping || m_loadFileWaitingQueue.empty())
        return;
    LoadTask task = m_loadFileWaitingQueue.front();
    // Each task gets a new thread, and the finishing thread starts its successor while still
    // holding m_lock2. Finished threads stay in m_threads until the destructor joins them, since a
    // thread cannot join itself.
    m_threads.emplace_back([this, task] {
        runLoadTask(task);
        std::lock_guard<std::mutex> guard(m_lock2);
        if (!m_loadFileWaitingQueue.empty())
            m_loadFileWaitingQueue.pop_front();
        startLoadThread();
    });
}

// Sleeps on the condition variable so that the destructor can cut the wait short. Returns false
// when the view is stopping, and the caller must then give up; with ms of 0 or less it just makes
// that check.
bool MVFileListView::pause(int ms)
{
    std::unique_lock<std::mutex> guard(m_lock2);
    if (ms > 0)
        m_wake.wait_for(guard, std::chrono::milliseconds(ms), [this] { return m_stopping.load(); });
    return !m_stopping;
}

// Runs on the worker thread, so whatever touches widgets is posted to the view. The posted calls
// are handled in order: first the announcement, then one makeTile per entry, then finishLoad.
void MVFileListView::runLoadTask(const LoadTask &task)
{
    QList<std::shared_ptr<MVFileItem>> items = task.items;
    QStringList paths;
    if (task.isPaths) {
        const auto supported = [&task](const QString &name) {
            // suffix() is the part after the last dot, so "photo.JPG" is compared as "jpg" and
            // "a.tar.gz" as "gz".
            const QString suffix = QFileInfo(name).suffix().toLower();
            return std::any_of(task.types.begin(), task.types.end(),
                               [&](const QString &type) { return type.toLower() == suffix; });
        };
        for (const QString &path : task.paths) {
            const QFileInfo info(path);
            if (info.isDir()) {
                const QDir dir(path);
                // Folders are opened one level deep: subfolders are not entered, and the files
                // come in whatever order the file system gives.
                for (const QString &name : dir.entryList(QDir::Files, QDir::Unsorted)) {
                    if (supported(name))
                        paths << dir.filePath(name);
                }
            } else if (supported(path)) {
                paths << path;
            }
        }
    }
    // Counted after filtering, so it can be smaller than the number of paths dropped in, or 0. The
    // delegate still gets both the start and the end call then.
    const long count = task.isPaths ? paths.size() : items.size();
    QMetaObject::invokeMethod(this, [this, count] {
        if (m_delegate)
            m_delegate->fileListViewWillLoadFileItems(this, count);
    }, Qt::QueuedConnection);
    if (!pause(mvfilelist::duration(MVFileListTimingPauseBeforeFirst)))
        return;
    for (long i = 0; i < count; ++i) {
        if (m_stopping)
            return;
        std::shared_ptr<MVFileItem> item;
        if (task.isPaths) {
            // This delegate call is made on the worker thread, unlike the other load callbacks, so
            // an implementation must not touch widgets in it.
            if (m_delegate)
                item = m_delegate->fileListViewFileItemForFilePath(this, paths.at(i));
            if (!item)
                item = MVFileItem::fileItemWithFile(paths.at(i));
        } else {
            item = items.at(i);
        }
        // The icon is rendered here; the item takes it on the main thread.
        const QImage icon = item && item->iconImage().isNull() ? MVBatchFileItemView::thumbnailForPath(item->srcFilePath())
                                                                : QImage();
        QMetaObject::invokeMethod(this, [this, item, icon, count, i] { makeTile(item, icon, count, i); },
                                  Qt::QueuedConnection);
    }
    if (!pause(mvfilelist::duration(MVFileListTimingPauseAfterLast)))
        return;
    QMetaObject::invokeMethod(this, [this, count] { finishLoad(count); }, Qt::QueuedConnection);
    pause(mvfilelist::duration(MVFileListTimingPauseBeforeNext));
}

// Adds one tile at the end of the list without showing it. The index is the position within this
// load, not within the whole list.
void MVFileListView::makeTile(const std::shared_ptr<MVFileItem> &item, const QImage &icon, long count, long index)
{
    if (!item)
        return;
    // Checked again because the item may have received an icon between the worker's look and this
    // call.
    if (!icon.isNull() && item->iconImage().isNull())
        item->setIconImage(icon);
    MVFileItemView *tile = m_delegate ? m_delegate->fileListViewFileItemViewForFileItem(this, item) : nullptr;
    if (!tile)
        tile = MVFileItemView::fileItemView(item);
    tile->setDelegate(this);
    tile->resize(width(), tile->height());
    // New tiles stay out of the view until the load's layout.
    if (tile->parent() == this)
        tile->setParent(nullptr);
    tile->hide();
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        m_fileItemViews << tile;
    }
    if (m_delegate)
        m_delegate->fileListViewDoingLoadFileItemFileItemIndexOfFileItem(this, count, item, index);
}

// Shows the last page after a load. With 25 tiles and, say, 10 to a page, m_pageNum becomes 25 and
// the layout brings it down to 2. As the field is written directly, setPageNum sees a change and
// tells the delegate even if the last page was already showing.
void MVFileListView::finishLoad(long count)
{
    // Past the end: the layout clamps it to the last page.
    m_pageNum = std::max<long>(countOfFileItems(), 1);
    relayout();
    if (m_delegate)
        m_delegate->fileListViewDidLoadFileItems(this, count);
}

// Removal --------------------------------------------------------------------

void MVFileListView::removeFileItems(const QList<std::shared_ptr<MVFileItem>> &items)
{
    if (isLockedType(MVFileListLockChanges))
        return;
    QList<MVFileItemView *> collected;
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        for (const auto &item : items) {
            for (MVFileItemView *tile : m_fileItemViews) {
                // Takes one tile per entry in items. If an item is listed twice, the second pass
                // skips the tile already collected and finds the next one with the same item.
                if (tile->fileItem() == item && !collected.contains(tile)) {
                    collected << tile;
                    break;
                }
            }
        }
    }
    for (MVFileItemView *tile : collected) {
        tile->hide();
        tile->setParent(nullptr);
    }
    // Deselection comes while the tiles are still in m_fileItemViews and still alive.
    deselecteFileItemViews(collected);
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        for (MVFileItemView *tile : collected)
            m_fileItemViews.removeOne(tile);
    }
    for (MVFileItemView *tile : collected) {
        if (tile == m_convertingItem)
            m_convertingItem = nullptr;
        // The delegate is cut first so that a dying tile cannot call back. deleteLater lets a
        // removal started from one of the tile's own handlers finish before the tile goes.
        tile->setDelegate(nullptr);
        tile->deleteLater();
    }
    relayout();
    if (m_delegate)
        m_delegate->fileListViewDidRemoveFileItems(this, items);
}

void MVFileListView::removeFileItem(const std::shared_ptr<MVFileItem> &item)
{
    if (MVFileItemView *tile = fileItemViewWithFileItem(item))
        deselecteFileItemViews({tile});
    if (item)
        removeFileItems({item});
}

// Removes every tile at once. The delegate receives an empty item list, unlike after
// removeFileItems, which passes on the list it was given.
void MVFileListView::clearFileItems()
{
    if (isLockedType(MVFileListLockChanges) || countOfFileItems() == 0)
        return;
    clearAllSelectedFileItems();
    setSubviews({});
    QList<MVFileItemView *> tiles;
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        // The list is emptied under the lock and the tiles are released from the copy, so other
        // callers see either all the tiles or none.
        tiles = m_fileItemViews;
        m_fileItemViews.clear();
    }
    m_convertingItem = nullptr;
    for (MVFileItemView *tile : tiles) {
        tile->setDelegate(nullptr);
        tile->deleteLater();
    }
    relayout();
    if (m_delegate)
        m_delegate->fileListViewDidRemoveFileItems(this, {});
}

// Pages ----------------------------------------------------------------------

long MVFileListView::maxPageNum() const
{
    const long n = countOfFileItems();
    return n % tilesPerPage == 0 ? n / tilesPerPage - 1 : n / tilesPerPage;
}

// Just stores the number and reports a change; it neither clamps nor lays out. The new value is in
// place before the delegate is called.
void MVFileListView::setPageNum(long page)
{
    const long before = m_pageNum;
    m_pageNum = page;
    if (page != before && m_delegate)
        m_delegate->fileListViewPageNumDidChange(this, page);
}

QList<MVFileItemView *> MVFileListView::tilesOfPage(long page) const
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (page < 0)
        return {};
    // mid() cuts at the end of the list, so the last page may be short and a page past the end is
    // empty.
    return m_fileItemViews.mid(page * tilesPerPage, tilesPerPage);
}

// Makes the given tiles the only tile children. Others are detached, not deleted, as
// m_fileItemViews still holds them for later pages.
void MVFileListView::setSubviews(const QList<MVFileItemView *> &tiles)
{
    // A copy: taking a tile out changes the list of children.
    const QObjectList current = children();
    for (QObject *child : current) {
        auto *tile = qobject_cast<MVFileItemView *>(child);
        if (tile && !tiles.contains(tile)) {
            tile->hide();
            tile->setParent(nullptr);
        }
    }
    for (MVFileItemView *tile : tiles) {
        if (tile->parent() != this)
            tile->setParent(this);
        // Needed even for tiles that were visible before, because setParent hides a widget.
        tile->show();
    }
    // A newly added child lies on top of its siblings and would cover the arrows.
    if (!(m_leftArrowImageView->isHidden() && m_rightArrowImageView->isHidden())) {
        m_leftArrowImageView->raise();
        m_rightArrowImageView->raise();
    }
}

// Brings the page number into range and slides the page's tiles into a column from the top. Call
// it after any change to the list. With no tiles it does nothing, and the page number stays as it
// is.
void MVFileListView::relayout()
{
    if (countOfFileItems() == 0)
        return;
    setPageNum(std::clamp(m_pageNum, 0L, maxPageNum()));
    const QList<MVFileItemView *> tiles = tilesOfPage(m_pageNum);
    setSubviews(tiles);
    // Two running groups would both set the position of the same tiles.
    if (m_layoutAnimation)
        m_layoutAnimation->stop();
    auto *group = new QParallelAnimationGroup(this);
    int y = 0;
    for (MVFileItemView *tile : tiles) {
        // No start value is set, so each tile moves from wherever it is now, including halfway
        // through a stopped layout.
        auto *move = new QPropertyAnimation(tile, "pos", group);
        move->setDuration(mvfilelist::duration(MVFileListTimingLayout));
        move->setEndValue(QPoint(0, y));
        group->addAnimation(move);
        y += tile->height();
    }
    m_layoutAnimation = group;
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

// Changes the page number at once and lets the slide follow. A second call during a slide
// therefore starts from the page last asked for: going 0 to 1 and then 1 to 2 queues both moves,
// the second one marked as waited.
void MVFileListView::moveToNumOfPage(long page)
{
    if (isLockedType(MVFileListLockPages) || countOfFileItems() == 0)
        return;
    const long target = std::clamp(page, 0L, maxPageNum());
    if (target == m_pageNum)
        return;
    const long old = m_pageNum;
    setPageNum(target);
    m_movePageWaitingQueue.push_back({target, old, !m_movePageWaitingQueue.empty()});
    // As with loads, the running move stays at the head, so a size of 1 means that no slide is
    // under way.
    if (m_movePageWaitingQueue.size() == 1)
        startPageMove();
}

// Runs the move at the head of the queue. Going forward in a view 600 high, the new tiles start at
// y 600 and end at 0, while the old ones end at -600; going back mirrors this.
void MVFileListView::startPageMove()
{
    if (m_movePageWaitingQueue.empty())
        return;
    const PageMove move = m_movePageWaitingQueue.front();
    const bool forward = move.newPage > move.oldPage;
    const int h = height();
    const QList<MVFileItemView *> incoming = tilesOfPage(move.newPage);
    const QList<MVFileItemView *> outgoing = tilesOfPage(move.oldPage);
    int y = forward ? h : -h;
    for (MVFileItemView *tile : incoming) {
        if (tile->parent() != this)
            tile->setParent(this);
        tile->move(0, y);
        tile->show();
        y += tile->height();
    }
    m_leftArrowImageView->raise();
    m_rightArrowImageView->raise();
    // Moves that queued up catch up faster.
    const MVFileListTiming timing = move.waited || m_movePageWaitingQueue.size() > 1 ? MVFileListTimingPageMoveQueued
                                                                                     : MVFileListTimingPageMove;
    // Stores the number of the chosen timing, not milliseconds; mvfilelist::duration does that
    // conversion.
    m_pageMoveDurations << int(timing);
    auto *group = new QParallelAnimationGroup(this);
    y = forward ? -h : h;
    for (MVFileItemView *tile : outgoing) {
        auto *slide = new QPropertyAnimation(tile, "pos", group);
        slide->setDuration(mvfilelist::duration(timing));
        slide->setEndValue(QPoint(0, y));
        group->addAnimation(slide);
        y += tile->height();
    }
    y = 0;
    for (MVFileItemView *tile : incoming) {
        // Animates the geometry rather than the position, so incoming tiles also reach the
        // standard size, and their end positions are spaced by the standard height.
        auto *slide = new QPropertyAnimation(tile, "geometry", group);
        slide->setDuration(mvfilelist::duration(timing));
        slide->setEndValue(QRect(0, y, MVFileItemView::standardWidth, MVFileItemView::standardHeight));
        group->addAnimation(slide);
        y += MVFileItemView::standardHeight;
    }
    // The end is handled from the event loop, so moves asked for meanwhile queue up.
    connect(group, &QAbstractAnimation::finished, this, [this] {
        if (m_movePageWaitingQueue.empty())
            return;
        // Detaches the old page's tiles. The page is read again from the list, so tiles removed
        // during the slide are not brought back.
        setSubviews(tilesOfPage(m_movePageWaitingQueue.front().newPage));
        // Popped only after the page is settled; until then, new moves see a busy queue and wait.
        m_movePageWaitingQueue.pop_front();
        startPageMove();
    }, Qt::QueuedConnection);
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

// Progress -------------------------------------------------------------------

void MVFileListView::startProgress(const std::shared_ptr<MVFileItem> &item)
{
    if (isLockedType(MVFileListLockProgress) || m_convertingItem)
        return;
    clearAllSelectedFileItemViews();
    MVFileItemView *tile = fileItemViewWithFileItem(item);
    if (!tile)
        return;
    m_convertingItem = tile;
    // Brings the tile's page into view. If pages are locked the move is refused, but progress
    // still starts on the hidden tile.
    if (!isVisibled(tile))
        moveToNumOfPage(indexOfItemView(tile) / tilesPerPage);
    tile->startProgress();
}

void MVFileListView::updateProgress(double value)
{
    if (isLockedType(MVFileListLockProgress) || !m_convertingItem)
        return;
    m_convertingItem->updateProgress(value);
}

// While progress is locked this does nothing, and the tile stays the converting one.
void MVFileListView::stopProgress()
{
    if (isLockedType(MVFileListLockProgress) || !m_convertingItem)
        return;
    m_convertingItem->stopProgress();
    m_convertingItem = nullptr;
}

void MVFileListView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeArrows();
}

// Centres the arrows vertically at the left and right edges. With a height of 500 and an arrow of
// 40, y is 230. Must run again after each resize, as no layout manages them.
void MVFileListView::placeArrows()
{
    const int y = (height() - arrowSize) / 2;
    m_leftArrowImageView->move(0, y);
    m_rightArrowImageView->move(width() - arrowSize, y);
}

#include "moc_MVFileListView.cpp"
