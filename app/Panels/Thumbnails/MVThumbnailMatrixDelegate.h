/*
 * The grid reports its gestures and asks its questions through these calls, and a receiver
 * overrides only the ones it needs, since each has a body that does nothing or gives a neutral
 * answer. Most are one-way notices; two want a reply: whether a cell is in sight, and where the
 * file of a drag out was written.
 */
#pragma once
// What the thumbnail grid tells its scroll view.

#include <QList>
#include <QPointF>
#include <QString>

class MVThumbnailMatrix;
class MVThumbnailViewCell;

class MVThumbnailMatrixDelegate {
public:
    using Cells = QList<MVThumbnailViewCell *>;
    virtual ~MVThumbnailMatrixDelegate() = default;
    virtual void scrollToPointPoint(MVThumbnailMatrix *, const QPointF &) {}
    virtual void pointedIndexChange(MVThumbnailMatrix *) {}
    virtual void deleteSelected(MVThumbnailMatrix *) {}
    virtual void dragCellEnterSelectedIndexSubviews(MVThumbnailMatrix *, const QList<qint64> &, const Cells &) {}
    virtual void dragCellUpdateSelectedIndexSubviews(MVThumbnailMatrix *, const QList<qint64> &, const Cells &) {}
    virtual void dragCellExitSelectedIndexSubviews(MVThumbnailMatrix *, const QList<qint64> &, const Cells &) {}
    virtual void dragCellEndSelectedIndexNewIndex(MVThumbnailMatrix *, const QList<qint64> &, qint64) {}
    // False until overridden, so a receiver that keeps no list reports no cell as shown.
    virtual bool isVisibleCellCell(const MVThumbnailMatrix *, const MVThumbnailViewCell *) const { return false; }
    // The path of the file written for a drag out, null when none was.
    virtual QString dragOutsideApplicationSelectedIndexOutputDir(MVThumbnailMatrix *, const QList<qint64> &,
                                                                 const QString &)
    {
        return QString();
    }
};
