#pragma once
// Builds and drives the page views of one document: the page list learns
// the first pages' sizes on reload, the others' on later event-loop turns,
// and asks for a page view when a page comes near sight; the controller keeps the list in step with the model (it is a delegate of every page and
// of the page manager), redraws of visible pages coalesced, page-view events
// passed on to its owner with the page index added.

#include "Panels/Find/MVFinderDelegate.h"
#include "MVPageListViewDelegate.h"
#include "DocumentView/MVViewController.h"

#include "page/GXPDFPageDelegate.h"
#include "page/GXPDFPageManagerDelegate.h"

#include <QList>
#include <QPointer>

#include <memory>
#include <vector>

class GXPDFDocument;
class GXPDFPage;
class GXPDFPageManager;
class MVPageListView;
class MVPageRenderQueue;
class MVPageView;
class QTimer;

class MVPageViewController : public MVViewController,
                             public MVPageListViewDelegate,
                             public GXPDFPageDelegate,
                             public GXPDFPageViewDelegate,
                             public GXPDFPageManagerDelegate,
                             public MVFinderDelegate {
    Q_OBJECT
public:
    explicit MVPageViewController(QObject *parent = nullptr);
    ~MVPageViewController() override;

    // The document whose pages are shown: the one set here, else the
    // owner's document.
    void setPdfDocument(const std::shared_ptr<GXPDFDocument> &document) { m_pdfDocument = document; }
    std::shared_ptr<GXPDFDocument> pdfDocument();

    void reloadView() override;
    // Withdraws every registration as a model delegate.
    void withdrawDelegates();

    void jumpToPointedPageView(qint64 index);
    void jumpToPointedPageViewPosition(qint64 index, const QPointF &position);
    void switchPageDisplayLayoutMode(qint64 mode);
    qint64 indexOfFocusPageView() const;
    qint64 countOfPageViews() const;
    // The view of page `index`, made on demand (see MVPageListView).
    MVPageView *pageViewAtIndex(qint64 index) const;
    MVPageListView *pageListView();
    MVFinder *finder() const { return m_finder.get(); }
    // The find bar over the pages; the owner hears of it first.
    void showFinder();
    void hideFinder();
    MVPageRenderQueue *renderQueue() const { return m_renderQueue.get(); }
    void refreshPageDisplay(qint64 index);
    void refreshVisiblePageDisplay();
    void textFinderHighlightRect(qint64 pageIndex, const QRectF &rect);
    // Every page's size taken again from its show rectangle (after a zoom);
    // the caller re-arranges.
    void resizeToShowRects();
    // A reload reads the sizes of the first pages only (all of a document of
    // at most kPagesSizedAtReload pages; of a longer one, a few at a time
    // until they fill the first screen) and lays out the rest at the last
    // size read; the others are read a run per event-loop turn, once the
    // pages first in sight are drawn. True while some pages still have an
    // estimated size.
    static constexpr qint64 kPagesSizedAtReload = 64;
    static constexpr qint64 kPagesSizedAtOnce = 4;
    static constexpr qint64 kPagesSizedPerTurn = 256;
    bool hasEstimatedPageSizes() const;

    // Redraws.
    void updatePageViewDisplay(const QList<GXPDFPage *> &pages);
    void addUpdatePageViewDisplayOperation(MVPageView *view);
    void executeUpdatePageViewDisplayOperation();
    void clearUpdatePageViewDisplayCount();
    quint64 updateCount() const { return m_updateCount; }
    qsizetype operationQueueCount() const { return m_operationQueue.size(); }
    // The decoration managers' notices (watermark, header and footer, Bates
    // number, background): pages by index, those past the end skipped.
    void decorationPageIndexs(const QList<qint64> &indexes);

    // MVPageListViewDelegate.
    void pageListViewFocusPageDidChange(MVPageListView *, qint64 index) override;
    void pageListViewVisiblePageChange(MVPageListView *, const QList<MVPageView *> &views) override;
    // Draws the rows below the sight ahead (continuous layouts), once the
    // first screen is drawn.
    void drawAheadOfSight();
    void pageListViewContentViewBoundChange(MVPageListView *, const QRectF &) override;
    MVPageView *pageListViewMakePageViewAtIndex(MVPageListView *, qint64 index) override;
    void pageListViewWillDropPageView(MVPageListView *, MVPageView *view) override;

    // Page-view events, passed on with the page index.
    void mouseDownEvent(MVPageView *view, QMouseEvent *event) override;
    void mouseUpEvent(MVPageView *view, QMouseEvent *event) override;
    void mouseDraggedEvent(MVPageView *view, QMouseEvent *event) override;
    void mouseEnteredEvent(MVPageView *view, QMouseEvent *event) override;
    void mouseExitedEvent(MVPageView *view, QMouseEvent *event) override;
    void mouseMovedEvent(MVPageView *view, QMouseEvent *event) override;
    void rightMouseDownEvent(MVPageView *view, QMouseEvent *event) override;
    void keyDownEvent(MVPageView *view, QKeyEvent *event) override;
    void willDrawRectRect(MVPageView *view, const QRectF &rect) override;
    void didDrawRectRect(MVPageView *view, const QRectF &rect) override;
    bool validateMenuItemMenuItem(MVPageView *view, QAction *item) override;
    void cut(MVPageView *view) override;
    void copy(MVPageView *view) override;
    void paste(MVPageView *view) override;
    void delete_(MVPageView *view) override;
    void selectAll(MVPageView *view) override;
    void deselectAll(MVPageView *view) override;
    void undo(MVPageView *view) override;
    void redo(MVPageView *view) override;
    MVFinder *finder(MVPageView *) override { return m_finder.get(); }
    void pageViewAnnotSelectDidChanaged(MVPageView *view, const QList<std::shared_ptr<GXPDFPageAnnot>> &) override;
    void pageViewFieldSelectDidChanaged(MVPageView *view, const QList<std::shared_ptr<GXPDFPageField>> &) override;

    // Model notices.
    void pdfPageUpdateDisplay(GXPDFPage *page, std::nullptr_t) override;
    void pdfPageUpdateDisplay(GXPDFPage *page, QList<std::shared_ptr<GXPDFPageField>>) override;
    void pdfPageUpdateDisplay(GXPDFPage *page, QList<std::shared_ptr<GXPDFPageAnnot>>) override;
    void pdfPageUpdatePart(GXPDFPage *page, QRectF rect) override;
    QWidget *viewOfPage(GXPDFPage *page) override;
    void pdfPageManagerInsertPagesPositon(GXPDFPageManager *, Pages pages, qint64 position) override;
    void pdfPageManagerRemovePages(GXPDFPageManager *, QList<qint64> indexes) override;
    void pdfPageManagerRemovePagesPageIndexes(GXPDFPageManager *, Pages pages, QList<qint64> indexes) override;
    void pdfPageManagerRotatePagesRotate(GXPDFPageManager *, Pages pages, int) override;
    void pdfPageManagerCropPagesRect(GXPDFPageManager *, Pages pages, QRectF) override;

    // MVFinderDelegate.
    using MVViewController::document;
    std::shared_ptr<GXPDFDocument> document(MVFinder *) override { return pdfDocument(); }
    qint64 indexOfFocusPage(MVFinder *) override { return indexOfFocusPageView(); }
    QRectF visibleRectOfPagePageIndex(MVFinder *, qint64 pageIndex) override;
    void finderPageIndexHighlightRect(MVFinder *, qint64 pageIndex, const QRectF &rect) override;
    void finderShow(MVFinder *, bool) override { refreshVisiblePageDisplay(); }
    void finderHide(MVFinder *, bool) override { refreshVisiblePageDisplay(); }
    void finderClear(MVFinder *, bool) override { refreshVisiblePageDisplay(); }

protected:
    QWidget *viewFromNib(const QString &nibName) override;
    void loadView() override;

private:
    void readMorePageSizes();
    static QSizeF shownSize(const QRectF &showRect);
    static QSizeF shownSize(const std::shared_ptr<GXPDFPage> &page);
    // The shown sizes of `count` pages from `from`, read from their show rectangles.
    static QList<QSizeF> shownSizes(GXPDFPageManager &manager, qint64 from, qint64 count);
    void removeViewsAtIndexes(const QList<qint64> &indexes);
    void resizeToShowRect(const Pages &pages);
    QList<GXPDFPage *> rawPages(const Pages &pages) const;
    qint64 indexOfView(MVPageView *view) const;
    // Pages or their text changed: a search on show runs again.
    void findAgainIfShowing();

    std::weak_ptr<GXPDFDocument> m_pdfDocument;
    QPointer<MVPageListView> m_pageListView;
    std::unique_ptr<MVPageRenderQueue> m_renderQueue;
    QList<QPointer<MVPageView>> m_operationQueue;
    quint64 m_updateCount = 0;
    // What this controller is registered with (the manager and, through it,
    // every page), to withdraw it. The list shows the manager's pages in
    // its order.
    std::weak_ptr<GXPDFPageManager> m_registeredManager;
    // Redraws the pages a watermark or background was put on or taken off.
    class DecorationWatch;
    std::unique_ptr<DecorationWatch> m_decorationWatch;
    std::unique_ptr<MVFinder> m_finder;
    // Pages from this index on are laid out at an estimated size.
    qint64 m_estimatedFrom = 0;
    QTimer *m_pageSizeTimer = nullptr;
    // Set at reload, until no page in sight waits for its first image.
    bool m_firstScreenPending = false;
};
