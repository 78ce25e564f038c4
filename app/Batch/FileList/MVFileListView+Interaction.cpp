// Selection, pointer and wheel input, reordering, tile drags and drops.

#include "MVFileItemView.h"
#include "MVFileListTiming.h"
#include "MVFileListView.h"
#include "MVFileListViewDelegate.h"

#include "Batch/Common/MVFileItem.h"
#include "controls/ImageNamed.h"
#include "controls/ImageView.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// The cloud left where tiles were dragged out of the window: a small window
// of its own that fades away.
class MVPoofWindow : public QWidget
{
public:
    MVPoofWindow()
        : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                               | Qt::WindowDoesNotAcceptFocus)
    {
        setObjectName(QStringLiteral("MVPoof"));
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_ShowWithoutActivating);
        // playPoof() keeps no pointer to this window, so closing it at the end of the fade is what
        // frees it.
        setAttribute(Qt::WA_DeleteOnClose);
        resize(48, 48);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(170, 170, 170), 1.5));
        painter.setBrush(QColor(245, 245, 245));
        for (const QRectF &puff : {QRectF(6, 16, 20, 20), QRectF(16, 8, 22, 22), QRectF(22, 18, 20, 20),
                                   QRectF(12, 22, 24, 18)})
            painter.drawEllipse(puff);
    }
};

QList<std::shared_ptr<MVFileItem>> itemsOf(const QList<MVFileItemView *> &tiles)
{
    QList<std::shared_ptr<MVFileItem>> items;
    for (MVFileItemView *tile : tiles)
        items << tile->fileItem();
    return items;
}

QStringList localPaths(const QMimeData *mime)
{
    // Web addresses and other URLs that are not local files are dropped, and null data gives an
    // empty list.
    QStringList paths;
    if (!mime)
        return paths;
    for (const QUrl &url : mime->urls()) {
        if (url.isLocalFile())
            paths << url.toLocalFile();
    }
    return paths;
}

} // namespace

// Selection ------------------------------------------------------------------

void MVFileListView::reportSelection()
{
    // The delegate gets the items in list order, not in the order they were clicked, because
    // selectedFileItems() sorts them.
    if (m_delegate)
        m_delegate->fileListViewSelectedItemsDidChange(this, selectedFileItems());
}

// Replaces the selection. If something was selected before, the delegate is told twice: first of
// the empty selection, then of the new one. An empty argument still sends a report.
void MVFileListView::selectFileItemViews(const QList<MVFileItemView *> &tiles)
{
    clearAllSelectedFileItemViews();
    for (MVFileItemView *tile : tiles) {
        // A tile named twice is selected once, so removeOne() is enough to take it out again.
        if (m_selectedFileItemViews.contains(tile))
            continue;
        m_selectedFileItemViews << tile;
        tile->select();
        tile->update();
    }
    reportSelection();
}

// Tiles that are not selected are passed over, but the report goes out in any case.
void MVFileListView::deselecteFileItemViews(const QList<MVFileItemView *> &tiles)
{
    for (MVFileItemView *tile : tiles) {
        if (m_selectedFileItemViews.removeOne(tile)) {
            tile->deselect();
            tile->update();
        }
    }
    reportSelection();
}

void MVFileListView::clearAllSelectedFileItemViews()
{
    if (m_selectedFileItemViews.isEmpty())
        return;
    // Works on a copy and empties the member first, so a deselect() that looks at the selection
    // already finds it empty.
    const QList<MVFileItemView *> former = m_selectedFileItemViews;
    m_selectedFileItemViews.clear();
    for (MVFileItemView *tile : former) {
        tile->deselect();
        tile->update();
    }
    reportSelection();
}

void MVFileListView::selectFileItems(const QList<std::shared_ptr<MVFileItem>> &items)
{
    // Under this lock the request is dropped, not kept for later. Items without a tile are
    // skipped, and if none has one the selection ends up empty.
    if (isLockedType(MVFileListLockChanges))
        return;
    QList<MVFileItemView *> tiles;
    for (const auto &item : items) {
        if (MVFileItemView *tile = fileItemViewWithFileItem(item))
            tiles << tile;
    }
    selectFileItemViews(tiles);
}

// The member holds tiles in the order they were selected; this walks the full list instead and
// picks the selected ones. Clicking tile 5 and then tile 2 gives 2, 5. A selected tile that has
// left the list does not appear in the result.
QList<MVFileItemView *> MVFileListView::sortSelectedFileItemViews() const
{
    QList<MVFileItemView *> sorted;
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    for (MVFileItemView *tile : m_fileItemViews) {
        if (m_selectedFileItemViews.contains(tile))
            sorted << tile;
    }
    return sorted;
}

QList<std::shared_ptr<MVFileItem>> MVFileListView::selectedFileItems() const
{
    return itemsOf(sortSelectedFileItemViews());
}

void MVFileListView::clearAllSelectedFileItems()
{
    if (isLockedType(MVFileListLockChanges) || m_selectedFileItemViews.isEmpty())
        return;
    // The items are read from the selection, so they must be handed over before the selection is
    // cleared.
    removeFileItems(selectedFileItems());
    clearAllSelectedFileItemViews();
}

// Tests the standard-size frame, not the current size. The search does not stop at the first hit:
// Qt keeps children in stacking order, so where tiles overlap during a move the topmost one wins.
MVFileItemView *MVFileListView::fileItemViewAtPosition(const QPoint &point) const
{
    MVFileItemView *found = nullptr;
    for (QObject *child : children()) {
        auto *tile = qobject_cast<MVFileItemView *>(child);
        if (tile && !tile->isHidden() && tile->mainFrame().contains(point))
            found = tile;
    }
    return found;
}

// Reordering by buttons --------------------------------------------------------

void MVFileListView::moveUp()
{
    if (isPageMoving() || m_selectedFileItemViews.isEmpty())
        return;
    const QList<MVFileItemView *> moved = sortSelectedFileItemViews();
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        // The topmost selected tile has no selected tile before it, so its index still holds after
        // the removal below. With A B C D E and C, E selected, a is 2, the rest is A B D, and
        // inserting at 1 gives A C E B D: scattered tiles are gathered into one block. At the top
        // of the list the block stays at 0.
        const long a = m_fileItemViews.indexOf(moved.first());
        for (MVFileItemView *tile : moved)
            m_fileItemViews.removeOne(tile);
        long at = std::max(0L, a - 1);
        for (MVFileItemView *tile : moved)
            m_fileItemViews.insert(at++, tile);
    }
    // The view follows the first moved tile, turning the page if that tile has crossed a page
    // border.
    const long first = indexOfItemView(moved.first());
    if (first / tilesPerPage == m_pageNum)
        relayout();
    else
        moveToNumOfPage(first / tilesPerPage);
}

void MVFileListView::moveDown()
{
    if (isPageMoving() || m_selectedFileItemViews.isEmpty())
        return;
    const QList<MVFileItemView *> moved = sortSelectedFileItemViews();
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        const long n = m_fileItemViews.size();
        const long k = moved.size();
        const long b = m_fileItemViews.indexOf(moved.last());
        for (MVFileItemView *tile : moved)
            m_fileItemViews.removeOne(tile);
        // Taking out k tiles leaves b - k + 1 tiles up to the old place of the last one; one more
        // steps over the next neighbour. With A B C D E and A, C selected, b is 2 and k is 2, so
        // at is 2 in B D E, giving B D A C E. If the last moved tile already ends the list there
        // is no neighbour to pass, and the block goes to the end.
        long at = b + 1 < n ? b - k + 2 : b - k + 1;
        for (MVFileItemView *tile : moved)
            m_fileItemViews.insert(at++, tile);
    }
    // Going down, the view follows the last moved tile, where moveUp() follows the first.
    const long last = indexOfItemView(moved.last());
    if (last / tilesPerPage == m_pageNum)
        relayout();
    else
        moveToNumOfPage(last / tilesPerPage);
}

// Pointer --------------------------------------------------------------------

void MVFileListView::mousePressEvent(QMouseEvent *event)
{
    // Accepted before the checks, so that even a press ignored because of a lock does not travel
    // on to the parent widget.
    event->accept();
    if (m_dragging || isLockedType(MVFileListLockPointer))
        return;
    if (event->button() == Qt::RightButton) {
        rightMouseDown(event);
        return;
    }
    if (event->button() == Qt::LeftButton) {
        // A press selects nothing yet. It becomes a click in mouseUp() or a drag in
        // mouseDragged(), whichever comes first.
        m_mouseDownPosition = event->position().toPoint();
        m_pressed = true;
    }
}

void MVFileListView::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    // A drag under way goes on whatever the locks.
    if (m_dragging) {
        draggedImageMovedTo(event->globalPosition().toPoint());
        return;
    }
    if (isLockedType(MVFileListLockPointer))
        return;
    if ((event->buttons() & Qt::LeftButton) && m_pressed) {
        mouseDragged(event);
        return;
    }
    if (m_delegate && event->buttons() == Qt::NoButton)
        m_delegate->fileListViewMouseMoved(this, event);
}

void MVFileListView::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    // While tiles are dragged only the left button's release ends the drag; releases of other
    // buttons are swallowed.
    if (m_dragging) {
        if (event->button() == Qt::LeftButton)
            draggedImageEndedAt(event->globalPosition().toPoint());
        return;
    }
    // Cleared before the checks, so a release that arrives under a lock leaves no stale press from
    // which a later move could start a drag.
    const bool pressed = m_pressed;
    m_pressed = false;
    if (isLockedType(MVFileListLockPointer) || event->button() != Qt::LeftButton || !pressed)
        return;
    mouseUp(event);
}

void MVFileListView::mouseUp(QMouseEvent *event)
{
    MVFileItemView *tile = fileItemViewAtPosition(event->position().toPoint());
    const long i = tile ? indexOfItemView(tile) : -1;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (modifiers & Qt::ShiftModifier) {
        if (!tile)
            return;
        const long n = countOfFileItems();
        // Without a usable anchor, for instance because the list has become shorter, Shift acts
        // like a plain click on this tile.
        if (m_anchorIndex < 0 || m_anchorIndex >= n) {
            selectFileItemViews({tile});
            return;
        }
        // The range runs in either direction and includes both ends: anchor 2 and a click on 5, or
        // the reverse, take mid(2, 4), tiles 2 to 5. The anchor stays put, so the next Shift click
        // spans from the same tile.
        const long from = std::min(m_anchorIndex, i);
        const long to = std::max(m_anchorIndex, i);
        selectFileItemViews(fileItemViews().mid(from, to - from + 1));
        return;
    }
    // Command on the desktop this was written for is Control here.
    if (modifiers & Qt::ControlModifier) {
        if (!tile)
            return;
        // Toggles this one tile and leaves the rest of the selection alone, which is why it does
        // not go through selectFileItemViews().
        if (m_selectedFileItemViews.removeOne(tile)) {
            tile->deselect();
        } else {
            m_selectedFileItemViews << tile;
            tile->select();
        }
        // The anchor moves only when the toggle leaves exactly one tile selected, and then to that
        // tile, which need not be the clicked one.
        if (m_selectedFileItemViews.size() == 1)
            m_anchorIndex = indexOfItemView(m_selectedFileItemViews.first());
        tile->update();
        reportSelection();
        return;
    }
    // A plain click on empty ground clears the selection, and so does one on a selected tile, even
    // when several are selected.
    if (!tile || isSelected(tile)) {
        clearAllSelectedFileItemViews();
        return;
    }
    selectFileItemViews({tile});
    m_anchorIndex = i;
}

void MVFileListView::rightMouseDown(QMouseEvent *event)
{
    MVFileItemView *tile = fileItemViewAtPosition(event->position().toPoint());
    if (!tile)
        return;
    // A right click inside the selection keeps it, so the menu can act on all selected tiles;
    // outside it, the tile under the pointer becomes the whole selection. On empty ground no menu
    // opens.
    if (!isSelected(tile)) {
        selectFileItemViews({tile});
        m_anchorIndex = indexOfItemView(tile);
    }
    if (m_menu)
        m_menu->popup(event->globalPosition().toPoint());
}

void MVFileListView::wheelEvent(QWheelEvent *event)
{
    event->accept();
    if (isLockedType(MVFileListLockPointer))
        return;
    const double stamp = double(event->timestamp()) / 1000.0;
    // Allows one page turn per half second, so a single sweep of the wheel does not race through
    // the list. Dropped events do not renew the time: with events at 10.0, 10.3 and 10.6 s, the
    // first and third get through. The delegate does not hear of dropped ones.
    if (m_timeRecord && stamp - *m_timeRecord <= 0.5)
        return;
    m_timeRecord = stamp;
    const int dy = event->angleDelta().y();
    if (dy > 0)
        pageUp();
    else if (dy < 0)
        pageDown();
    if (m_delegate)
        m_delegate->fileListViewScrollWheel(this, event);
}

void MVFileListView::enterEvent(QEnterEvent *event)
{
    if (!isLockedType(MVFileListLockPointer) && m_delegate)
        m_delegate->fileListViewMouseEntered(this, event);
}

void MVFileListView::leaveEvent(QEvent *event)
{
    if (!isLockedType(MVFileListLockPointer) && m_delegate)
        m_delegate->fileListViewMouseExited(this, event);
}

// Tile drags -------------------------------------------------------------------

QRect MVFileListView::dragAreaForSelectedFileItemViews() const
{
    if (m_selectedFileItemViews.isEmpty())
        return {};
    const MVFileItemView *last = m_selectedFileItemViews.last();
    // The area is as high as all selected tiles stacked, but no higher than the usable screen: 20
    // tiles of 80 would need 1600 and get 1040 on a screen with that much room.
    int height = int(m_selectedFileItemViews.size()) * last->height();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        height = std::min(height, screen->availableGeometry().height());
    return QRect(0, 0, last->width(), height);
}

QImage MVFileListView::dragImageForSelectedFileItemViews() const
{
    const QRect area = dragAreaForSelectedFileItemViews();
    const QList<MVFileItemView *> tiles = sortSelectedFileItemViews();
    // With no tile to draw, a standard icon takes the place of the picture.
    if (area.isEmpty() || tiles.isEmpty()) {
        return style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(32, 32).toImage();
    }
    QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setOpacity(0.8);
    // When the area was capped, the tiles are squeezed rather than cut off: 1040 shared by 20
    // tiles gives rows of 52 instead of 80.
    const double row = double(area.height()) / double(tiles.size());
    for (qsizetype i = 0; i < tiles.size(); ++i)
        painter.drawImage(QRectF(0, row * double(i), area.width(), row), tiles.at(i)->viewImage());
    return image;
}

void MVFileListView::mouseDragged(QMouseEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    MVFileItemView *pressed = fileItemViewAtPosition(m_mouseDownPosition);
    const QPointF pointer = event->position();
    const float dx = float(pointer.x() - m_mouseDownPosition.x());
    const float dy = float(pointer.y() - m_mouseDownPosition.y());
    // The drag starts 5 pixels from the press: an offset of 3, 4 is enough, one of 3, 3 (about
    // 4.2) is not. Until then the press stays pending, so a later move can still start it. Shift
    // and Control belong to selecting and never start a drag.
    if ((modifiers & Qt::ShiftModifier) || std::sqrt(dx * dx + dy * dy) < 5.0f || !pressed
        || (modifiers & Qt::ControlModifier))
        return;
    // The tile under the press decides, not the one now under the pointer. If it was not selected
    // it becomes the selection, since the whole selection is what gets dragged.
    if (!isSelected(pressed))
        selectFileItemViews({pressed});
    m_draggedTiles = sortSelectedFileItemViews();
    const QImage image = dragImageForSelectedFileItemViews();
    m_dragImageSize = image.size();
    // The pointer is found again from the image: across by the press's x,
    // up from the image's bottom edge by what it is now.
    const double imageTop = pressed->y();
    // With the pressed tile at y 160, an image 80 high and the pointer at 200, the stored height
    // is 160 + 80 - 200 = 40. draggedImageMovedTo() and derivedPointer() both rely on this
    // convention and have to change together with it.
    m_mouseDownRelatePosition = QPointF(m_mouseDownPosition.x(), imageTop + image.height() - pointer.y());
    delete m_dragWindow;
    m_dragWindow = new QLabel(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                                           | Qt::WindowDoesNotAcceptFocus);
    m_dragWindow->setObjectName(QStringLiteral("MVFileListDragImage"));
    m_dragWindow->setAttribute(Qt::WA_TranslucentBackground);
    m_dragWindow->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_dragWindow->setAttribute(Qt::WA_ShowWithoutActivating);
    m_dragWindow->setPixmap(QPixmap::fromImage(image));
    m_dragWindow->resize(image.size());
    m_dragWindow->move(mapToGlobal(QPoint(int(pressed->x()), int(imageTop))));
    m_dragWindow->show();
    m_dragging = true;
    m_pressed = false;
    // The grab keeps moves and the release coming to the list when the pointer is outside the
    // window; draggedImageEndedAt() gives it back.
    grabMouse();
    setCursor(Qt::ArrowCursor);
    draggedImageMovedTo(event->globalPosition().toPoint());
}

// Reverses the placing done in draggedImageMovedTo(): for an image 80 high and a stored height of
// 40, a pointer at y 300 puts the window at 260, and 260 + 80 - 40 is 300 again. Without a drag
// window the result is 0, 0, which looks like a point inside the list.
QPoint MVFileListView::derivedPointer() const
{
    if (!m_dragWindow)
        return {};
    const QPoint image = mapFromGlobal(m_dragWindow->pos());
    return QPoint(int(image.x() + m_mouseDownRelatePosition.x()),
                  int(image.y() + m_dragImageSize.height() - m_mouseDownRelatePosition.y()));
}

void MVFileListView::draggedImageMovedTo(const QPoint &global)
{
    if (m_dragWindow) {
        const QPoint at = mapFromGlobal(global);
        m_dragWindow->move(mapToGlobal(QPoint(int(at.x() - m_mouseDownRelatePosition.x()),
                                              int(at.y() - m_dragImageSize.height() + m_mouseDownRelatePosition.y()))));
    }
    const QPoint p = derivedPointer();
    // The strips at the left and right edge bring up the page arrows; between them a gap opens
    // where the tiles would land.
    if (rect().contains(p)) {
        if (p.x() < arrowSize || p.x() > width() - arrowSize)
            dragEnterArrowRegion(p);
        else
            dragExitArrowRegion(p);
        setCursor(Qt::ArrowCursor);
        return;
    }
    // Off the list, this hides the arrows, stops page turning and, as the point lies outside,
    // closes the gap. The remove cursor appears only once the pointer has left the whole window,
    // matching what a drop there does.
    dragExitArrowRegion(p);
    if (!window()->frameGeometry().contains(mapToGlobal(p)))
        setCursor(removeCursor());
}

void MVFileListView::dragEnterArrowRegion(const QPoint &point)
{
    const bool onLeft = m_leftArrowImageView->geometry().contains(point);
    const bool onRight = m_rightArrowImageView->geometry().contains(point);
    m_leftArrowImageView->setImage(
        cocoa::imageNamed(onLeft ? QStringLiteral("page_drag_up_click") : QStringLiteral("page_drag_up")));
    m_rightArrowImageView->setImage(
        cocoa::imageNamed(onRight ? QStringLiteral("page_drag_down_click") : QStringLiteral("page_drag_down")));
    // The first move into a strip only fades in both arrows and closes the gap, for which -1, -1
    // serves as a point outside. The page timer can start with a following move at the earliest.
    if (m_isHiddenOfLeftArrow || m_isHiddenOfRightArrow) {
        m_leftArrowImageView->raise();
        m_rightArrowImageView->raise();
        m_isHiddenOfLeftArrow = m_isHiddenOfRightArrow = false;
        setHiddenWithAnimation(m_leftArrowImageView, false);
        setHiddenWithAnimation(m_rightArrowImageView, false);
        dragRelayout(QPoint(-1, -1));
        return;
    }
    if (!onLeft && !onRight) {
        stopPageTimer();
        return;
    }
    // A running timer is left alone, so further moves on the arrow do not restart its interval. It
    // repeats, turning page after page until the pointer leaves the arrow.
    if (m_timer)
        return;
    m_timerPoint = point;
    m_timer = new QTimer(this);
    m_timer->setInterval(mvfilelist::usesConfiguredDurations() ? int(MVFileListTimingPageTimer) : 1);
    connect(m_timer, &QTimer::timeout, this, [this] { timerAction(); });
    m_timer->start();
}

void MVFileListView::timerAction()
{
    if (m_leftArrowImageView->geometry().contains(m_timerPoint))
        pageUp();
    else if (m_rightArrowImageView->geometry().contains(m_timerPoint))
        pageDown();
}

void MVFileListView::stopPageTimer()
{
    if (!m_timer)
        return;
    m_timer->stop();
    // Deleted later, so that stopping is also possible while the timer's own timeout is being
    // handled. The null pointer is what lets dragEnterArrowRegion() start a new one.
    m_timer->deleteLater();
    m_timer = nullptr;
}

void MVFileListView::hideArrowsIfShown()
{
    if (!m_isHiddenOfLeftArrow || !m_isHiddenOfRightArrow) {
        // Both flags change together and before the fades start, because the end of a fade
        // compares the view with the wanted state.
        m_isHiddenOfLeftArrow = m_isHiddenOfRightArrow = true;
        setHiddenWithAnimation(m_leftArrowImageView, true);
        setHiddenWithAnimation(m_rightArrowImageView, true);
    }
}

void MVFileListView::dragExitArrowRegion(const QPoint &point)
{
    hideArrowsIfShown();
    stopPageTimer();
    // Fades here never need the wait of old systems: the gap may follow at once.
    if (!isPageMoving())
        dragRelayout(point);
}

void MVFileListView::dragRelayout(const QPoint &point)
{
    const QList<MVFileItemView *> tiles = tilesOfPage(m_pageNum);
    const bool inside = rect().contains(point);
    auto *group = new QParallelAnimationGroup(this);
    int y = 0;
    int shift = 0;
    for (MVFileItemView *tile : tiles) {
        // The tile under the pointer and those below it move down by half a height. With tiles of
        // 80 and the pointer at 100, the first stays at 0, the second goes to 120 and the third to
        // 200. The test uses the unshifted slots, so the gap does not move itself from under the
        // pointer.
        if (inside && shift == 0 && point.y() >= y && point.y() < y + tile->height())
            shift = tile->height() / 2;
        const QPoint place(0, y + shift);
        y += tile->height();
        if (tile->pos() == place)
            continue;
        auto *move = new QPropertyAnimation(tile, "pos", group);
        move->setDuration(mvfilelist::duration(MVFileListTimingLayout));
        move->setEndValue(place);
        group->addAnimation(move);
    }
    // Set and connected before the start, because a group of no length, with durations off or no
    // tile to move, finishes inside start(); set afterwards, the flag would stay true.
    m_isRelayouting = true;
    connect(group, &QAbstractAnimation::finished, this, [this] { m_isRelayouting = false; });
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

void MVFileListView::setHiddenWithAnimation(QWidget *view, bool hidden, const std::function<void()> &done)
{
    if (!view || view->isHidden() == hidden)
        return;
    // A view that is already fading takes no second fade. The request is not lost, as the check at
    // the end of the running fade picks it up.
    if (MVFileItemView::fadingOf(view) != MVFileItemView::MVFadeNone)
        return;
    QPointer<QWidget> guard(view);
    // The left arrow's flag stands for both arrows, which are always shown and hidden together, so
    // this helper suits only those two views.
    MVFileItemView::setHiddenWithAnimation(view, hidden, [this, guard, done] {
        if (done)
            done();
        // A fade asked for meanwhile was dropped: bring the view to the wanted state.
        if (guard && m_isHiddenOfLeftArrow != guard->isHidden()) {
            QWidget *view = guard;
            // Put off to the next pass of the event loop, when the finished fade has unwound, and
            // checked again there because the wanted state may have changed meanwhile.
            QTimer::singleShot(0, this, [this, view] {
                if (m_isHiddenOfLeftArrow != view->isHidden())
                    setHiddenWithAnimation(view, m_isHiddenOfLeftArrow);
            });
        }
    });
}

// Puts the dragged tiles in front of the tile at index target, counted in the list as it is before
// they are taken out. The dragged list must not be empty.
void MVFileListView::insertDragged(long target)
{
    long k = 0;
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        // Counted before the removal, since each dragged tile ahead of the target moves it up by
        // one. Dragging A and B from A B C D E onto D, target 3, gives k = 2 and an insertion at 1
        // in C D E: C A B D E.
        for (MVFileItemView *tile : m_draggedTiles) {
            if (m_fileItemViews.indexOf(tile) < target)
                ++k;
        }
        for (MVFileItemView *tile : m_draggedTiles)
            m_fileItemViews.removeOne(tile);
        long at = std::clamp<long>(target - k, 0, m_fileItemViews.size());
        for (MVFileItemView *tile : m_draggedTiles)
            m_fileItemViews.insert(at++, tile);
    }
    const long first = indexOfItemView(m_draggedTiles.first());
    if (first / tilesPerPage == m_pageNum)
        relayout();
    else
        moveToNumOfPage(first / tilesPerPage);
}

void MVFileListView::draggedImageEndedAt(const QPoint &global)
{
    if (m_dragWindow)
        draggedImageMovedTo(global);
    // Has to be read before the drag window is deleted, as the position is worked out from that
    // window.
    const QPoint p = derivedPointer();
    releaseMouse();
    m_dragging = false;
    delete m_dragWindow;
    m_dragWindow = nullptr;
    // Tiles removed meanwhile (a load does not remove, but a run's end may) are left out.
    const QList<MVFileItemView *> all = fileItemViews();
    m_draggedTiles.erase(std::remove_if(m_draggedTiles.begin(), m_draggedTiles.end(),
                                        [&](MVFileItemView *tile) { return !all.contains(tile); }),
                         m_draggedTiles.end());
    const auto finish = [this] {
        m_draggedTiles.clear();
        unsetCursor();
    };
    // A drop while a page is still turning, or with no dragged tile left, changes nothing in the
    // list.
    if (isPageMoving() || m_draggedTiles.isEmpty()) {
        hideArrowsIfShown();
        stopPageTimer();
        finish();
        return;
    }
    if (rect().contains(p)) {
        // Releasing on an arrow strip cancels the move: the order stays and relayout() puts the
        // tiles back.
        if (p.x() < arrowSize || p.x() > width() - arrowSize) {
            hideArrowsIfShown();
            stopPageTimer();
            relayout();
            finish();
            return;
        }
        stopPageTimer();
        const QList<MVFileItemView *> page = tilesOfPage(m_pageNum);
        const long start = m_pageNum * tilesPerPage;
        long target = -1;
        // Uses the same unshifted slots as dragRelayout(), so the tiles land where the gap was
        // shown. Reading the tiles' positions would give other answers while they are shifted or
        // still moving.
        int y = 0;
        for (qsizetype i = 0; i < page.size(); ++i) {
            const int h = page.at(i)->height();
            if (p.y() >= y && p.y() < y + h) {
                target = start + long(i);
                break;
            }
            y += h;
        }
        // Below the last tile, the drop goes behind the end of this page.
        if (target < 0)
            target = start + long(page.size());
        // finish() empties the dragged list, so it has to come after the insertion.
        insertDragged(target);
        finish();
        return;
    }
    // Over the window but off the list, the drag is called off without a change.
    if (window()->frameGeometry().contains(mapToGlobal(p))) {
        relayout();
        finish();
        return;
    }
    // Outside the window, dropping means removing the files from the list.
    removeFileItems(itemsOf(m_draggedTiles));
    clearAllSelectedFileItemViews();
    relayout();
    playPoof(mapToGlobal(p));
    finish();
}

void MVFileListView::playPoof(const QPoint &global)
{
    auto *poof = new MVPoofWindow;
    poof->move(global - QPoint(poof->width() / 2, poof->height() / 2));
    poof->show();
    auto *fade = new QPropertyAnimation(poof, "windowOpacity", poof);
    fade->setDuration(mvfilelist::duration(MVFileListTimingFade));
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    // Closing also frees the fade, which is a child of the window.
    connect(fade, &QAbstractAnimation::finished, poof, &QWidget::close);
    fade->start();
}

QCursor MVFileListView::addCursor()
{
    if (!m_addCursor)
        m_addCursor = QCursor(QPixmap::fromImage(cocoa::imageNamed(QStringLiteral("mouse_add_to"))), 15, 0);
    return *m_addCursor;
}

QCursor MVFileListView::removeCursor()
{
    if (!m_removeCursor)
        m_removeCursor = QCursor(QPixmap::fromImage(cocoa::imageNamed(QStringLiteral("mouse_delete"))), 0, 0);
    return *m_removeCursor;
}

// Drops from other applications -------------------------------------------------

QStringList MVFileListView::processDraggedTypes(const QStringList &paths) const
{
    QStringList kept;
    for (const QString &path : paths) {
        const QFileInfo info(path);
        // Folders pass whatever they contain; files are judged by their suffix alone.
        if (info.isDir() || supportedFileTypes(info.suffix()))
            kept << path;
    }
    return kept;
}

void MVFileListView::dragEnterEvent(QDragEnterEvent *event)
{
    if (isLockedType(MVFileListLockPointer)) {
        event->ignore();
        return;
    }
    const QMimeData *mime = event->mimeData();
    // One usable path is enough to accept the whole drag.
    if (!processDraggedTypes(localPaths(mime)).isEmpty()) {
        setCursor(addCursor());
        m_dragOperation = MVFileListDragOperationGeneric;
    } else if (mime && mime->hasFormat(QString::fromLatin1(MVFileItemViewPboardType))) {
        m_dragOperation = MVFileListDragOperationMove;
    } else {
        m_dragOperation = MVFileListDragOperationNone;
    }
    if (m_dragOperation == MVFileListDragOperationNone) {
        event->ignore();
        return;
    }
    event->setDropAction(m_dragOperation == MVFileListDragOperationGeneric ? Qt::CopyAction : Qt::MoveAction);
    event->accept();
}

void MVFileListView::dragMoveEvent(QDragMoveEvent *event)
{
    // The kind found on entering is reused rather than worked out again, but the lock is asked on
    // each move because it can be set while the drag hovers.
    if (isLockedType(MVFileListLockPointer) || m_dragOperation == MVFileListDragOperationNone) {
        event->ignore();
        return;
    }
    event->setDropAction(m_dragOperation == MVFileListDragOperationGeneric ? Qt::CopyAction : Qt::MoveAction);
    event->accept();
}

void MVFileListView::dragLeaveEvent(QDragLeaveEvent *)
{
    unsetCursor();
    m_dragOperation = MVFileListDragOperationNone;
}

void MVFileListView::dropEvent(QDropEvent *event)
{
    // Copied and reset before the checks, so a refused drop also leaves no kind or cursor behind.
    const unsigned long operation = m_dragOperation;
    m_dragOperation = MVFileListDragOperationNone;
    unsetCursor();
    if (isLockedType(MVFileListLockPointer)
        || (operation != MVFileListDragOperationGeneric && operation != MVFileListDragOperationMove)) {
        event->ignore();
        return;
    }
    event->setDropAction(operation == MVFileListDragOperationGeneric ? Qt::CopyAction : Qt::MoveAction);
    event->accept();
    window()->raise();
    window()->activateWindow();
    const QStringList paths = localPaths(event->mimeData());
    // The loader filters and expands the names again; a drop does not wait for bit 4.
    if (operation == MVFileListDragOperationGeneric && !processDraggedTypes(paths).isEmpty()) {
        // Hands over all the paths, not the filtered ones; the filter only decides whether there
        // is anything to load. A drop of the move kind is accepted but loads nothing.
        LoadTask task;
        task.paths = paths;
        queueLoad(std::move(task));
    }
}
