/*
 * Lays out page cells in rows and handles selecting, scrolling and keys for them. Selected and
 * pointed indexes refer to positions in the cell list, which for the time of a drag is replaced by
 * one holding a placeholder, with the original kept aside. A mouse press sets the mouse mode (1
 * band, 2 drag, 3 Shift, 5 Control, 0 plain click), and move, release and the drag handlers act on
 * it. Scrolling is asked of the delegate; the visible part follows from the grid's position in its
 * parent, and only cells inside it are shown.
 */
#include "MVThumbnailMatrix.h"

#include "MVTVSelectView.h"
#include "MVThumbnailMatrixDelegate.h"
#include "MVThumbnailViewCell.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QSet>

#include <algorithm>
#include <cmath>

MVThumbnailMatrix::MVThumbnailMatrix(const QRectF &frame, QWidget *parent) : QWidget(parent)
{
    setGeometry(frame.toRect());
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    m_mouseSelectView = new MVTVSelectView(this);
    m_mouseSelectView->hide();
    // The placeholder is a child from the start but enters the cell list only during a drag.
    m_blankThumbnailCell = new MVThumbnailViewCell(
        QRectF(0, 0, MVThumbnailViewCell::kWidth, MVThumbnailViewCell::kHeight), this);
    m_blankThumbnailCell->setBlank(true);
    m_blankThumbnailCell->setDelegate(this);
    m_blankThumbnailCell->hide();
}

MVThumbnailMatrix::~MVThumbnailMatrix()
{
    // Cells outside the list are children too; none may ask a dead grid.
    for (MVThumbnailViewCell *cell : findChildren<MVThumbnailViewCell *>(Qt::FindDirectChildrenOnly))
        cell->setDelegate(nullptr);
}

// Replaces the list without deleting anything: cells left out are hidden and remain children of
// the grid. Neither layout nor selection is touched, so callers must arrange afterwards.
void MVThumbnailMatrix::setSubviews(const QList<MVThumbnailViewCell *> &cells)
{
    const QSet<MVThumbnailViewCell *> kept(cells.begin(), cells.end());
    for (MVThumbnailViewCell *cell : std::as_const(m_cells))
        if (!kept.contains(cell))
            cell->hide();
    m_cells = cells;
    // New cells stay hidden until a layout puts them in sight.
    for (MVThumbnailViewCell *cell : std::as_const(m_cells))
        if (cell->parentWidget() != this)
            cell->setParent(this);
    // Newly adopted cells are stacked on top, so the band is raised above them again.
    m_mouseSelectView->raise();
}

void MVThumbnailMatrix::showCellsInSight()
{
    // Only the cells in sight are shown: every shown sibling costs each
    // repaint a walk, and a long document has thousands of them.
    const QRectF shown = visibleRect();
    for (MVThumbnailViewCell *cell : std::as_const(m_cells)) {
        const bool inSight = cell->frame().intersects(shown);
        // Equal values mean the cell is in the wrong state, so only cells that change are touched.
        // isHidden() reads the cell's own flag, whereas isVisible() would also be false under a
        // hidden parent.
        if (inSight == cell->isHidden())
            cell->setVisible(inSight);
    }
}

// Scrolling moves this widget within its parent, which changes the cells in sight.
void MVThumbnailMatrix::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    showCellsInSight();
}

// ---- selection ----

void MVThumbnailMatrix::redrawIndexes(const QList<qint64> &indexes)
{
    for (qint64 i : indexes)
        if (i >= 0 && i < m_cells.size())
            m_cells[i]->update();
}

// Replaces the selection and scrolls to its first index; an empty list only clears it.
void MVThumbnailMatrix::setSelectedIndexes(const QList<qint64> &indexes)
{
    cancelAllSelected();
    if (indexes.isEmpty())
        return;
    addSelectedIndexes(indexes);
    scrollCellToVisible(indexes.first());
}

// Indexes are appended in the order they were chosen, without duplicates, so last() is the newest
// one; keys and Shift selection build on that. The range is not checked here, but drawing skips
// indexes without a cell.
void MVThumbnailMatrix::addSelectedIndexes(const QList<qint64> &indexes)
{
    if (m_cells.isEmpty())
        return;
    for (qint64 i : indexes)
        if (!m_selectedIndexes.contains(i))
            m_selectedIndexes.append(i);
    redrawIndexes(indexes);
}

void MVThumbnailMatrix::removeSelectedIndexes(const QList<qint64> &indexes)
{
    for (qint64 i : indexes)
        m_selectedIndexes.removeAll(i);
    redrawIndexes(indexes);
}

void MVThumbnailMatrix::cancelAllSelected()
{
    // The copy is needed to repaint the cells after the list has been emptied.
    const QList<qint64> former = m_selectedIndexes;
    m_selectedIndexes.clear();
    redrawIndexes(former);
}

bool MVThumbnailMatrix::isSelectedOfIndex(qint64 index) const
{
    const qint64 blank = m_cells.indexOf(m_blankThumbnailCell);
    // Indexes from the placeholder on count one higher: with it at 2, selected index 3 answers for
    // 4.
    for (qint64 i : m_selectedIndexes)
        if ((blank >= 0 && i >= blank ? i + 1 : i) == index)
            return true;
    return false;
}

qint64 MVThumbnailMatrix::minSelectedIndex() const
{
    return m_selectedIndexes.isEmpty() ? -1 : *std::min_element(m_selectedIndexes.begin(), m_selectedIndexes.end());
}

qint64 MVThumbnailMatrix::maxSelectedIndex() const
{
    return m_selectedIndexes.isEmpty() ? -1 : *std::max_element(m_selectedIndexes.begin(), m_selectedIndexes.end());
}

// Relies on the indexes being unique: 3, 1, 2 gives 3 == 3 - 1 + 1. An empty selection compares 0
// with 1 and is not continuous.
bool MVThumbnailMatrix::isContinusOfSelectedIndex() const
{
    return m_selectedIndexes.size() == maxSelectedIndex() - minSelectedIndex() + 1;
}

// An index out of range is ignored and the former one stays.
void MVThumbnailMatrix::setPointedIndex(qint64 index)
{
    if (index >= 0 && index < m_cells.size())
        m_pointedIndex = index;
}

// ---- layout ----

int MVThumbnailMatrix::columnOfThumbnailViewCell() const
{
    // The 40 leaves the minimum margin of 20 on both sides. At least one column is returned, since
    // the layout divides by this number.
    const int n = int((width() - 40) / (MVThumbnailViewCell::kWidth * m_scaleOfCell));
    return n > 0 ? n : 1;
}

void MVThumbnailMatrix::arrangeThumbnailViewCellsNotScroll()
{
    if (m_cells.isEmpty())
        return;
    const int n = columnOfThumbnailViewCell();
    // The first cell's size is applied to all of them.
    const QSizeF size = m_cells.first()->frame().size();
    // Centres the columns: width 500 with three columns of 150 leaves a margin of 25.
    m_leftMargin = std::max(20.0, (width() - n * size.width()) / 2);
    for (qsizetype i = 0; i < m_cells.size(); ++i)
        m_cells[i]->setFrame(QRectF(m_leftMargin + double(i % n) * size.width(), 5 + double(i / n) * size.height(),
                                    size.width(), size.height()));
    // Rounds up, so 7 cells in 3 columns need 3 rows.
    const qsizetype rows = (m_cells.size() + n - 1) / n;
    double height = double(rows) * size.height() + 10;
    // The grid fills at least its parent, so clicks below the last row still reach it.
    if (parentWidget())
        height = std::max(height, double(parentWidget()->height()));
    resize(width(), int(std::ceil(height)));
    showCellsInSight();
}

void MVThumbnailMatrix::arrangeThumbnailViewCells()
{
    arrangeThumbnailViewCellsNotScroll();
    if (!m_selectedIndexes.isEmpty())
        scrollCellToVisible(m_selectedIndexes.last());
}

// The part of the grid its parent shows, in grid coordinates: at position y -300 in a parent 400
// high, it runs from 300 to 700, cut to the grid's own area.
QRectF MVThumbnailMatrix::visibleRect() const
{
    if (!parentWidget())
        return QRectF(rect());
    return QRectF(QPointF(-pos()), QSizeF(parentWidget()->size())).intersected(QRectF(rect()));
}

void MVThumbnailMatrix::scrollTo(const QPointF &point)
{
    if (m_delegate)
        m_delegate->scrollToPointPoint(this, point);
}

void MVThumbnailMatrix::scrollCellToVisible(qint64 index)
{
    if (index < 0 || m_cells.isEmpty())
        return;
    index = std::min<qint64>(index, m_cells.size() - 1);
    const QRectF v = visibleRect(), f = m_cells[index]->frame();
    // A cell above the view or cut by its top edge is aligned to the top.
    if (v.top() >= f.bottom() || (v.top() > f.top() && v.top() < f.bottom()))
        scrollTo(QPointF(v.x(), f.y()));
    // A cell below or cut by the bottom edge is aligned to the bottom. Both tests use the view
    // from before any scrolling, so for a cell that overlaps both edges this second request comes
    // last.
    if (f.top() >= v.bottom() || (v.bottom() > f.top() && v.bottom() < f.bottom()))
        scrollTo(QPointF(v.x(), f.y() + f.height() - v.height()));
}

// Only the page image counts as a hit, not the space around it in the cell, so a press between
// images can start a band. The image rectangle is relative to its cell and is shifted into grid
// coordinates.
qint64 MVThumbnailMatrix::pointInCell(const QPointF &point) const
{
    for (qsizetype i = 0; i < m_cells.size(); ++i)
        if (m_cells[i]->imageRect().translated(m_cells[i]->frame().topLeft()).contains(point))
            return i;
    return -1;
}

double MVThumbnailMatrix::distanceBetweenWith(const QPointF &a, const QPointF &b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

qint64 MVThumbnailMatrix::closestDistanceOfPointToCell(const QPointF &point) const
{
    const qint64 count = m_cells.size();
    // Starts at an estimated row instead of the first cell: y 400 with 4 columns gives 2 * 4 = 8.
    // Cells before that index are not considered.
    const qint64 start = qint64(std::trunc(point.y() / 173)) * columnOfThumbnailViewCell();
    qint64 best = -1;
    double bestDistance = 0;
    if (start >= 0 && start < count) {
        for (qint64 i = start; i < count; ++i) {
            const QRectF f = m_cells[i]->frame();
            const double d = distanceBetweenWith(point, f.center());
            if (best < 0 || d < bestDistance) {
                best = i;
                bestDistance = d;
            }
            // Rows only go further down from here, so the search can end.
            if (f.top() - point.y() >= 178)
                break;
        }
        return best;
    }
    // Past the last estimated row, the count itself stands for the placeholder, and -1 for no
    // cell. Callers must therefore check the upper bound before using the result as an index.
    if (m_cells.contains(m_blankThumbnailCell) && m_blankThumbnailCell->frame().contains(point))
        return count;
    return -1;
}

QList<qint64> MVThumbnailMatrix::selectRect(const QRectF &band) const
{
    QList<qint64> taken;
    for (qsizetype i = 0; i < m_cells.size(); ++i) {
        const QRectF f = m_cells[i]->frame();
        const QRectF in = f.intersected(band);
        if (in.isEmpty())
            continue;
        // A cell is taken if the band covers a third of it both ways: 40 x 50 of a 120 x 150 cell
        // is enough.
        const bool a = in.width() >= f.width() / 3 && in.height() >= f.height() / 3;
        // A band that lies within the cell's width or height may be thinner than a third; it
        // counts if half the distance between the centres is less than its own extent.
        const bool b = in.width() == band.width() && std::abs(f.center().x() - in.center().x()) / 2 < in.width();
        const bool c = in.height() == band.height() && std::abs(f.center().y() - in.center().y()) / 2 < in.height();
        if (a || b || c)
            taken.append(i);
    }
    return taken;
}

// ---- the cells' delegate ----

qint64 MVThumbnailMatrix::indexOfCell(const MVThumbnailViewCell *cell) const
{
    return m_cells.indexOf(const_cast<MVThumbnailViewCell *>(cell));
}

int MVThumbnailMatrix::statusOfCell(const MVThumbnailViewCell *cell) const
{
    const qint64 index = indexOfCell(cell);
    // During a drag the list's positions no longer match the selected indexes, so no cell is
    // reported as selected.
    return index >= 0 && m_tempSubviews.isEmpty() && m_selectedIndexes.contains(index) ? 1 : 0;
}

bool MVThumbnailMatrix::isVisibleCell(const MVThumbnailViewCell *cell) const
{
    return m_delegate && m_delegate->isVisibleCellCell(this, cell);
}

// ---- mouse ----

void MVThumbnailMatrix::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        rightMouseDown(event);
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    if (!hasFocus())
        setFocus(Qt::MouseFocusReason);
    const QPointF point = event->position();
    if (event->modifiers() & Qt::ShiftModifier) {
        // The anchor is dropped only on the first Shift click of a series. Mode 3 outlasts the
        // mouse release, so further clicks extend from the same anchor until a key is released.
        if (m_mouseMode != 3)
            m_shiftSelectAnchor = -1;
        m_mouseMode = 3;
    } else if (event->modifiers() & Qt::ControlModifier) {
        m_mouseMode = 5;
    } else {
        m_mouseMode = 0;
    }
    if (m_pointedIndex < 0 || m_pointedIndex >= m_cells.size())
        setPointedIndex(0);
    // The top left stays at the press point throughout, as the band's origin and the drag
    // picture's grip.
    m_mouseSelectRect = QRectF(point, QSizeF(0, 0));
    if (m_mouseMode != 0)
        return;
    const qint64 hit = pointInCell(point);
    if (hit < 0) {
        m_mouseMode = 1;
        cancelAllSelected();
        m_mouseSelectView->setGeometry(QRect(point.toPoint(), QSize(0, 0)));
        m_mouseSelectView->show();
        m_mouseSelectView->raise();
    } else {
        setPointedIndex(hit);
        // Only a press on an already selected page prepares a drag; another page stays in mode 0
        // and is selected on release.
        if (m_selectedIndexes.contains(hit))
            m_mouseMode = 2;
    }
}

void MVThumbnailMatrix::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const QPointF point = event->position();
    m_mouseSelectRect.setSize(QSizeF(point.x() - m_mouseSelectRect.x(), point.y() - m_mouseSelectRect.y()));
    if (m_mouseMode == 1) {
        // The size is negative when the mouse goes up or left, so the rectangle is normalized
        // before use.
        const QRectF band = QRectF(m_mouseSelectRect.topLeft(), point).normalized();
        m_mouseSelectView->setGeometry(band.toRect());
        m_mouseSelectView->update();
        setSelectedIndexes(selectRect(band));
    } else if (m_mouseMode == 2) {
        startPagesDrag(point);
    }
}

void MVThumbnailMatrix::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPointF point = event->position();
    switch (m_mouseMode) {
    case 0:
    // Mode 2 gets here when the button is released without a drag, which reduces a multiple
    // selection to the clicked page.
    case 2: {
        const qint64 hit = pointInCell(point);
        cancelAllSelected();
        if (hit >= 0) {
            addSelectedIndexes({hit});
            setPointedIndex(hit);
            if (m_delegate)
                m_delegate->pointedIndexChange(this);
        }
        m_mouseMode = 0;
        break;
    }
    case 1: {
        m_mouseSelectView->hide();
        const QList<qint64> cells = selectRect(QRectF(m_mouseSelectRect.topLeft(), point).normalized());
        if (!cells.isEmpty())
            setSelectedIndexes(cells);
        m_mouseMode = 0;
        break;
    }
    case 3: {
        const qint64 hit = pointInCell(point);
        if (hit < 0)
            break;
        if (!m_selectedIndexes.isEmpty()) {
            // With 4 selected, Shift clicking 7 takes 4 to 7, and then clicking 2 takes 2 to 4,
            // because the anchor stays at 4 although the last selected index is now 7.
            if (m_shiftSelectAnchor == -1)
                m_shiftSelectAnchor = m_selectedIndexes.last();
            cancelAllSelected();
            QList<qint64> range;
            for (qint64 i = std::min(m_shiftSelectAnchor, hit); i <= std::max(m_shiftSelectAnchor, hit); ++i)
                range.append(i);
            addSelectedIndexes(range);
        } else {
            addSelectedIndexes({hit});
        }
        break;
    }
    case 5: {
        const qint64 hit = pointInCell(point);
        if (hit < 0)
            break;
        // Control toggles one page and leaves the others alone; the pointed index follows even
        // when the page is deselected.
        if (m_selectedIndexes.contains(hit))
            removeSelectedIndexes({hit});
        else
            addSelectedIndexes({hit});
        setPointedIndex(hit);
        break;
    }
    default:
        break;
    }
}

void MVThumbnailMatrix::rightMouseDown(QMouseEvent *event)
{
    const qint64 nearest = closestDistanceOfPointToCell(event->position());
    if (m_pointedIndex < 0 || m_pointedIndex >= m_cells.size())
        setPointedIndex(0);
    if (nearest < 0 || nearest >= m_cells.size()) {
        event->accept();
        return;
    }
    // A click on a selected page keeps the whole selection, so the menu can apply to all of it.
    if (!m_selectedIndexes.contains(nearest)) {
        cancelAllSelected();
        addSelectedIndexes({nearest});
        setPointedIndex(nearest);
        if (m_delegate)
            m_delegate->pointedIndexChange(this);
    }
    // On to the scroll view, which has the panel show its menu.
    event->ignore();
}

// ---- keys ----

void MVThumbnailMatrix::moveToIndex(qint64 index)
{
    // Makes the index the whole selection. The bounds are not checked, so callers test them first.
    cancelAllSelected();
    addSelectedIndexes({index});
    setPointedIndex(index);
    scrollCellToVisible(index);
}

void MVThumbnailMatrix::keyPressEvent(QKeyEvent *event)
{
    // Up the chain to the scroll view, which hands them to the panel.
    if (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo)) {
        event->ignore();
        return;
    }
    // The grid's frame in its clip view's terms: Qt moves the widget to
    // scroll, the clip view's bounds do not move it.
    const QRectF v = visibleRect(), g(QPointF(0, 0), QSizeF(size()));
    const qint64 count = m_cells.size();
    // The arrow keys start from the page selected last, or from the pointed one if none is
    // selected.
    const qint64 base = m_selectedIndexes.isEmpty() ? m_pointedIndex : m_selectedIndexes.last();
    const qint64 n = columnOfThumbnailViewCell();
    const bool repeat = event->isAutoRepeat();
    switch (event->key()) {
    case Qt::Key_Home:
        if (!repeat)
            scrollTo(QPointF(v.x(), g.y()));
        break;
    case Qt::Key_PageUp:
        scrollTo(QPointF(v.x(), std::max(g.y(), v.y() - v.height())));
        break;
    case Qt::Key_Delete:
        // Never every page: a document needs one at least.
        if (!repeat && !m_selectedIndexes.isEmpty() && count >= 2 && m_selectedIndexes.size() < count && m_delegate)
            m_delegate->deleteSelected(this);
        break;
    case Qt::Key_End:
        if (!repeat)
            scrollTo(QPointF(v.x(), g.height() - v.height()));
        break;
    case Qt::Key_PageDown:
        // If less than a full further view remains, it goes to the very end: at 500 with height
        // 300 in a grid of 1000, 1100 exceeds 1000 and the target is 700.
        if (v.y() + 2 * v.height() > g.height())
            scrollTo(QPointF(v.x(), g.height() - v.height()));
        else
            scrollTo(QPointF(v.x(), v.y() + v.height()));
        break;
    case Qt::Key_Left:
        if (base > 0)
            moveToIndex(base - 1);
        break;
    case Qt::Key_Right:
        if (base + 1 < count)
            moveToIndex(base + 1);
        break;
    case Qt::Key_Down:
        // Moves only if a cell stands directly below: with 10 cells in 4 columns, index 7 would
        // lead to 11 and stays.
        if (base + n < count)
            moveToIndex(base + n);
        break;
    case Qt::Key_Up:
        if (base - n >= 0)
            moveToIndex(base - n);
        break;
    default:
        break;
    }
    // Sent for every key that gets this far, even if the pointed index did not change.
    if (m_delegate)
        m_delegate->pointedIndexChange(this);
    event->accept();
}

void MVThumbnailMatrix::keyReleaseEvent(QKeyEvent *event)
{
    // Ends a series of Shift clicks, so the next one picks a new anchor.
    m_mouseMode = 0;
    event->accept();
}

#include "moc_MVThumbnailMatrix.cpp"
