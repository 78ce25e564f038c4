/*
 * Stacks the comment rows by hand on one tall container inside a scroll area and keeps just the
 * rows in or near sight shown. The delegate supplies the rows, reloadData and addData place them,
 * and scrolling or resizing leads to contentViewBoundChangeNotification, which works out the shown
 * range anew. A click goes through mouseDownAt to the selection and, on a row already selected
 * alone, to a queue that opens or closes one row at a time. Hit testing relies on m_viewCells
 * being in top to bottom order without gaps, so code that changes a row's height has to move the
 * rows below it.
 */
#include "MVCommentView.h"

#include "MVCommentContainer.h"
#include "MVCommentViewCell.h"
#include "MVCommentViewDelegate.h"

#include <QMouseEvent>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {
// Shared by all lists, in milliseconds. At 0 rows jump to their new place without an animation.
int gAnimationDuration = 200;
}

void MVCommentView::setAnimationDuration(int milliseconds) { gAnimationDuration = std::max(0, milliseconds); }
int MVCommentView::animationDuration() { return gAnimationDuration; }

MVCommentView::MVCommentView(QWidget *parent)
    : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    // The container's size is set by this class, so the scroll area must not stretch it to the
    // viewport.
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_container = new MVCommentContainer(this);
    m_container->resize(viewport()->size());
    setWidget(m_container);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { contentViewBoundChangeNotification(); });
}

MVCommentView::~MVCommentView()
{
    // Rows belong to the panel's items; they leave with them, not with us.
    for (const QPointer<MVCommentViewCell> &cell : std::as_const(m_viewCells))
        if (cell && cell->parent() == m_container)
            cell->setParent(nullptr);
}

double MVCommentView::scrollerWidth() const { return style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this); }

// Null for a row out of range and also for one whose widget has been deleted, so callers need just
// one check.
MVCommentViewCell *MVCommentView::rowViewAtRow(qint64 row) const
{
    return row >= 0 && row < m_viewCells.size() ? m_viewCells[row].data() : nullptr;
}

// How much the row has to grow, or shrink if negative, to fit its content at the given width. A
// closed row is capped at 90 in total: with height 60, content area 20 and forecast 80, the
// difference is 60, but 60 + 60 exceeds 90, so the answer is 30.
double MVCommentView::diffHeightWidth(MVCommentViewCell *cell, double width) const
{
    double d = cell->forecastHeightOfContentAreaWidthOfCell(cell->isExpanded(), width) - cell->contentArea().height();
    if (!cell->isExpanded() && cell->height() + d > 90)
        d = 90 - cell->height();
    return d;
}

void MVCommentView::setDocumentSize(double height)
{
    // Rounded up, so that a fraction does not cut off the last row.
    m_container->resize(width(), int(std::ceil(height)));
}

QRectF MVCommentView::documentVisibleRect() const
{
    return QRectF(horizontalScrollBar()->value(), verticalScrollBar()->value(), viewport()->width(),
                  viewport()->height());
}

// Measures first and places second. If the rows at full width are taller than the visible height,
// the scroll bar will take room, so they are placed at the narrower width: at width 300 with a
// scroll bar of 15, they get 285.
void MVCommentView::layoutCells(const QList<MVCommentViewCell *> &cells, double visibleHeight)
{
    double w = width();
    double sum = 0;
    for (MVCommentViewCell *cell : cells) {
        sum += cell->height() + diffHeightWidth(cell, w);
        if (sum > visibleHeight) {
            w = width() - scrollerWidth();
            break;
        }
    }
    double y = 0;
    for (MVCommentViewCell *cell : cells) {
        if (cell->parent() != m_container)
            cell->setParent(m_container);
        // Measured again because text in a narrower row may wrap into more lines than in the first
        // pass.
        const double h = cell->height() + diffHeightWidth(cell, w);
        cell->setGeometry(0, int(y), int(w), int(std::round(h)));
        // Adds the height the widget really took, not the computed one. A height of 40.4 becomes
        // 40, and adding the fraction would open gaps between rows over a long list.
        y += cell->height();
    }
    setDocumentSize(y);
}

void MVCommentView::reloadData()
{
    // The former rows are hidden but not deleted, since they belong to the panel's items.
    for (const QPointer<MVCommentViewCell> &cell : std::as_const(m_viewCells))
        if (cell)
            cell->hide();
    m_viewCells.clear();
    // First 0 and last -1 mean that nothing is shown, so the next update does not try to hide rows
    // by the old indexes.
    m_shownFirst = 0;
    m_shownLast = -1;
    QList<MVCommentViewCell *> cells;
    const qint64 n = m_delegate ? m_delegate->numberOfRows(this) : 0;
    for (qint64 i = 0; i < n; ++i)
        if (MVCommentViewCell *cell = m_delegate->commentViewRow(this, i))
            cells << cell;
    for (MVCommentViewCell *cell : cells) {
        // Rows start hidden; the update at the end shows those near the visible part.
        cell->hide();
        m_viewCells << cell;
    }
    layoutCells(cells, height());
    contentViewBoundChangeNotification();
}

// Appends rows below the present ones. The delegate must already know them, because the rows are
// fetched from it by index, with the new ones following the current count.
void MVCommentView::addData(const QList<MVCommentViewCell *> &cells)
{
    if (cells.isEmpty() || !m_delegate)
        return;
    const double h = m_container->height();
    double w = width();
    double sum = h;
    for (MVCommentViewCell *cell : cells) {
        sum += cell->height() + diffHeightWidth(cell, w);
        if (sum > height()) {
            w = width() - scrollerWidth();
            break;
        }
    }
    const qint64 n = m_viewCells.size();
    const bool fittedBefore = height() >= h;
    qint64 start = n;
    double y = h;
    // In a list 400 high, rows of 300 fit without a scroll bar. Adding 150 makes 450, so the
    // layout starts again from row 0 at the narrower width. In other cases the old rows stay put
    // and the new ones take the width of the last row.
    if (fittedBefore && sum > height()) {
        // The scroller comes: every row narrows.
        start = 0;
        y = 0;
    } else if (n > 0 && m_viewCells.last()) {
        w = m_viewCells.last()->width();
    }
    for (qint64 i = start; i < n + cells.size(); ++i) {
        MVCommentViewCell *cell = m_delegate->commentViewRow(this, i);
        if (!cell)
            continue;
        if (cell->parent() != m_container) {
            cell->setParent(m_container);
            cell->hide();
        }
        const double rowHeight = cell->height() + diffHeightWidth(cell, w);
        cell->setGeometry(0, int(y), int(w), int(std::round(rowHeight)));
        // After a restart from row 0 the loop also passes the old rows, which are in the list
        // already.
        if (i >= n)
            m_viewCells << cell;
        y += cell->height();
    }
    setDocumentSize(y);
    contentViewBoundChangeNotification();
}

// Takes container coordinates and answers -1 outside the rows. The top edge belongs to a row and
// the bottom edge to the next: with rows at 0 to 40 and 40 to 90, y = 40 gives row 1.
qint64 MVCommentView::rowAtPoint(const QPointF &point) const
{
    if (point.x() < 0 || point.x() >= m_container->width())
        return -1;
    // Rows are stacked without gaps: a binary search by y.
    qint64 low = 0, high = m_viewCells.size() - 1;
    while (low <= high) {
        const qint64 mid = (low + high) / 2;
        const MVCommentViewCell *cell = m_viewCells[mid];
        if (!cell)
            return -1;
        const QRect frame = cell->geometry();
        if (point.y() < frame.top())
            high = mid - 1;
        else if (point.y() >= frame.top() + frame.height())
            low = mid + 1;
        else
            return point.x() < frame.left() + frame.width() ? mid : -1;
    }
    return -1;
}

// The rows touching the rectangle plus one more on either side. With 20 rows, hits on 5 and 9 give
// 4 to 10. A miss at the top counts as row 0 and a miss at the bottom as the last row. An empty
// list gives 0 and -1, an empty range.
std::pair<qint64, qint64> MVCommentView::visibleIndexes(const QRectF &rect) const
{
    const qint64 count = m_viewCells.size();
    // Keeps the probe inside the container's width, as a point beside it would hit no row.
    const double mid = std::min(rect.center().x(), m_container->width() / 2.0);
    const qint64 a = rowAtPoint(QPointF(mid, rect.top()));
    const qint64 b = rowAtPoint(QPointF(mid, rect.top() + rect.height()));
    qint64 first = a < 0 ? 0 : a;
    if (first > 0)
        --first;
    const qint64 last = std::min(b < 0 ? count : b + 1, count - 1);
    return {first, last};
}

void MVCommentView::contentViewBoundChangeNotification()
{
    const auto [first, last] = visibleIndexes(documentVisibleRect());
    // Only the rows leaving or entering change.
    for (qint64 i = m_shownFirst; i <= m_shownLast && i < m_viewCells.size(); ++i)
        if ((i < first || i > last) && m_viewCells[i])
            m_viewCells[i]->hide();
    // Tests isHidden and not isVisible: a row can be marked as shown while the list itself is off
    // screen, and isVisible would be false for it then.
    for (qint64 i = first; i <= last; ++i)
        if (MVCommentViewCell *cell = m_viewCells[i]; cell && cell->isHidden())
            cell->show();
    m_shownFirst = first;
    m_shownLast = last;
}

// The rows themselves hold the selected state, so the list is gathered anew on each call, in
// ascending order.
QList<qint64> MVCommentView::selectedRowIndexes() const
{
    QList<qint64> rows;
    for (qint64 i = 0; i < m_viewCells.size(); ++i)
        if (m_viewCells[i] && m_viewCells[i]->isSelected())
            rows << i;
    return rows;
}

bool MVCommentView::isRowSelected(qint64 row) const
{
    const MVCommentViewCell *cell = rowViewAtRow(row);
    return cell && cell->isSelected();
}

void MVCommentView::deselectRow(qint64 row)
{
    if (MVCommentViewCell *cell = rowViewAtRow(row))
        cell->setSelected(false);
}

void MVCommentView::deselectAll()
{
    for (const QPointer<MVCommentViewCell> &cell : std::as_const(m_viewCells))
        if (cell && cell->isSelected())
            cell->setSelected(false);
}

void MVCommentView::selectAll()
{
    for (const QPointer<MVCommentViewCell> &cell : std::as_const(m_viewCells))
        if (cell)
            cell->setSelected(true);
}

// Replaces the selection; indexes without a row are skipped. The delegate is not called from here,
// but from updateSelectedIndexes after a click.
void MVCommentView::selectRowIndexes(const QList<qint64> &rows)
{
    deselectAll();
    for (qint64 row : rows)
        if (MVCommentViewCell *cell = rowViewAtRow(row))
            cell->setSelected(true);
}

void MVCommentView::scrollToPoint(const QPointF &point)
{
    verticalScrollBar()->setValue(int(std::round(point.y())));
}

void MVCommentView::scrollToRow(qint64 row)
{
    MVCommentViewCell *cell = rowViewAtRow(row);
    if (!cell)
        return;
    const QRectF visible = documentVisibleRect();
    const QRectF frame = cell->geometry();
    if (visible.contains(frame))
        return;
    // Puts the row's top at the middle of the viewport, then pulls back at the end of the
    // container. With a viewport of 400 and a top of 1000, y is 800; if the container is 1100
    // high, 800 + 400 runs past it and y becomes 700.
    double y = std::max(0.0, frame.top() - visible.height() / 2);
    if (y + visible.height() > m_container->height())
        y = m_container->height() - visible.height();
    scrollToPoint(QPointF(frame.x(), y));
}

void MVCommentView::updateSelectedIndexes(const QPointF &point, Qt::KeyboardModifiers modifiers)
{
    // Read before anything changes, because the anchor rule at the end asks whether a selection
    // existed before this click.
    const QList<qint64> before = selectedRowIndexes();
    const qint64 c = rowAtPoint(point);
    const bool shift = modifiers & Qt::ShiftModifier;
    // Qt reports the Command key as ControlModifier on macOS.
    const bool command = modifiers & Qt::ControlModifier;
    auto selectRange = [this](qint64 a, qint64 b) {
        QList<qint64> rows;
        for (qint64 i = std::min(a, b); i <= std::max(a, b); ++i)
            rows << i;
        selectRowIndexes(rows);
    };
    // A plain click on a selected row leaves the selection alone, even when several rows are
    // selected. Command takes the row out, and Shift selects from the anchor to it.
    if (c >= 0 && isRowSelected(c)) {
        if (command)
            deselectRow(c);
        else if (shift && m_firstMouseDownRow >= 0)
            selectRange(m_firstMouseDownRow, c);
    } else {
        // A plain click beside the rows clears the selection; with Shift or Command held it is
        // kept.
        if (c < 0 && !shift && !command)
            deselectAll();
        if (c >= 0) {
            if (command)
                rowViewAtRow(c)->setSelected(true);
            else if (shift && !before.isEmpty() && m_firstMouseDownRow >= 0)
                selectRange(m_firstMouseDownRow, c);
            else
                selectRowIndexes({c});
        }
    }
    // Shift clicks keep the anchor, so a range can be changed repeatedly: click 2, Shift-click 5
    // selects 2 to 5, Shift-click 3 then selects 2 to 3. Just when nothing was selected does a
    // Shift click set the anchor, which may then be -1; the range cases check for that.
    if (shift) {
        if (before.isEmpty())
            m_firstMouseDownRow = c;
    } else if (c >= 0 && isRowSelected(c)) {
        m_firstMouseDownRow = c;
    }
    if (m_delegate)
        m_delegate->commentViewSelectDidChanged(this, selectedRowIndexes());
}

// The container passes its own events on, so the position is already in container coordinates.
void MVCommentView::mouseDown(QMouseEvent *event) { mouseDownAt(event->position(), event->modifiers()); }

void MVCommentView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // A press on the viewport itself, such as below a short container, comes in viewport
    // coordinates and has to be mapped first.
    mouseDownAt(m_container->mapFrom(viewport(), event->position()), event->modifiers());
}

void MVCommentView::mouseDownAt(const QPointF &point, Qt::KeyboardModifiers modifiers)
{
    const QList<qint64> before = selectedRowIndexes();
    const qint64 c = rowAtPoint(point);
    updateSelectedIndexes(point, modifiers);
    // The first click selects a row and a second one opens or closes it. The state before the
    // click decides, or the first click would toggle as well. A Command click has just deselected
    // the row, so the last test fails and nothing toggles.
    if (before.size() == 1 && before.first() == c && !(modifiers & Qt::ShiftModifier) && isRowSelected(c)) {
        MVCommentViewCell *cell = rowViewAtRow(c);
        joinExpandOrCollapseTaskIsExpanded(cell, !cell->isExpanded());
    }
}

// Queues the row with the state it already has, which measures it again after its content has
// changed.
void MVCommentView::updateRow(qint64 row)
{
    if (MVCommentViewCell *cell = rowViewAtRow(row))
        joinExpandOrCollapseTaskIsExpanded(cell, cell->isExpanded());
}

// The width and height change that opening or closing the row brings, without applying it. The
// height is worked out for the wanted state, with the same cap of 90 for a closed row.
QSizeF MVCommentView::diffSizeIsExpanded(qint64 row, bool expanded) const
{
    MVCommentViewCell *cell = rowViewAtRow(row);
    if (!cell)
        return {};
    auto heightAt = [cell, expanded](double width) {
        double dh = cell->forecastHeightOfContentAreaWidthOfCell(expanded, width) - cell->contentArea().height();
        if (!expanded && cell->height() + dh > 90)
            dh = 90 - cell->height();
        return dh;
    };
    double dh = heightAt(cell->width());
    double dw = 0;
    const double clip = viewport()->height(), document = m_container->height();
    // With a viewport of 500 and a container of 480, growth of 60 makes 540. The scroll bar then
    // takes its width, so the row's height is measured again at the narrower width. The branch
    // below is the reverse, for a list that fits again.
    if (clip >= document && document + dh > clip) {
        // The scroller appears: everything narrows by its width.
        dh = heightAt(width() - scrollerWidth());
        dw = -scrollerWidth();
    } else if (clip < document && document + dh < clip) {
        dh = heightAt(width());
        dw = scrollerWidth();
    }
    return QSizeF(dw, dh);
}

void MVCommentView::joinExpandOrCollapseTaskIsExpanded(MVCommentViewCell *cell, bool expanded)
{
    if (!cell)
        return;
    // The running task stays at the head of the queue and counts too. A row may thus have one
    // change running and one waiting; further clicks are dropped.
    const auto queued = std::count_if(m_waitedQueue.begin(), m_waitedQueue.end(),
                                      [cell](const Task &t) { return t.cell == cell; });
    if (queued >= 2)
        return;
    m_waitedQueue.append({cell, expanded});
    // Exactly one entry means nothing else is running, so it starts now. Otherwise
    // executeExpandOrCollapseNextTask reaches it later.
    if (m_waitedQueue.size() == 1)
        expandOrCollapseCellIsExpanded(m_viewCells.indexOf(cell), expanded);
}

void MVCommentView::expandOrCollapseCellIsExpanded(qint64 row, bool expanded)
{
    // The row or the list may be destroyed while the animation or the timer runs, so both are held
    // by guarded pointers.
    QPointer<MVCommentViewCell> cell = rowViewAtRow(row);
    QPointer<MVCommentView> self = this;
    auto finish = [self, cell, expanded] {
        if (!self)
            return;
        if (cell) {
            cell->setExpanded(expanded);
            cell->update();
        }
        QTimer::singleShot(gAnimationDuration, self, [self] {
            if (self)
                self->executeExpandOrCollapseNextTask();
        });
    };
    // The row is gone, but finish must still run, or the queue would stop at this task.
    if (!cell) {
        finish();
        return;
    }
    const QSizeF diff = diffSizeIsExpanded(row, expanded);
    const double dw = diff.width(), dh = diff.height();
    auto *group = new QParallelAnimationGroup(this);
    if (dh != 0) {
        QRectF visible = documentVisibleRect();
        // When a row shrinks, rows from below move into sight. With dh = -50 the rectangle grows
        // by 50, so those rows are animated too instead of jumping.
        if (dh < 0)
            visible.setHeight(visible.height() - dh);
        const auto [first, last] = visibleIndexes(visible);
        // A change of width concerns the rows above as well; otherwise the work starts at the
        // changed row.
        for (qint64 i = dw != 0 ? 0 : row; i < m_viewCells.size(); ++i) {
            MVCommentViewCell *c = m_viewCells[i];
            if (!c)
                continue;
            QRect frame = c->geometry();
            frame.setWidth(int(frame.width() + dw));
            if (i == row)
                frame.setHeight(int(std::round(frame.height() + dh)));
            else if (i > row)
                frame.translate(0, int(std::round(dh)));
            if (i >= first && i <= last && gAnimationDuration > 0) {
                auto *move = new QPropertyAnimation(c, "geometry", group);
                move->setDuration(gAnimationDuration);
                // No start value is set, so Qt begins at the geometry the row has when the
                // animation starts.
                move->setEndValue(frame);
                c->show();
            } else {
                c->setGeometry(frame);
            }
        }
        const QSize size(m_container->width(), int(std::round(m_container->height() + dh)));
        if (gAnimationDuration > 0) {
            auto *grow = new QPropertyAnimation(m_container, "size", group);
            grow->setDuration(gAnimationDuration);
            grow->setEndValue(size);
        } else {
            m_container->resize(size);
        }
    }
    // Nothing to animate: the height stays the same, or the duration is 0 and the rows are already
    // in place.
    if (group->animationCount() == 0) {
        delete group;
        contentViewBoundChangeNotification();
        finish();
        return;
    }
    connect(group, &QAbstractAnimation::finished, this, [this, finish] {
        // Runs after the rows have reached their end positions, as the visible range is read from
        // their geometry.
        contentViewBoundChangeNotification();
        finish();
    });
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

void MVCommentView::executeExpandOrCollapseNextTask()
{
    if (!m_waitedQueue.isEmpty())
        m_waitedQueue.removeFirst();
    if (m_waitedQueue.isEmpty())
        return;
    const Task next = m_waitedQueue.first();
    // The index is looked up now, since rows may have been added or reloaded since the task was
    // queued. A deleted row gives -1, which the callee treats as a task without a row.
    expandOrCollapseCellIsExpanded(next.cell ? m_viewCells.indexOf(next.cell) : -1, next.expanded);
}

void MVCommentView::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    if (m_viewCells.isEmpty()) {
        m_container->resize(width(), m_container->height());
        return;
    }
    // Only the rows in sight and the next ten now; the rest a moment later.
    const auto [first, last0] = visibleIndexes(documentVisibleRect());
    const qint64 last = std::min<qint64>(last0 + 10, m_viewCells.size() - 1);
    if (first <= last && m_viewCells[first]) {
        double w = width();
        // The first row keeps its top, so the rows in sight do not jump while they change height.
        const double top = m_viewCells[first]->y();
        double sum = top;
        for (qint64 i = first; i <= last; ++i)
            if (MVCommentViewCell *c = m_viewCells[i])
                sum += c->height() + diffHeightWidth(c, w);
        if (sum > viewport()->height())
            w = width() - scrollerWidth();
        MVCommentViewCell *lastCell = m_viewCells[last];
        // QRect's bottom is top + height - 1, hence the + 1.
        const double oldBottom = lastCell ? lastCell->geometry().bottom() + 1 : top;
        double y = top;
        for (qint64 i = first; i <= last; ++i) {
            MVCommentViewCell *c = m_viewCells[i];
            if (!c)
                continue;
            const double h = c->height() + diffHeightWidth(c, w);
            c->setGeometry(0, int(y), int(w), int(std::round(h)));
            y += c->height();
        }
        // Swaps the old height of this block for the new one: container 2000, old bottom 800 and
        // new bottom 860 give 2060.
        setDocumentSize(m_container->height() - oldBottom + y);
    }
    contentViewBoundChangeNotification();
    // Many resize events in a row share one pending full layout.
    if (!m_relayoutPending) {
        m_relayoutPending = true;
        QTimer::singleShot(200, this, [this] { resizeDocumentSubviews(); });
    }
}

void MVCommentView::resizeDocumentSubviews()
{
    QList<MVCommentViewCell *> cells;
    for (const QPointer<MVCommentViewCell> &cell : std::as_const(m_viewCells))
        if (cell)
            cells << cell;
    layoutCells(cells, viewport()->height());
    contentViewBoundChangeNotification();
    // Cleared last, so a resize that arrives while the rows are being placed does not queue
    // another pass.
    m_relayoutPending = false;
}

#include "moc_MVCommentView.cpp"
