// Page-view events passed on to the owner, and the model's notices.

#include "MVPageViewController.h"

#include "MVPageListView.h"
#include "MVPageView.h"
#include "DocumentView/MVViewControllerDelegate.h"

#include "document/GXPDFDocument.h"
#include "page/GXPDFPage.h"
#include "page/GXPDFPageManager.h"

#include <vellum/DocPage.h>

#include <algorithm>

// Connects a page view and the PDF model to the view controller's owner and page list. Page-view
// events go outward: each handler turns its view into a page index through indexOfView, which
// gives -1 when there is no list, and calls the matching owner method if an owner is set. Model
// notices go inward: they find the affected views by page index, then resize, insert, remove or
// redisplay them. The handlers that change pages alter sizes or views first, then rearrange the
// list, and end by running the find again if it is showing.
qint64 MVPageViewController::indexOfView(MVPageView *view) const
{
    return m_pageListView ? m_pageListView->indexOfPageView(view) : -1;
}

// Expands to an unbraced if that already ends in a semicolon, so uses carry none, and an else
// written after one would bind to this if. The arguments sit inside the guarded call, so without
// an owner the index lookup does not run either.
#define MV_TELL_OWNER(call)                                                                                            \
    if (m_delegate)                                                                                                    \
        m_delegate->call;

void MVPageViewController::mouseDownEvent(MVPageView *v, QMouseEvent *e)
{
    MV_TELL_OWNER(pageViewMouseDownPageIndexEvent(this, indexOfView(v), e))
}
void MVPageViewController::mouseUpEvent(MVPageView *v, QMouseEvent *e)
{
    MV_TELL_OWNER(pageViewMouseUpPageIndexEvent(this, indexOfView(v), e))
}
void MVPageViewController::mouseDraggedEvent(MVPageView *v, QMouseEvent *e)
{
    MV_TELL_OWNER(pageViewMouseDraggedPageIndexEvent(this, indexOfView(v), e))
}
void MVPageViewController::mouseEnteredEvent(MVPageView *v, QMouseEvent *e)
{
    MV_TELL_OWNER(pageViewMouseEnteredPageIndexEvent(this, indexOfView(v), e))
}
void MVPageViewController::mouseExitedEvent(MVPageView *v, QMouseEvent *e)
{
    MV_TELL_OWNER(pageViewMouseExitedPageIndexEvent(this, indexOfView(v), e))
}
void MVPageViewController::mouseMovedEvent(MVPageView *v, QMouseEvent *e)
{
    MV_TELL_OWNER(pageViewMouseMovedPageIndexEvent(this, indexOfView(v), e))
}
void MVPageViewController::rightMouseDownEvent(MVPageView *v, QMouseEvent *e)
{
    MV_TELL_OWNER(pageViewRightMouseDownPageIndexEvent(this, indexOfView(v), e))
}
void MVPageViewController::keyDownEvent(MVPageView *v, QKeyEvent *e)
{
    MV_TELL_OWNER(pageViewKeyDownPageIndexEvent(this, indexOfView(v), e))
}
void MVPageViewController::willDrawRectRect(MVPageView *v, const QRectF &r)
{
    MV_TELL_OWNER(pageViewWillDrawRectPageIndexRect(this, indexOfView(v), r))
}
// Unlike the will-draw notice, this one comes with the page already drawn; handlers that add to it
// paint with the view's currentPainter.
void MVPageViewController::didDrawRectRect(MVPageView *v, const QRectF &r)
{
    MV_TELL_OWNER(pageViewDidDrawRectPageIndexRect(this, indexOfView(v), r))
}
void MVPageViewController::cut(MVPageView *v) { MV_TELL_OWNER(pageViewCutPageIndex(this, indexOfView(v))) }
void MVPageViewController::copy(MVPageView *v) { MV_TELL_OWNER(pageViewCopyPageIndex(this, indexOfView(v))) }
void MVPageViewController::paste(MVPageView *v) { MV_TELL_OWNER(pageViewPastePageIndex(this, indexOfView(v))) }
void MVPageViewController::delete_(MVPageView *v) { MV_TELL_OWNER(pageViewDeletePageIndex(this, indexOfView(v))) }
void MVPageViewController::selectAll(MVPageView *v)
{
    MV_TELL_OWNER(pageViewSelectAllPageIndex(this, indexOfView(v)))
}
void MVPageViewController::deselectAll(MVPageView *v)
{
    MV_TELL_OWNER(pageViewDeselectAllPageIndex(this, indexOfView(v)))
}
void MVPageViewController::undo(MVPageView *v) { MV_TELL_OWNER(pageViewUndoPageIndex(this, indexOfView(v))) }
void MVPageViewController::redo(MVPageView *v) { MV_TELL_OWNER(pageViewRedoPageIndex(this, indexOfView(v))) }
void MVPageViewController::pageViewAnnotSelectDidChanaged(MVPageView *v,
                                                          const QList<std::shared_ptr<GXPDFPageAnnot>> &a)
{
    // Annotation selection changes reach the owner only from views the list counts as visible. The
    // field version below has no such filter.
    if (m_pageListView && m_pageListView->isVisibleView(v))
        MV_TELL_OWNER(pageViewPageIndexAnnotSelectDidChanaged(this, indexOfView(v), a))
}
void MVPageViewController::pageViewFieldSelectDidChanaged(MVPageView *v,
                                                          const QList<std::shared_ptr<GXPDFPageField>> &f)
{
    MV_TELL_OWNER(pageViewPageIndexFieldSelectDidChanaged(this, indexOfView(v), f))
}
#undef MV_TELL_OWNER

bool MVPageViewController::validateMenuItemMenuItem(MVPageView *v, QAction *item)
{
    // Without an owner the answer is false, so the item counts as not valid.
    return m_delegate && m_delegate->pageViewValidateMenuItemPageIndexMenuItem(this, indexOfView(v), item);
}

// Page notices.

void MVPageViewController::pdfPageUpdateDisplay(GXPDFPage *page, std::nullptr_t) { updatePageViewDisplay({page}); }
// Regenerated field appearances show even before the page has field views.
void MVPageViewController::pdfPageUpdateDisplay(GXPDFPage *page, QList<std::shared_ptr<GXPDFPageField>>)
{
    updatePageViewDisplay({page});
}

// Regenerated annotation appearances (and undo or redo of an annotation
// change) must reach the page image too.
void MVPageViewController::pdfPageUpdateDisplay(GXPDFPage *page, QList<std::shared_ptr<GXPDFPageAnnot>>)
{
    updatePageViewDisplay({page});
}

// The rectangle is ignored: a change to part of a page refreshes the page's whole image.
void MVPageViewController::pdfPageUpdatePart(GXPDFPage *page, QRectF)
{
    // pageNum counts from 1 and the list from 0, so page 1 is looked up at index 0. Only a view
    // that already exists is wanted here.
    MVPageView *view = page && m_pageListView ? m_pageListView->existingPageViewAtIndex(page->pageNum() - 1) : nullptr;
    // A view that already shows an image is asked directly for a new one; a missing view or one
    // without an image takes the controller's general update path.
    if (view && !view->pageImage().isNull())
        view->updateImageToDisplay();
    else
        updatePageViewDisplay({page});
}

QWidget *MVPageViewController::viewOfPage(GXPDFPage *page)
{
    if (!page || !m_pageListView)
        return nullptr;
    const auto document = pdfDocument();
    const auto manager = document ? document->pageManager() : nullptr;
    const qint64 index = manager ? manager->indexOfPage(page) : -1;
    // An unknown page has index -1, which passes this test and becomes null at the return below.
    // This check stops an index the manager already has but the list does not reach yet.
    if (index >= m_pageListView->countOfPageViews())
        return nullptr;
    return index < 0 ? nullptr : m_pageListView->pageViewAtIndex(index);
}

// Page manager notices.

QList<GXPDFPage *> MVPageViewController::rawPages(const Pages &pages) const
{
    // The raw pointers are borrowed: they stay usable only while something else, such as the
    // caller's list, holds the pages.
    QList<GXPDFPage *> raw;
    for (const auto &page : pages)
        raw << page.get();
    return raw;
}

// Changes sizes only; the caller must rearrange the list afterwards. With no document every index
// is -1 and nothing changes.
void MVPageViewController::resizeToShowRect(const Pages &pages)
{
    const auto document = pdfDocument();
    const auto manager = document ? document->pageManager() : nullptr;
    for (const auto &page : pages)
        if (const qint64 index = manager ? manager->indexOfPage(page) : -1; index >= 0 && m_pageListView)
            m_pageListView->setPageSizeAtIndex(index, shownSize(page));
}

void MVPageViewController::pdfPageManagerRotatePagesRotate(GXPDFPageManager *manager, Pages pages, int)
{
    for (const auto &page : pages) {
        const qint64 index = manager->indexOfPage(page);
        // Skips pages the manager does not know and those beyond the end of the list.
        if (index < 0 || index >= countOfPageViews())
            continue;
        pageListView()->setPageSizeAtIndex(index, shownSize(page));
        MVPageView *view = pageListView()->existingPageViewAtIndex(index);
        // A page without a view needs only its new size.
        if (!view)
            continue;
        // The old image has the previous orientation and would otherwise be stretched into the new
        // frame until the next render arrives.
        view->setPageImage(QImage());
        view->resetAnnotViews();
        view->resetFieldViews();
        view->cancelEditing();
    }
    // Runs once, after every size is set, so the layout is worked out from the final sizes.
    pageListView()->rearrangePageViews();
    updatePageViewDisplay(rawPages(pages));
    findAgainIfShowing();
}

void MVPageViewController::pdfPageManagerCropPagesRect(GXPDFPageManager *, Pages pages, QRectF)
{
    // The crop rectangle itself is not used; each page's size is read again through shownSize.
    resizeToShowRect(pages);
    pageListView()->rearrangePageViews();
    updatePageViewDisplay(rawPages(pages));
    findAgainIfShowing();
}

void MVPageViewController::removeViewsAtIndexes(const QList<qint64> &indexes)
{
    MVPageListView *list = pageListView();
    QList<qint64> sorted = indexes;
    std::sort(sorted.begin(), sorted.end());
    // Duplicates must go, or one page would lower the estimated boundary twice.
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    // Pages still at an estimated size stay the last ones of the list.
    const qint64 boundary = m_estimatedFrom;
    for (qint64 index : sorted)
        if (index >= 0 && index < list->countOfPageViews() && index < boundary)
            --m_estimatedFrom;
    list->removePagesAtIndexes(sorted);
    list->rearrangePageViews();
    // The list recomputes its visible pages as after a scroll.
    list->contentViewBoundChangeNotification();
}

void MVPageViewController::pdfPageManagerRemovePages(GXPDFPageManager *, QList<qint64> indexes)
{
    removeViewsAtIndexes(indexes);
    findAgainIfShowing();
}

void MVPageViewController::pdfPageManagerRemovePagesPageIndexes(GXPDFPageManager *, Pages, QList<qint64> indexes)
{
    removeViewsAtIndexes(indexes);
    findAgainIfShowing();
}

void MVPageViewController::pdfPageManagerInsertPagesPositon(GXPDFPageManager *manager, Pages pages,
                                                            qint64 position)
{
    MVPageListView *list = pageListView();
    for (MVPageView *view : list->visiblePageViews())
        view->setPageImage(QImage());
    // Each view goes where the manager now holds its page, whatever order
    // the notice lists them in: placed in ascending order of those places,
    // the views end in the manager's order.
    std::vector<std::pair<long, std::shared_ptr<GXPDFPage>>> placed;
    for (const auto &page : pages)
        if (page)
            placed.emplace_back(manager->indexOfPage(page), page);
    // Ascending order matters: with A shown and X, Y now at 0 and 1, X then Y gives X Y A, while Y
    // first would give X A Y.
    std::sort(placed.begin(), placed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &[index, page] : placed) {
        const qint64 shown = list->countOfPageViews();
        // A page the manager does not know, or one placed past the end, is appended.
        const qint64 at = index < 0 || index > shown ? shown : index;
        list->insertPagesPos({shownSize(page)}, at);
        // An insert before the boundary shifts the estimated pages by one: with a boundary of 5,
        // inserting at 2 makes it 6.
        if (at < m_estimatedFrom)
            ++m_estimatedFrom;
    }
    list->rearrangePageViews();
    // Comes after the rearranging, so the jump uses the new layout.
    jumpToPointedPageView(position);
    findAgainIfShowing();
}
