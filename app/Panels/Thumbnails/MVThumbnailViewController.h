#pragma once
// The thumbnails side panel: one cell per page, kept in step with the
// document as the delegate of its pages, page manager and decoration
// managers. Pictures are asked for only for cells in sight, by requests on
// the main operation queue; each request renders through the document
// view's render queue, off the main thread. Gestures of the grid become
// page operations: jump, delete, move, and drag out as a new PDF file.

#include "MVThumbnailViewDelegate.h"
#include "DocumentView/MVViewController.h"

#include "decoration/GXPDFBackgroundManager.h"
#include "decoration/GXPDFBatesNumberManager.h"
#include "decoration/GXPDFHeaderFooterManager.h"
#include "page/GXPDFPageDelegate.h"
#include "page/GXPDFPageManagerDelegate.h"
#include "decoration/GXPDFWatermarkManager.h"

#include <QPointer>
#include <QTimer>

#include <memory>

class GXPDFPage;
class GXPDFPageManager;
class MVDocument;
class MVPageRenderQueue;
class MVThumbnailView;
class MVThumbnailViewCell;

class MVThumbnailViewController : public MVViewController,
                                  public MVThumbnailViewDelegate,
                                  public GXPDFPageManagerDelegate,
                                  public GXPDFPageDelegate,
                                  public GXPDFWatermarkDelegate,
                                  public GXPDFHeaderFooterDelegate,
                                  public GXPDFBatesNumberDelegate,
                                  public GXPDFBackgroundDelegate {
    Q_OBJECT
public:
    static constexpr const char *kUpdateSelector = "updateThumbnailCellImage:";

    explicit MVThumbnailViewController(QObject *parent = nullptr);
    ~MVThumbnailViewController() override;

    MVThumbnailView *thumbnailView();
    void reloadView() override;
    void scrollToVisible(qint64 index);
    void undo() override;
    void redo() override;

    // Where pictures are rendered: the document view's queue; without one
    // the panel makes its own.
    void setRenderQueue(MVPageRenderQueue *queue);
    MVPageRenderQueue *renderQueue();
    // Stops every queued request and render of the panel.
    void cancelAllRequests();

    // Requests (the main queue's operations aimed at a cell).
    bool refreshOperationHasExisted(const MVThumbnailViewCell *cell) const;
    static int operationPriority();
    void updateThumbnailCellImage(MVThumbnailViewCell *cell);
    void updateThumbnailCellsDisplay(const QList<std::shared_ptr<GXPDFPage>> &pages);
    // The file a drag out writes into the folder.
    QString outPutFileName(const QString &folder);

    // The thumbnail view's delegate.
    qint64 numOfPageImages(MVThumbnailView *) override;
    QImage pageImageAtIndexIndex(MVThumbnailView *, qint64 index) override;
    void pointedIndexDidChangePointedIndex(MVThumbnailView *, qint64 index) override;
    void visibleThumbnailCellDidChangeVisibleCells(MVThumbnailView *, const QList<MVThumbnailViewCell *> &cells) override;
    void rightMouseDownSelectedIndexEvent(MVThumbnailView *, const QList<qint64> &, QMouseEvent *) override;
    void deleteDidEndSelectedIndex(MVThumbnailView *, const QList<qint64> &selected) override;
    void dragDidEndSelectedIndexPosition(MVThumbnailView *, const QList<qint64> &selected, qint64 position) override;
    QString dragOutsideApplicationDidEndSelectedIndexOutputDir(MVThumbnailView *, const QList<qint64> &selected,
                                                               const QString &folder) override;

    // Model callbacks.
    using GXPDFPageDelegate::pdfPageUpdateDisplay;
    void pdfPageUpdateDisplay(GXPDFPage *page, std::nullptr_t) override;
    void pdfPageUpdatePart(GXPDFPage *page, QRectF) override;
    void pdfPageManagerRotatePagesRotate(GXPDFPageManager *, Pages pages, int) override;
    void pdfPageManagerCropPagesRect(GXPDFPageManager *, Pages pages, QRectF) override;
    void pdfPageManagerRemovePagesPageIndexes(GXPDFPageManager *, Pages, QList<qint64> indexes) override;
    void pdfPageManagerInsertPagesPositon(GXPDFPageManager *, Pages pages, qint64 position) override;
    void pdfWatermarkManagerPageIndexs(GXPDFWatermarkManager *, const QList<long> &indexes) override;
    void pdfHeaderFooterManagerPageIndexs(GXPDFHeaderFooterManager *, const QList<long> &indexes) override;
    void pdfBatesNumberManagerPageIndexs(GXPDFBatesNumberManager *, const QList<long> &indexes) override;
    void pdfBackgroundManagerPageIndexs(GXPDFBackgroundManager *, const QList<long> &indexes) override;

protected:
    QWidget *viewFromNib(const QString &nibName) override;

private:
    void queueRequests(const QList<MVThumbnailViewCell *> &cells);
    void refreshIndexes(const QList<long> &indexes);
    void unregister();
    std::shared_ptr<GXPDFPageManager> pageManager();
    void refreshChangedPages();

    QPointer<MVThumbnailView> m_thumbnailView;
    QPointer<MVPageRenderQueue> m_renderQueue;
    std::unique_ptr<MVPageRenderQueue> m_ownQueue;
    // What the panel registered with, to leave it when it goes.
    std::weak_ptr<GXPDFDocument> m_registeredDocument;
    QList<std::weak_ptr<GXPDFObject>> m_registered;
    // Pages whose drawing changed (typing, drags) are drawn again at most
    // this often, so a run of edits costs the page view no second render.
    QTimer m_changedTimer;
    QList<std::weak_ptr<GXPDFPage>> m_changedPages;
};
