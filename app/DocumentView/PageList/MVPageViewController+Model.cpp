// Page-view events passed on to the owner, and the model's notices.

#include "MVPageViewController.h"

#include "MVPageListView.h"
#include "MVPageView.h"
#include "MVViewControllerDelegate.h"

#include "GXPDFDocument.h"
#include "GXPDFPage.h"
#include "GXPDFPageManager.h"

#include <vellum/DocPage.h>

#include <algorithm>

qint64 MVPageViewController::indexOfView(MVPageView *view) const
{
    return m_pageListView ? m_pageListView->indexOfPageView(view) : -1;
}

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
    return m_delegate && m_delegate->pageViewValidateMenuItemPageIndexMenuItem(this, indexOfView(v), item);
}

// Page notices.

void MVPageViewController::pdfPageUpdateDisplay(GXPDFPage *page, std::nullptr_t) { updatePageViewDisplay({page}); }
// Regenerated field appearances show even before the page has field views.
void MVPageViewController::pdfPageUpdateDisplay(GXPDFPage *page, QList<std::shared_ptr<GXPDFPageField>>)
{
    updatePageViewDisplay({page});
}

void MVPageViewController::pdfPageUpdatePart(GXPDFPage *page, QRectF)
{
    MVPageView *view = page ? pageViewAtIndex(page->pageNum() - 1) : nullptr;
    if (view && !view->pageImage().isNull())
        view->updateImageToDisplay();
    else
        updatePageViewDisplay({page});
}

QWidget *MVPageViewController::viewOfPage(GXPDFPage *page)
{
    if (!page || !m_pageListView)
        return nullptr;
    nsVellum::IPDFDocPage *engine = page->pdfPageObject();
    for (qint64 i = 0; i < m_pageListView->countOfPageViews(); ++i) {
        MVPageView *view = m_pageListView->pageViewAtIndex(i);
        const auto shown = view->pdfPage();
        if (shown.get() == page)
            return view;
        if (engine && shown && shown->pdfPageObject() && shown->pdfPageObject()->GetID() == engine->GetID())
            return view;
    }
    return nullptr;
}

// Page manager notices.

QList<GXPDFPage *> MVPageViewController::rawPages(const Pages &pages) const
{
    QList<GXPDFPage *> raw;
    for (const auto &page : pages)
        raw << page.get();
    return raw;
}

void MVPageViewController::resizeToShowRect(const Pages &pages)
{
    const auto document = pdfDocument();
    for (const auto &page : pages) {
        MVPageView *view = document ? pageViewAtIndex(document->pageManager()->indexOfPage(page)) : nullptr;
        if (view)
            view->resize(page->showRect().size().toSize());
    }
}

void MVPageViewController::pdfPageManagerRotatePagesRotate(GXPDFPageManager *manager, Pages pages, int)
{
    for (const auto &page : pages) {
        MVPageView *view = pageViewAtIndex(manager->indexOfPage(page));
        if (!view)
            continue;
        view->setPageImage(QImage());
        view->resize(page->showRect().size().toSize());
        view->resetAnnotViews();
        view->resetFieldViews();
        view->cancelEditing();
    }
    pageListView()->rearrangePageViews();
    updatePageViewDisplay(rawPages(pages));
}

void MVPageViewController::pdfPageManagerCropPagesRect(GXPDFPageManager *, Pages pages, QRectF)
{
    resizeToShowRect(pages);
    pageListView()->rearrangePageViews();
    updatePageViewDisplay(rawPages(pages));
}

void MVPageViewController::removeViewsAtIndexes(const QList<qint64> &indexes)
{
    MVPageListView *list = pageListView();
    QList<MVPageView *> views;
    for (qint64 index : indexes)
        if (MVPageView *view = list->pageViewAtIndex(index))
            views << view;
    for (MVPageView *view : views) {
        if (const auto page = view->pdfPage())
            page->removeDelegate(this);
        m_operationQueue.removeAll(QPointer<MVPageView>(view));
    }
    list->removePageVies(views);
    list->rearrangePageViews();
    // The list recomputes its visible pages as after a scroll.
    list->contentViewBoundChangeNotification();
}

void MVPageViewController::pdfPageManagerRemovePages(GXPDFPageManager *, QList<qint64> indexes)
{
    removeViewsAtIndexes(indexes);
}

void MVPageViewController::pdfPageManagerRemovePagesPageIndexes(GXPDFPageManager *, Pages, QList<qint64> indexes)
{
    removeViewsAtIndexes(indexes);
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
    std::sort(placed.begin(), placed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &[index, page] : placed)
        list->insertPageViewsPos({makePageView(page)}, index < 0 ? MVPageListView::kNotFound : index);
    list->rearrangePageViews();
    jumpToPointedPageView(position);
}
