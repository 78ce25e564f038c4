#pragma once
// The scrolling thumbnails of the panel: builds the cells, keeps the list
// of those in sight (only they may hold a picture), relays the grid's
// gestures to the panel and offers it a small cell-list interface.

#include "MVThumbnailMatrixDelegate.h"

#include <QList>
#include <QScrollArea>

class MVThumbnailMatrix;
class MVThumbnailViewCell;
class MVThumbnailViewDelegate;

class MVThumbnailView : public QScrollArea, public MVThumbnailMatrixDelegate {
    Q_OBJECT
public:
    explicit MVThumbnailView(QWidget *parent = nullptr);
    ~MVThumbnailView() override;

    MVThumbnailViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(MVThumbnailViewDelegate *delegate) { m_delegate = delegate; }
    MVThumbnailMatrix *customdocumentView() const { return m_matrix; }

    void reloadPageImages();
    void updateDocumentView();
    QList<MVThumbnailViewCell *> thumbnailCells() const;
    MVThumbnailViewCell *thumbnailCellAtIndex(qint64 index) const;
    qint64 indexOfThumbnailCell(const MVThumbnailViewCell *cell) const;
    const QList<MVThumbnailViewCell *> &visibleThumbnailCells() const { return m_visibleThumbnailCells; }
    void insertThumbnailCellsPos(const QList<MVThumbnailViewCell *> &cells, qint64 pos);
    // Takes the cells out of the grid and frees them.
    void removeThumbnailCells(const QList<MVThumbnailViewCell *> &cells);
    QList<qint64> selectedIndex() const;
    qint64 pointedIndex() const;
    void setPointedIndex(qint64 index);
    void scrollToVisible(qint64 index);
    double scale() const;
    void setScale(double scale);
    void updateVisibleThumbnailCellList();
    // Not used by the panel.
    // Reloads the cells, then selects the indexes (those of no cell left out).
    void selectIndexes(const QList<qint64> &indexes);
    // Clears the selection, then reloads the cells.
    void deleteSelectedIndex();
    void removeAllThumbnailCells();
    // The cell's picture straight from the delegate, without the queue.
    void updateCellAtIndex(qint64 index);

    // As the grid's delegate.
    void scrollToPointPoint(MVThumbnailMatrix *, const QPointF &point) override;
    void pointedIndexChange(MVThumbnailMatrix *) override;
    void deleteSelected(MVThumbnailMatrix *) override;
    void dragCellEnterSelectedIndexSubviews(MVThumbnailMatrix *, const QList<qint64> &, const Cells &cells) override;
    void dragCellUpdateSelectedIndexSubviews(MVThumbnailMatrix *, const QList<qint64> &, const Cells &) override;
    void dragCellExitSelectedIndexSubviews(MVThumbnailMatrix *, const QList<qint64> &, const Cells &) override;
    void dragCellEndSelectedIndexNewIndex(MVThumbnailMatrix *, const QList<qint64> &selected, qint64 newIndex) override;
    bool isVisibleCellCell(const MVThumbnailMatrix *, const MVThumbnailViewCell *cell) const override;
    QString dragOutsideApplicationSelectedIndexOutputDir(MVThumbnailMatrix *, const QList<qint64> &selected,
                                                         const QString &folder) override;

protected:
    bool viewportEvent(QEvent *event) override;
    // Undo and redo keys the grid passes on go to the delegate.
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void resizeGrid();

    MVThumbnailMatrix *m_matrix = nullptr;
    MVThumbnailViewDelegate *m_delegate = nullptr;
    QList<MVThumbnailViewCell *> m_visibleThumbnailCells;
    QList<MVThumbnailViewCell *> m_dragThumbnailCells;
    bool m_arranging = false;
};
