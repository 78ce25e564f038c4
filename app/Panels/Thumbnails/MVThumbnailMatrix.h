#pragma once
// The grid of the thumbnails panel: lays the cells out in rows, keeps the
// selection and the pointed page, and turns clicks, the rubber band, keys
// and drags into messages to its delegate. It changes no document itself.
// Cells are kept in an ordered list (the grid's cells); one that leaves the
// list for a drag is hidden, not destroyed. Of the list, only the cells in
// sight are shown.

#include "MVThumbnailViewCellDelegate.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QWidget>

class MVTVSelectView;
class QMimeData;
class MVThumbnailMatrixDelegate;
class MVThumbnailViewCell;

class MVThumbnailMatrix : public QWidget, public MVThumbnailViewCellDelegate {
    Q_OBJECT
public:
    // Marks a drag of pages out of a thumbnails grid.
    static const QString kPagesDragType;

    explicit MVThumbnailMatrix(const QRectF &frame, QWidget *parent = nullptr);
    ~MVThumbnailMatrix() override;

    MVThumbnailMatrixDelegate *delegate() const { return m_delegate; }
    void setDelegate(MVThumbnailMatrixDelegate *delegate) { m_delegate = delegate; }

    // The grid's cells in order (the placeholder among them during a drag).
    const QList<MVThumbnailViewCell *> &subviews() const { return m_cells; }
    // Cells that leave the list are hidden and kept; new ones are adopted,
    // and shown by the next layout if they are in sight.
    void setSubviews(const QList<MVThumbnailViewCell *> &cells);

    const QList<qint64> &selectedIndexes() const { return m_selectedIndexes; }
    void setSelectedIndexes(const QList<qint64> &indexes);
    void addSelectedIndexes(const QList<qint64> &indexes);
    void removeSelectedIndexes(const QList<qint64> &indexes);
    void cancelAllSelected();
    bool isSelectedOfIndex(qint64 index) const;
    qint64 minSelectedIndex() const;
    qint64 maxSelectedIndex() const;
    bool isContinusOfSelectedIndex() const;

    qint64 pointedIndex() const { return m_pointedIndex; }
    void setPointedIndex(qint64 index);
    void updatePointedIndex(qint64 index) { setPointedIndex(index); }

    int columnOfThumbnailViewCell() const;
    // The left margin of the last layout.
    double leftMargin() const { return m_leftMargin; }
    void arrangeThumbnailViewCellsNotScroll();
    void arrangeThumbnailViewCells();
    void scrollCellToVisible(qint64 index);
    qint64 pointInCell(const QPointF &point) const;
    qint64 closestDistanceOfPointToCell(const QPointF &point) const;
    static double distanceBetweenWith(const QPointF &a, const QPointF &b);
    QList<qint64> selectRect(const QRectF &band) const;
    double scaleOfCell() const { return m_scaleOfCell; }
    void setScaleOfCell(double scale) { m_scaleOfCell = scale; }
    QRectF dragAreaForSelectedPages() const;
    QImage dragImageForSelectedPages() const;
    void insertSelectedIndexes(qint64 first);
    void dragMoveEnd(qint64 position);

    // The part of the grid in sight (the scroll view's viewport).
    QRectF visibleRect() const;
    int mouseMode() const { return m_mouseMode; }
    qint64 shiftSelectAnchor() const { return m_shiftSelectAnchor; }
    QRectF mouseSelectRect() const { return m_mouseSelectRect; }
    MVThumbnailViewCell *blankThumbnailCell() const { return m_blankThumbnailCell; }
    MVTVSelectView *mouseSelectView() const { return m_mouseSelectView; }
    const QList<MVThumbnailViewCell *> &tempSubviews() const { return m_tempSubviews; }
    // The folder dragged pages are written to, private to this process.
    static QString promisedFilesFolder();
    // The data of a drag of the selected pages: the private type, and the
    // file list, whose file is written when a destination first asks.
    QMimeData *pagesMimeData();

    // As the cells' delegate.
    qint64 indexOfCell(const MVThumbnailViewCell *cell) const override;
    int statusOfCell(const MVThumbnailViewCell *cell) const override;
    double scaleOfCell(const MVThumbnailViewCell *) const override { return m_scaleOfCell; }
    bool isVisibleCell(const MVThumbnailViewCell *cell) const override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    // The scroll view moves the grid to scroll it.
    void moveEvent(QMoveEvent *event) override;

private:
    void rightMouseDown(QMouseEvent *event);
    void moveToIndex(qint64 index);
    void scrollTo(const QPointF &point);
    void redrawIndexes(const QList<qint64> &indexes);
    void startPagesDrag(const QPointF &point);
    void restoreTempSubviews();
    void showCellsInSight();

    MVThumbnailMatrixDelegate *m_delegate = nullptr;
    QList<MVThumbnailViewCell *> m_cells;
    QList<qint64> m_selectedIndexes;
    qint64 m_pointedIndex = -1;
    double m_scaleOfCell = 1;
    double m_leftMargin = 20;
    QRectF m_mouseSelectRect;
    int m_mouseMode = 0;
    MVTVSelectView *m_mouseSelectView = nullptr;
    MVThumbnailViewCell *m_blankThumbnailCell = nullptr;
    QList<MVThumbnailViewCell *> m_tempSubviews;
    qint64 m_shiftSelectAnchor = -1;
};
