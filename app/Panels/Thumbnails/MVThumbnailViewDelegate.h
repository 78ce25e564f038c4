/*
 * Lets a thumbnail view ask for its content and report what the user did without knowing the class
 * that answers. An implementer must supply the page count and the page images; the other calls
 * have default bodies and may be left alone.
 */
#pragma once
// What the thumbnail view asks and tells the thumbnails panel.

#include <QImage>
#include <QList>
#include <QString>

class MVThumbnailView;
class MVThumbnailViewCell;
class QMouseEvent;

class MVThumbnailViewDelegate {
public:
    virtual ~MVThumbnailViewDelegate() = default;
    virtual qint64 numOfPageImages(MVThumbnailView *) = 0;
    virtual QImage pageImageAtIndexIndex(MVThumbnailView *, qint64 index) = 0;
    virtual void pointedIndexDidChangePointedIndex(MVThumbnailView *, qint64) {}
    virtual void visibleThumbnailCellDidChangeVisibleCells(MVThumbnailView *, const QList<MVThumbnailViewCell *> &) {}
    virtual void rightMouseDownSelectedIndexEvent(MVThumbnailView *, const QList<qint64> &, QMouseEvent *) {}
    virtual void deleteDidEndSelectedIndex(MVThumbnailView *, const QList<qint64> &) {}
    virtual void dragDidEndSelectedIndexPosition(MVThumbnailView *, const QList<qint64> &, qint64) {}
    // Unless overridden, the answer is a null string, so a caller gets no output name.
    virtual QString dragOutsideApplicationDidEndSelectedIndexOutputDir(MVThumbnailView *, const QList<qint64> &,
                                                                       const QString &)
    {
        return QString();
    }
    virtual void undo() {}
    virtual void redo() {}
};
