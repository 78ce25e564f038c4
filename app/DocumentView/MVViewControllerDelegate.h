/*
 * Carries calls upward from panels and page view controllers to the object that owns them. Each
 * call passes its sender first, so one owner can serve several controllers and tell them apart.
 * MVViewController keeps the owner as a plain pointer and reaches document() through it, so the
 * owner must outlive its panels or be unset. Page numbering is not uniform: the page view calls
 * take a zero-based index, while redactionPageViewAt takes a one-based number, so index 4 is
 * number 5 there.
 */
#pragma once
// What panels and the page view controller ask of their owner, the document
// view controller. document() is required; the rest have empty bodies, which
// stand for "the owner does not answer it".

#include <QList>
#include <QPointF>
#include <QRectF>

#include <memory>

// Forward declarations are enough, because the signatures use these types only through pointers or
// shared pointers. An implementer that looks inside them includes their headers itself.
class GXPDFBookmarkItem;
class GXPDFPageAnnot;
class GXPDFPageField;
class MVBookmarkViewController;
class MVCommentViewController;
class MVDocument;
class MVPageView;
class MVPageViewController;
class MVRedactionViewController;
class MVSearchViewController;
class MVThumbnailViewController;
class MVViewController;
class QAction;
class QKeyEvent;
class QMouseEvent;

// Because the optional methods have bodies, an override whose name or parameters differ slightly
// still compiles and is simply not called. Marking overrides with the override keyword makes the
// compiler catch this.
class MVViewControllerDelegate {
public:
    virtual ~MVViewControllerDelegate() = default;

    // The shared pointer keeps the document alive for as long as the panel holds the answer, even
    // if the owner lets go of it meanwhile.
    virtual std::shared_ptr<MVDocument> document(MVViewController *panel) = 0;

    // Page list. The index is zero-based.
    virtual void focusPageViewDidChangePageIndex(MVPageViewController *, qint64) {}

    // Page events.
    virtual void pageViewMouseDownPageIndexEvent(MVPageViewController *, qint64, QMouseEvent *) {}
    // MVPageEventHandler has methods of the same names with the document view controller as an
    // extra first argument, so a change to an event's signature here usually has to be matched
    // there. Event pointers are valid only during the call and must not be kept.
    virtual void pageViewMouseUpPageIndexEvent(MVPageViewController *, qint64, QMouseEvent *) {}
    virtual void pageViewMouseMovedPageIndexEvent(MVPageViewController *, qint64, QMouseEvent *) {}
    virtual void pageViewMouseDraggedPageIndexEvent(MVPageViewController *, qint64, QMouseEvent *) {}
    virtual void pageViewMouseEnteredPageIndexEvent(MVPageViewController *, qint64, QMouseEvent *) {}
    virtual void pageViewMouseExitedPageIndexEvent(MVPageViewController *, qint64, QMouseEvent *) {}
    virtual void pageViewWillDrawRectPageIndexRect(MVPageViewController *, qint64, const QRectF &) {}
    virtual void pageViewDidDrawRectPageIndexRect(MVPageViewController *, qint64, const QRectF &) {}
    virtual void pageViewRightMouseDownPageIndexEvent(MVPageViewController *, qint64, QMouseEvent *) {}
    virtual void pageViewKeyDownPageIndexEvent(MVPageViewController *, qint64, QKeyEvent *) {}

    // Page edit commands.
    virtual void pageViewCutPageIndex(MVPageViewController *, qint64) {}
    virtual void pageViewCopyPageIndex(MVPageViewController *, qint64) {}
    virtual void pageViewPastePageIndex(MVPageViewController *, qint64) {}
    virtual void pageViewDeletePageIndex(MVPageViewController *, qint64) {}
    virtual void pageViewSelectAllPageIndex(MVPageViewController *, qint64) {}
    virtual void pageViewDeselectAllPageIndex(MVPageViewController *, qint64) {}
    virtual void pageViewUndoPageIndex(MVPageViewController *, qint64) {}
    virtual void pageViewRedoPageIndex(MVPageViewController *, qint64) {}
    // An owner that does not answer enables nothing.
    virtual bool pageViewValidateMenuItemPageIndexMenuItem(MVPageViewController *, qint64, QAction *)
    {
        return false;
    }

    // Selection notices.
    virtual void pageViewPageIndexAnnotSelectDidChanaged(MVPageViewController *, qint64,
                                                         const QList<std::shared_ptr<GXPDFPageAnnot>> &)
    {
    }
    // The list is passed by reference; an owner that needs the selection later copies it, and the
    // copied shared pointers then keep the fields alive.
    virtual void pageViewPageIndexFieldSelectDidChanaged(MVPageViewController *, qint64,
                                                         const QList<std::shared_ptr<GXPDFPageField>> &)
    {
    }
    virtual void pageViewShowOrHideFinder(MVPageViewController *, bool) {}

    // Panels.
    virtual void thumbnailSelectedChangeSelectedIndex(MVThumbnailViewController *, qint64) {}
    virtual void searchWillExecute(MVSearchViewController *) {}
    virtual void searchSelectedChangePageIndexHighlightRect(MVSearchViewController *, qint64, const QRectF &) {}
    virtual void searchUpdateDisplayPageIndex(MVSearchViewController *, qint64) {}
    virtual void bookmarkSelectedChangeBookmark(MVBookmarkViewController *, const std::shared_ptr<GXPDFBookmarkItem> &) {}
    // The default of -1 lies outside the zero-based range, so "no page" cannot be mistaken for the
    // first page, which is 0.
    virtual qint64 commentFocusPageIndex(MVCommentViewController *) { return -1; }
    virtual void commentSelectedChangeComments(MVCommentViewController *,
                                               const QList<std::shared_ptr<GXPDFPageAnnot>> &)
    {
    }
    virtual void commentRemovePageSelectedAnnots(MVCommentViewController *) {}
    // The page view of the one-based number (the focus page view for 0 or less).
    virtual MVPageView *redactionPageViewAt(MVRedactionViewController *, qint64) { return nullptr; }
    virtual void redactionSelectedChangeAtPosition(MVRedactionViewController *, qint64, const QPointF &) {}
    virtual void redactionClose(MVRedactionViewController *, QObject *) {}
};
