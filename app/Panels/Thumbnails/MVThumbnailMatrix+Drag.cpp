// Dragging pages: out of the grid as a promised file, and within it to a
// new place shown by the placeholder.

#include "MVThumbnailMatrix.h"

#include "MVTVSelectView.h"
#include "MVThumbnailMatrixDelegate.h"
#include "MVThumbnailViewCell.h"

#include "controls/ImageNamed.h"

#include <QCoreApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QPainter>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <memory>

const QString MVThumbnailMatrix::kPagesDragType = QStringLiteral("application/x-quireworks-thumbnail-pages");

namespace {

const QString kUriList = QStringLiteral("text/uri-list");

// The pages of a drag: the private type at once, the file only when a
// destination first asks for the list of files (the promised file).
class PagesMimeData : public QMimeData {
public:
    // The selection is kept as a copy, so the exported pages stay those of the drag's start even
    // if the grid's selection changes.
    PagesMimeData(MVThumbnailMatrix *grid, QList<qint64> selection) : m_grid(grid), m_selection(std::move(selection)) {}

    QStringList formats() const override { return {MVThumbnailMatrix::kPagesDragType, kUriList}; }
    bool hasFormat(const QString &type) const override { return formats().contains(type); }

protected:
    // The private type carries only the process id, not the pages: a drop on the grid works from
    // the grid's own selection and mouse mode.
    QVariant retrieveData(const QString &type, QMetaType preferred) const override
    {
        if (type == MVThumbnailMatrix::kPagesDragType)
            return QByteArray::number(QCoreApplication::applicationPid());
        if (type != kUriList)
            return QVariant();
        if (!m_asked) {
            // Set before the delegate is called, so the export runs at most once per drag. A
            // failed export is not tried again; later requests get an empty answer.
            m_asked = true;
            if (m_grid && m_grid->delegate()) {
                const QString path = m_grid->delegate()->dragOutsideApplicationSelectedIndexOutputDir(
                    m_grid, m_selection, MVThumbnailMatrix::promisedFilesFolder());
                if (!path.isEmpty())
                    m_file = QUrl::fromLocalFile(path);
            }
        }
        if (m_file.isEmpty())
            return QVariant();
        // QMimeData::urls() asks for a list of variants, while other readers get the encoded text,
        // one URL ended by CR LF.
        if (preferred.id() == QMetaType::QVariantList)
            return QVariantList{QVariant(m_file)};
        return QByteArray(m_file.toEncoded() + "\r\n");
    }

private:
    // Turns null if the grid is destroyed while a destination still holds this data.
    QPointer<MVThumbnailMatrix> m_grid;
    QList<qint64> m_selection;
    mutable bool m_asked = false;
    mutable QUrl m_file;
};

} // namespace

// One temporary folder serves all drags of the process and is removed with its contents at exit.
// If it could not be created, the next call tries again, and the result is empty while that fails.
QString MVThumbnailMatrix::promisedFilesFolder()
{
    static std::unique_ptr<QTemporaryDir> folder;
    if (!folder || !folder->isValid())
        folder = std::make_unique<QTemporaryDir>();
    return folder->isValid() ? folder->path() : QString();
}

// ---- dragging pages ----

QRectF MVThumbnailMatrix::dragAreaForSelectedPages() const
{
    QRectF area;
    for (qint64 i : m_selectedIndexes)
        if (i >= 0 && i < m_cells.size())
            area = area.isNull() ? m_cells[i]->frame() : area.united(m_cells[i]->frame());
    return area;
}

QImage MVThumbnailMatrix::dragImageForSelectedPages() const
{
    const QRectF area = dragAreaForSelectedPages();
    // A zero width means that no selected index names a cell, so a stock picture stands in.
    if (area.width() == 0)
        return cocoa::imageNamed(QStringLiteral("drag_pages"));
    // The image is allocated in device pixels but painted in widget units: an area of 100 x 200 at
    // ratio 2 gives 200 x 400 pixels.
    const double ratio = devicePixelRatioF();
    QImage image((area.size() * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setOpacity(0.8);
    for (qint64 i : m_selectedIndexes) {
        if (i < 0 || i >= m_cells.size())
            continue;
        const QRectF f = m_cells[i]->frame();
        p.drawImage(QPointF(f.x() - area.x(), f.y() - area.y()), m_cells[i]->viewImage());
    }
    return image;
}

void MVThumbnailMatrix::startPagesDrag(const QPointF &point)
{
    const QRectF area = dragAreaForSelectedPages();
    auto *drag = new QDrag(this);
    drag->setMimeData(pagesMimeData());
    const QImage image = dragImageForSelectedPages();
    drag->setPixmap(QPixmap::fromImage(image));
    // The select rectangle's top left is still the point of the mouse press, so the picture hangs
    // from the pointer where it was grabbed.
    if (area.width() != 0)
        drag->setHotSpot((m_mouseSelectRect.topLeft() - area.topLeft()).toPoint());
    (void)point;
    // Inside the program the pages move; elsewhere they are copied out.
    drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
}

QMimeData *MVThumbnailMatrix::pagesMimeData() { return new PagesMimeData(this, m_selectedIndexes); }

// Puts back the list saved on entry, but neither lays it out nor clears the saved copy. Callers
// arrange afterwards, since the dragged cells still sit at -1000.
void MVThumbnailMatrix::restoreTempSubviews()
{
    m_blankThumbnailCell->hide();
    setSubviews(m_tempSubviews);
}

void MVThumbnailMatrix::dragEnterEvent(QDragEnterEvent *event)
{
    if (!event->mimeData() || !event->mimeData()->hasFormat(kPagesDragType)) {
        event->ignore();
        return;
    }
    // Keeps the original order for the way back and for computing the drop position. While this
    // list is not empty, statusOfCell reports no cell as selected.
    m_tempSubviews = m_cells;
    QList<MVThumbnailViewCell *> cells;
    for (qsizetype i = 0; i < m_cells.size(); ++i) {
        // Dragged cells leave the list and the placeholder joins at its end: of cells 0 to 4 with
        // 1 and 2 selected, the list becomes 0, 3, 4, placeholder.
        if (m_selectedIndexes.contains(i))
            m_cells[i]->setFrameOrigin(QPointF(-1000, -1000));
        else
            cells.append(m_cells[i]);
    }
    // Parked out of reach so that the first move does not find the pointer already inside the
    // placeholder and skip the layout.
    m_blankThumbnailCell->setFrameOrigin(QPointF(-1000, -1000));
    cells.append(m_blankThumbnailCell);
    setSubviews(cells);
    if (m_delegate)
        m_delegate->dragCellEnterSelectedIndexSubviews(this, m_selectedIndexes, m_tempSubviews);
    // Kept informed of the moves either way; only our own drag may drop.
    event->setDropAction(m_mouseMode == 2 ? Qt::MoveAction : Qt::IgnoreAction);
    event->accept();
}

void MVThumbnailMatrix::dragMoveEvent(QDragMoveEvent *event)
{
    const auto answer = [&] {
        if (m_mouseMode == 2) {
            event->setDropAction(Qt::MoveAction);
            event->accept();
        } else {
            event->ignore();
        }
    };
    const QPointF point = event->position();
    const qint64 blank = m_cells.indexOf(m_blankThumbnailCell);
    // Over the placeholder nothing changes, which spares a new layout for each small move.
    if (blank < 0 || m_blankThumbnailCell->frame().contains(point)) {
        answer();
        return;
    }
    const qint64 nearest = closestDistanceOfPointToCell(point);
    if (nearest >= 0 && nearest <= m_cells.size()) {
        QList<MVThumbnailViewCell *> cells = m_cells;
        // The nearest index was counted with the placeholder in the list. With A B _ C and C
        // nearest (3), removal leaves A B C and insertion at 3 gives A B C _, so the placeholder
        // takes over the nearest cell's slot.
        cells.removeAt(blank);
        cells.insert(std::min<qint64>(nearest, cells.size()), m_blankThumbnailCell);
        m_cells = cells;
        arrangeThumbnailViewCellsNotScroll();
        if (m_delegate)
            m_delegate->dragCellUpdateSelectedIndexSubviews(this, m_selectedIndexes, m_cells);
    }
    answer();
}

void MVThumbnailMatrix::dragLeaveEvent(QDragLeaveEvent *event)
{
    if (m_cells.contains(m_blankThumbnailCell)) {
        restoreTempSubviews();
        arrangeThumbnailViewCellsNotScroll();
    }
    m_tempSubviews.clear();
    if (m_delegate)
        m_delegate->dragCellExitSelectedIndexSubviews(this, m_selectedIndexes, m_cells);
    event->accept();
}

// Turns the drop point into a position in the original order, restores that order and only then
// moves the selection. Without mode 2 or a placeholder in the list, it just undoes the preview.
void MVThumbnailMatrix::dropEvent(QDropEvent *event)
{
    if (m_mouseMode != 2 || !m_cells.contains(m_blankThumbnailCell)) {
        if (!m_tempSubviews.isEmpty())
            restoreTempSubviews();
        arrangeThumbnailViewCellsNotScroll();
        if (m_mouseMode != 2)
            event->ignore();
    } else {
        const QPointF point = event->position();
        const qint64 count = m_cells.size();
        const qint64 k = closestDistanceOfPointToCell(point);
        qint64 p = -1;
        if (k >= 0) {
            qint64 next = k + 1;
            // Next to the placeholder the pages go where it stands.
            if (next < count && m_cells[next] == m_blankThumbnailCell)
                ++next;
            // The pages go in front of the cell after the nearest one, looked up in the saved
            // order. Dragging B out of A B C D E shows A C _ D E; a drop on the placeholder (k =
            // 2) finds D, so p is 3.
            p = next < count ? m_tempSubviews.indexOf(m_cells[next]) : m_tempSubviews.size();
        } else if (count > 0) {
            const QRectF first = m_cells.first()->frame(), last = m_cells.last()->frame();
            if (point.x() < first.left() && point.y() < first.bottom())
                p = 0;
            else if ((point.x() > last.right() && point.y() > last.top()) || point.y() > last.bottom())
                p = m_tempSubviews.size();
        }
        // Must follow the computation of p, which needs the placeholder's list, and precede
        // dragMoveEnd, which counts cells without the placeholder.
        restoreTempSubviews();
        arrangeThumbnailViewCellsNotScroll();
        m_tempSubviews.clear();
        dragMoveEnd(p);
        event->setDropAction(Qt::MoveAction);
        event->accept();
    }
    m_tempSubviews.clear();
    m_mouseMode = 0;
    if (m_delegate)
        m_delegate->dragCellExitSelectedIndexSubviews(this, m_selectedIndexes, m_cells);
}

// Selects the block where the moved pages will stand, as many as were selected before: first 2
// with three pages gives 2, 3, 4. The count is read before the selection is cleared.
void MVThumbnailMatrix::insertSelectedIndexes(qint64 first)
{
    const qint64 s = m_selectedIndexes.size();
    cancelAllSelected();
    QList<qint64> block;
    for (qint64 i = first; i < first + s; ++i)
        block.append(i);
    addSelectedIndexes(block);
    arrangeThumbnailViewCellsNotScroll();
    if (!block.isEmpty())
        scrollCellToVisible(block.last());
}

// The position is a gap in the original order, from 0 to the number of cells; values outside are
// clamped.
void MVThumbnailMatrix::dragMoveEnd(qint64 position)
{
    if (m_selectedIndexes.isEmpty())
        return;
    const qint64 count = m_cells.size();
    const qint64 p = std::clamp<qint64>(position, 0, count);
    // A run dropped into itself or at either edge would not move: for pages 2 and 3, the gaps 2, 3
    // and 4 do nothing.
    if (isContinusOfSelectedIndex() && minSelectedIndex() <= p && p <= maxSelectedIndex() + 1)
        return;
    const QList<qint64> old = m_selectedIndexes;
    const qint64 s = old.size();
    qint64 q = 0;
    if (p >= count) {
        q = count - s;
    } else {
        // The new first index is the number of unselected pages before the gap. With 1 and 3 of
        // six pages dropped at 5, pages 0, 2 and 4 remain in front, so q is 3.
        for (qint64 i = 0; i < p; ++i)
            if (!old.contains(i))
                ++q;
    }
    insertSelectedIndexes(q);
    // The delegate gets the old indexes along with the new first one, because the selection
    // already shows the new places.
    if (m_delegate)
        m_delegate->dragCellEndSelectedIndexNewIndex(this, old, q);
}
