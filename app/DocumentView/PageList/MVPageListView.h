#pragma once
// The scrolling list of the page views of one document, in one of four
// layouts: 0 single page, 1 single page continuous, 2 two pages, 3 two pages
// continuous. It keeps the focus page, decides which page views are visible,
// turns pages with the wheel and keys, drags with the hand in view mode and
// passes the page views' events on to its delegate. It only places frames.
//
// The layout is arithmetic over page sizes: the list keeps a size and a frame
// per page, and a page view only for pages in or near sight. The view of any
// page is made on demand by pageViewAtIndex (the delegate builds it); views
// far from the visible pages are dropped again as the user scrolls.

#include "MVPageViewDelegate.h"

#include <QAbstractScrollArea>
#include <QList>
#include <QPointF>
#include <QPointer>
#include <QWindow>

#include <limits>

class MVPageContainer;
class MVPageListViewDelegate;
class MVPageView;
class QWheelEvent;

class MVPageListView : public QAbstractScrollArea, public MVPageViewDelegate {
    Q_OBJECT
public:
    static constexpr qint64 kNotFound = std::numeric_limits<qint64>::max();

    explicit MVPageListView(const QRect &frame = QRect(), QWidget *parent = nullptr);
    ~MVPageListView() override;

    MVPageContainer *documentView() const { return m_container; }

    // Collection: these change the list only; the caller re-arranges.
    // Pages given by size get their views on demand; pages given with a
    // view keep it.
    void addPageViews(const QList<MVPageView *> &views);
    void insertPageViewsPos(const QList<MVPageView *> &views, qint64 pos);
    // Pages of these sizes, then `repeatLast` more of the last size (a long
    // document's estimated ones: no list as long as the document is built).
    void insertPagesPos(const QList<QSizeF> &sizes, qint64 pos, qint64 repeatLast = 0);
    void removePageVies(const QList<MVPageView *> &views);
    void removePagesAtIndexes(const QList<qint64> &indexes);
    void removeAllPageViews();
    // The number of pages (each has a view or can have one made).
    qint64 countOfPageViews() const { return m_slots.size(); }
    // The view of page `index`, made now if it has none; null outside the list.
    MVPageView *pageViewAtIndex(qint64 index) const;
    // The view of page `index` if one is made, else null; never makes one.
    MVPageView *existingPageViewAtIndex(qint64 index) const;
    // Every view made at present, in page order.
    QList<MVPageView *> existingPageViews() const;
    qint64 indexOfPageView(const MVPageView *view) const;
    QSizeF pageSizeAtIndex(qint64 index) const;
    // A new size for a page (rotation, crop, zoom); its view follows at the
    // next arrangement.
    void setPageSizeAtIndex(qint64 index, const QSizeF &size);
    // Sizes learnt later for the pages from `first` on (a long document's
    // pages are first laid out at an estimated size): where one differs,
    // the list is arranged again with the focus page kept where it is in
    // the view. Answers whether a size changed.
    bool settlePageSizes(qint64 first, const QList<QSizeF> &sizes);
    // Where the page was last placed, in container coordinates.
    QRectF pageFrameAtIndex(qint64 index) const;
    QList<MVPageView *> visiblePageViews() const { return m_visibleViews; }
    qint64 indexOfFocusPageView() const { return m_focusIndex; }
    qint64 layoutMode() const { return m_layoutMode; }
    void setDelegate(MVPageListViewDelegate *delegate) { m_delegate = delegate; }
    MVPageListViewDelegate *delegate() const { return m_delegate; }

    // Focus, layout, scrolling.
    void setFocusPage(qint64 index);
    void setLayoutMode(qint64 mode);
    void arrangePageViews();
    void rearrangePageViews();
    void scrollIndexToVisible(qint64 index) { scrollIndexToVisiblePosition(index, QPointF()); }
    void scrollIndexToVisiblePosition(qint64 index, const QPointF &position);
    void scrollToPoint(const QPointF &point);
    void setPageViewFrameFrame(MVPageView *view, const QRectF &frame);
    QRectF calculationDocumentFrame(const QRectF &content) const;
    QRectF contentBounds() const { return QRectF(rect()); }
    double maxPageViewWidth(bool singleColumn) const;
    void updateVisiblePageViewList();
    void singlePageShowDirection(qint64 index, bool direction);
    void doublePageShowDirection(qint64 index, bool direction);
    // Single-page layouts: the page (pair) of the index becomes the focus and
    // is shown from its top or its bottom.
    void turnToPage(qint64 index, bool fromBottom);
    // The container's visible rectangle (V) and frame size (DF).
    QRectF documentVisibleRect() const;
    QSizeF documentSize() const;
    bool isJumpOperation() const { return m_isJumpOperation; }

    // Events that reach the list view from its page views.
    void scrollWheel(QWheelEvent *event);
    void processKeyDown(QKeyEvent *event);
    void handMouseDown(QMouseEvent *event);
    void handMouseDragged(QMouseEvent *event);
    void handMouseUp(QMouseEvent *event);
    // Called when the visible rectangle moved.
    void contentViewBoundChangeNotification();

    // MVPageViewDelegate: passed on to the delegate.
    void mouseDownEvent(MVPageView *view, QMouseEvent *event) override;
    void rightMouseDownEvent(MVPageView *view, QMouseEvent *event) override;
    void mouseUpEvent(MVPageView *view, QMouseEvent *event) override;
    void mouseDraggedEvent(MVPageView *view, QMouseEvent *event) override;
    void mouseEnteredEvent(MVPageView *view, QMouseEvent *event) override;
    void mouseExitedEvent(MVPageView *view, QMouseEvent *event) override;
    void mouseMovedEvent(MVPageView *view, QMouseEvent *event) override;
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
    MVFinder *finder(MVPageView *view) override;
    bool isVisibleView(MVPageView *view) override { return m_visibleViews.contains(view); }
    void pageViewAnnotSelectDidChanaged(MVPageView *view, const QList<std::shared_ptr<GXPDFPageAnnot>> &) override;
    void pageViewFieldSelectDidChanaged(MVPageView *view, const QList<std::shared_ptr<GXPDFPageField>> &) override;

signals:
    // The list itself took another size (a pane opened or closed, the window
    // was resized); its scroll bars coming and going do not count.
    void pageAreaResized();

protected:
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    friend class MVPageListViewTest;
    void setContainerSize(const QSizeF &size);
    void placeArrangement(int mode, qint64 focus);
    struct PageSlot {
        QSizeF size;
        QRectF frame;
        MVPageView *view = nullptr;
    };
    void adoptView(qint64 index, MVPageView *view) const;
    void releaseView(PageSlot &slot);
    void dropFarViews(qint64 first, qint64 last);
    bool isShownIndex(qint64 index) const { return index >= m_shownFirst && index < m_shownEnd; }
    QPointF focusOffset() const;
    void resizeSubviewsWithOldSize();
    double scrollerWidth() const;
    void dropFromVisible(MVPageView *view);
    void setCursorNamed(const QString &name);
    // The frames hold another arrangement than the last continuous one.
    void framesChanged() { m_arrangedMode = -1; }
    QList<qint64> visibleIndexesInArrangement(const QRectF &visible) const;
    // On a screen of another pixel ratio the pages in sight render again.
    void watchScreen();
    void screenChanged();

    MVPageContainer *m_container = nullptr;
    // One per page; mutable because asking for a view may make it.
    mutable QList<PageSlot> m_slots;
    qint64 m_shownFirst = 0;
    qint64 m_shownEnd = 0;
    // The continuous layout (1 or 3) every frame holds, for the area and
    // container below, while no page was added, removed, resized or placed
    // otherwise since; -1 when none. The same arrangement is not made again,
    // and the pages in sight are found by bisection over its rows.
    int m_arrangedMode = -1;
    QSizeF m_arrangedArea;
    double m_arrangedScroller = 0;
    QSizeF m_arrangedContainer;
    QList<MVPageView *> m_visibleViews;
    qint64 m_focusIndex = 0;
    qint64 m_layoutMode = 0;
    MVPageListViewDelegate *m_delegate = nullptr;
    bool m_isJumpOperation = false;
    bool m_isResizeOperation = false;
    bool m_scrolling = false;
    QPointF m_mouseDownPosition;
    QPointF m_visiblePosition;
    double m_timeRecord = -1;
    double m_timeInterval = 0;
    QPointer<QWindow> m_watchedWindow;
};
