/*
 * Makes one cell for each page the delegate counts, hands them to the grid and has the grid lay
 * them out. Layouts, scrolling and drags end in updateVisibleThumbnailCellList, which works out
 * the cells in sight, drops the pictures of the rest and tells the delegate. While a drag is over
 * the grid, the list received on entry stands in for the grid's own in thumbnailCells, and so in
 * lookups by index. Cells are replaced as a whole by a reload, never matched with the old ones.
 */
#include "MVThumbnailView.h"

#include "MVThumbnailMatrix.h"
#include "MVThumbnailViewCell.h"
#include "MVThumbnailViewDelegate.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

MVThumbnailView::MVThumbnailView(QWidget *parent) : QScrollArea(parent)
{
    setBackgroundRole(QPalette::Window);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(240, 240, 240));
    setPalette(palette);
    viewport()->setAutoFillBackground(true);
    viewport()->setPalette(palette);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWidgetResizable(false);
    m_matrix = new MVThumbnailMatrix(QRectF(QPointF(0, 0), QSizeF(viewport()->size())));
    m_matrix->setDelegate(this);
    setWidget(m_matrix);
    // The grid takes the keys, not the scroll area.
    setFocusPolicy(Qt::NoFocus);
    // Scrolling changes which cells are in sight without any layout, so the list has to follow the
    // scroll bars too.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { updateVisibleThumbnailCellList(); });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { updateVisibleThumbnailCellList(); });
}

MVThumbnailView::~MVThumbnailView()
{
    // The grid is a child widget and is destroyed only after this body has run and the members are
    // gone. Without a delegate it has no way to call back into a half-destroyed view.
    m_matrix->setDelegate(nullptr);
    m_delegate = nullptr;
}

void MVThumbnailView::reloadPageImages()
{
    const qint64 count = m_delegate ? m_delegate->numOfPageImages(this) : 0;
    const QList<MVThumbnailViewCell *> old = m_matrix->subviews();
    // Both lists let go of the old cells before these are given up for deletion.
    m_visibleThumbnailCells.clear();
    m_matrix->setSubviews({});
    for (MVThumbnailViewCell *cell : old) {
        // A cell lives on until the event loop deletes it. With no delegate, a picture that
        // reaches it in the meantime is dropped by receivePageImage.
        cell->setDelegate(nullptr);
        cell->deleteLater();
    }
    const double s = m_matrix->scaleOfCell();
    QList<MVThumbnailViewCell *> cells;
    cells.reserve(count);
    for (qint64 i = 0; i < count; ++i) {
        auto *cell = new MVThumbnailViewCell(
            QRectF(0, 0, MVThumbnailViewCell::kWidth * s, MVThumbnailViewCell::kHeight * s), m_matrix);
        cell->setDelegate(m_matrix);
        cells.append(cell);
    }
    // The selection holds positions among the old cells, so it is emptied before the new ones go
    // in.
    m_matrix->cancelAllSelected();
    m_matrix->setSubviews(cells);
    updateDocumentView();
}

void MVThumbnailView::resizeGrid()
{
    // Only the width follows the viewport. The scroll area does not do this itself, as
    // setWidgetResizable is off.
    m_matrix->resize(viewport()->width(), m_matrix->height());
}

void MVThumbnailView::updateDocumentView()
{
    // Resizing the grid can show or hide the scroll bar, which resizes the viewport and would call
    // this method again from viewportEvent; the flag stops that. If a 200 wide viewport shrinks to
    // 185 because the bar appears, the second pass lays the cells out at 185. There is no third
    // pass.
    m_arranging = true;
    resizeGrid();
    m_matrix->arrangeThumbnailViewCells();
    // The scroller may have come or gone with the new height.
    if (m_matrix->width() != viewport()->width()) {
        resizeGrid();
        m_matrix->arrangeThumbnailViewCells();
    }
    m_arranging = false;
    updateVisibleThumbnailCellList();
}

bool MVThumbnailView::viewportEvent(QEvent *event)
{
    const bool handled = QScrollArea::viewportEvent(event);
    // A resize caused by a running layout is left to the second pass of updateDocumentView.
    if (event->type() == QEvent::Resize && !m_arranging) {
        const qint64 pointed = m_matrix->pointedIndex();
        updateDocumentView();
        m_matrix->setPointedIndex(pointed);
    }
    return handled;
}

QList<MVThumbnailViewCell *> MVThumbnailView::thumbnailCells() const
{
    // Indexes refer to the drag's list as long as it is not empty, so the same index can mean
    // another cell during a drag.
    return m_dragThumbnailCells.isEmpty() ? m_matrix->subviews() : m_dragThumbnailCells;
}

MVThumbnailViewCell *MVThumbnailView::thumbnailCellAtIndex(qint64 index) const
{
    const QList<MVThumbnailViewCell *> cells = thumbnailCells();
    return index >= 0 && index < cells.size() ? cells[index] : nullptr;
}

qint64 MVThumbnailView::indexOfThumbnailCell(const MVThumbnailViewCell *cell) const
{
    return thumbnailCells().indexOf(const_cast<MVThumbnailViewCell *>(cell));
}

void MVThumbnailView::insertThumbnailCellsPos(const QList<MVThumbnailViewCell *> &cells, qint64 pos)
{
    QList<MVThumbnailViewCell *> all = thumbnailCells();
    // A position outside the list, negative ones included, means the end.
    if (pos < 0 || pos > all.size())
        pos = all.size();
    // Moving pos along keeps the given order: A and B put at 1 into x, y give x, A, B, y. No
    // layout runs here, so call updateDocumentView afterwards.
    for (MVThumbnailViewCell *cell : cells)
        all.insert(pos++, cell);
    m_matrix->setSubviews(all);
}

void MVThumbnailView::removeThumbnailCells(const QList<MVThumbnailViewCell *> &cells)
{
    QList<MVThumbnailViewCell *> all = m_matrix->subviews();
    // A cell leaves the grid's, the drag's and the visible list before it is freed, so that none
    // of them keeps a dangling pointer.
    for (MVThumbnailViewCell *cell : cells) {
        all.removeAll(cell);
        m_dragThumbnailCells.removeAll(cell);
        m_visibleThumbnailCells.removeAll(cell);
    }
    m_matrix->setSubviews(all);
    for (MVThumbnailViewCell *cell : cells) {
        cell->setDelegate(nullptr);
        cell->deleteLater();
    }
}

void MVThumbnailView::selectIndexes(const QList<qint64> &indexes)
{
    // The reload comes first because it clears the selection, and because the check below needs
    // the new number of cells.
    reloadPageImages();
    const qint64 count = m_matrix->subviews().size();
    QList<qint64> valid;
    // Duplicates are dropped and the order is kept: with 5 cells, 3, 3, 7, -1 becomes just 3.
    for (qint64 index : indexes)
        if (index >= 0 && index < count && !valid.contains(index))
            valid.append(index);
    m_matrix->setSelectedIndexes(valid);
}

void MVThumbnailView::deleteSelectedIndex()
{
    m_matrix->cancelAllSelected();
    reloadPageImages();
}

void MVThumbnailView::removeAllThumbnailCells() { removeThumbnailCells(m_matrix->subviews()); }

void MVThumbnailView::updateCellAtIndex(qint64 index)
{
    MVThumbnailViewCell *cell = thumbnailCellAtIndex(index);
    if (cell && m_delegate)
        cell->setPageImage(m_delegate->pageImageAtIndexIndex(this, index));
}

void MVThumbnailView::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo)) {
        if (m_delegate) {
            if (event->matches(QKeySequence::Undo))
                m_delegate->undo();
            else
                m_delegate->redo();
        }
        // Accepted even with no delegate, so the key does not travel on to the parent widgets.
        event->accept();
        return;
    }
    QScrollArea::keyPressEvent(event);
}

QList<qint64> MVThumbnailView::selectedIndex() const { return m_matrix->selectedIndexes(); }

qint64 MVThumbnailView::pointedIndex() const { return m_matrix->pointedIndex(); }

void MVThumbnailView::setPointedIndex(qint64 index) { m_matrix->setPointedIndex(index); }

void MVThumbnailView::scrollToVisible(qint64 index) { m_matrix->scrollCellToVisible(index); }

double MVThumbnailView::scale() const { return m_matrix->scaleOfCell(); }

void MVThumbnailView::setScale(double scale)
{
    m_matrix->setScaleOfCell(scale);
    updateDocumentView();
}

void MVThumbnailView::updateVisibleThumbnailCellList()
{
    m_visibleThumbnailCells.clear();
    const QRectF shown = m_matrix->visibleRect();
    for (MVThumbnailViewCell *cell : thumbnailCells()) {
        // The cell's frame is tested, not its widget geometry, which is out of date while the cell
        // is hidden. Merely touching does not count: with 0 to 400 in sight, a cell starting at
        // 400 is out and gives up its picture.
        if (cell->frame().intersects(shown))
            m_visibleThumbnailCells.append(cell);
        else
            cell->setPageImage(QImage());
    }
    if (m_delegate)
        m_delegate->visibleThumbnailCellDidChangeVisibleCells(this, m_visibleThumbnailCells);
}

void MVThumbnailView::scrollToPointPoint(MVThumbnailMatrix *, const QPointF &point)
{
    const int before = verticalScrollBar()->value();
    horizontalScrollBar()->setValue(int(point.x()));
    verticalScrollBar()->setValue(int(point.y()));
    // An unchanged vertical bar sends no valueChanged, so the list is refreshed by hand. This
    // happens when the target is cut or clamped to the present value: 300.7 asked for at 300 stays
    // 300.
    if (verticalScrollBar()->value() == before)
        updateVisibleThumbnailCellList();
}

void MVThumbnailView::pointedIndexChange(MVThumbnailMatrix *)
{
    if (m_delegate)
        m_delegate->pointedIndexDidChangePointedIndex(this, m_matrix->pointedIndex());
}

void MVThumbnailView::deleteSelected(MVThumbnailMatrix *)
{
    if (m_delegate)
        m_delegate->deleteDidEndSelectedIndex(this, m_matrix->selectedIndexes());
}

void MVThumbnailView::dragCellEnterSelectedIndexSubviews(MVThumbnailMatrix *, const QList<qint64> &, const Cells &cells)
{
    m_dragThumbnailCells = cells;
}

void MVThumbnailView::dragCellUpdateSelectedIndexSubviews(MVThumbnailMatrix *, const QList<qint64> &, const Cells &)
{
    // The list passed in is not taken over; the one stored on entry stays in use.
    updateVisibleThumbnailCellList();
}

void MVThumbnailView::dragCellExitSelectedIndexSubviews(MVThumbnailMatrix *, const QList<qint64> &, const Cells &)
{
    // Cleared before the refresh, which then walks the grid's own cells again.
    m_dragThumbnailCells.clear();
    updateVisibleThumbnailCellList();
}

void MVThumbnailView::dragCellEndSelectedIndexNewIndex(MVThumbnailMatrix *, const QList<qint64> &selected,
                                                       qint64 newIndex)
{
    // Cleared before the delegate hears of the drop, so that a reload it makes in response works
    // on the grid's cells and not on the drag's list.
    m_dragThumbnailCells.clear();
    if (m_delegate)
        m_delegate->dragDidEndSelectedIndexPosition(this, selected, newIndex);
}

bool MVThumbnailView::isVisibleCellCell(const MVThumbnailMatrix *, const MVThumbnailViewCell *cell) const
{
    // Answers from the last refresh of the list and computes nothing, so it is only as fresh as
    // that refresh.
    return m_visibleThumbnailCells.contains(const_cast<MVThumbnailViewCell *>(cell));
}

QString MVThumbnailView::dragOutsideApplicationSelectedIndexOutputDir(MVThumbnailMatrix *,
                                                                      const QList<qint64> &selected,
                                                                      const QString &folder)
{
    return m_delegate ? m_delegate->dragOutsideApplicationDidEndSelectedIndexOutputDir(this, selected, folder)
                      : QString();
}

void MVThumbnailView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton && m_delegate) {
        m_delegate->rightMouseDownSelectedIndexEvent(this, m_matrix->selectedIndexes(), event);
        event->accept();
        return;
    }
    QScrollArea::mousePressEvent(event);
}

#include "moc_MVThumbnailView.cpp"
