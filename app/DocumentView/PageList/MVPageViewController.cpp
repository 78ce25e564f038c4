#include "MVPageViewController.h"

#include "MVPageListView.h"
#include "MVPageRenderQueue.h"
#include "MVPageView.h"
#include "MVViewControllerDelegate.h"

#include "MVDocument.h"

#include "GXPDFDocument.h"
#include "GXPDFPage.h"
#include "GXPDFPageManager.h"

#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {
constexpr int kCoalesceMs = 10;
}

MVPageViewController::MVPageViewController(QObject *parent)
    : MVViewController(QString(), parent), m_renderQueue(std::make_unique<MVPageRenderQueue>())
{
}

MVPageViewController::~MVPageViewController()
{
    // Renders stop first: nothing may come back to views about to go.
    m_renderQueue->shutdown();
    withdrawDelegates();
    if (m_pageListView) {
        for (qint64 i = 0; i < m_pageListView->countOfPageViews(); ++i)
            m_pageListView->pageViewAtIndex(i)->setDelegate(nullptr);
        m_pageListView->setDelegate(nullptr);
        delete m_pageListView.data();
    }
}

std::shared_ptr<GXPDFDocument> MVPageViewController::pdfDocument()
{
    if (auto document = m_pdfDocument.lock())
        return document;
    return document();
}

QWidget *MVPageViewController::viewFromNib(const QString &) { return new QWidget; }

void MVPageViewController::loadView()
{
    MVViewController::loadView();
    QWidget *base = loadedView();
    auto *layout = new QVBoxLayout(base);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pageListView = new MVPageListView(base->rect(), base);
    m_pageListView->setDelegate(this);
    layout->addWidget(m_pageListView);
}

MVPageListView *MVPageViewController::pageListView()
{
    view();
    return m_pageListView;
}

void MVPageViewController::withdrawDelegates()
{
    if (auto manager = m_registeredManager.lock())
        manager->removeDelegate(this);
    m_registeredManager.reset();
    for (const auto &weak : m_registeredPages)
        if (auto page = weak.lock())
            page->removeDelegate(this);
    m_registeredPages.clear();
}

void MVPageViewController::joinPage(const std::shared_ptr<GXPDFPage> &page)
{
    page->addDelegate(this);
    m_registeredPages.push_back(page);
}

MVPageView *MVPageViewController::makePageView(const std::shared_ptr<GXPDFPage> &page)
{
    joinPage(page);
    auto *view = new MVPageView(page->showRect());
    view->setDelegate(m_pageListView);
    view->setPdfPage(page);
    view->setRenderQueue(m_renderQueue.get());
    return view;
}

void MVPageViewController::reloadView()
{
    MVPageListView *list = pageListView();
    m_operationQueue.clear();
    // Registrations of the last build go first: the model must never call
    // a controller it no longer shows.
    withdrawDelegates();
    list->removeAllPageViews();
    list->resize(view()->size());
    const auto document = pdfDocument();
    const auto manager = document ? document->pageManager() : nullptr;
    if (manager) {
        manager->addDelegate(this);
        m_registeredManager = manager;
        // The decoration managers join here once the document has them.
        QList<MVPageView *> views;
        const long count = manager->count();
        views.reserve(count);
        for (long i = 0; i < count; ++i)
            if (auto page = manager->pageAtIndex(i))
                views << makePageView(page);
        list->addPageViews(views);
        list->rearrangePageViews();
    }
    MVViewController::reloadView();
}

void MVPageViewController::jumpToPointedPageView(qint64 index)
{
    MVPageListView *list = pageListView();
    if (list->countOfPageViews() == 0)
        return;
    list->scrollIndexToVisible(std::clamp<qint64>(index, 0, list->countOfPageViews() - 1));
}

void MVPageViewController::jumpToPointedPageViewPosition(qint64 index, const QPointF &position)
{
    pageListView()->scrollIndexToVisiblePosition(index, position);
}

void MVPageViewController::switchPageDisplayLayoutMode(qint64 mode) { pageListView()->setLayoutMode(mode); }

qint64 MVPageViewController::indexOfFocusPageView() const
{
    return m_pageListView ? m_pageListView->indexOfFocusPageView() : 0;
}

qint64 MVPageViewController::countOfPageViews() const
{
    return m_pageListView ? m_pageListView->countOfPageViews() : 0;
}

MVPageView *MVPageViewController::pageViewAtIndex(qint64 index) const
{
    return m_pageListView ? m_pageListView->pageViewAtIndex(index) : nullptr;
}

void MVPageViewController::refreshPageDisplay(qint64 index)
{
    MVPageView *view = pageViewAtIndex(index);
    if (view && m_pageListView->isVisibleView(view))
        view->update();
}

void MVPageViewController::refreshVisiblePageDisplay()
{
    if (m_pageListView)
        for (MVPageView *view : m_pageListView->visiblePageViews())
            view->update();
}

void MVPageViewController::textFinderHighlightRect(qint64 pageIndex, const QRectF &rect)
{
    pageListView()->scrollIndexToVisiblePosition(pageIndex, rect.topLeft());
}

// Redraws.

void MVPageViewController::updatePageViewDisplay(const QList<GXPDFPage *> &pages)
{
    const auto document = pdfDocument();
    if (!m_pageListView || !document)
        return;
    const auto manager = document->pageManager();
    const QList<MVPageView *> visible = m_pageListView->visiblePageViews();
    for (GXPDFPage *page : pages) {
        MVPageView *view = m_pageListView->pageViewAtIndex(manager->indexOfPage(page));
        if (!view)
            continue;
        if (visible.contains(view))
            addUpdatePageViewDisplayOperation(view);
        else
            view->setPageImage(QImage());
    }
}

void MVPageViewController::addUpdatePageViewDisplayOperation(MVPageView *view)
{
    if (std::any_of(m_operationQueue.begin(), m_operationQueue.end(),
                    [view](const QPointer<MVPageView> &queued) { return queued == view; }))
        return;
    m_operationQueue << view;
    if (m_updateCount == 0) {
        executeUpdatePageViewDisplayOperation();
        QTimer::singleShot(kCoalesceMs, this, &MVPageViewController::clearUpdatePageViewDisplayCount);
    } else {
        QTimer::singleShot(kCoalesceMs, this, &MVPageViewController::executeUpdatePageViewDisplayOperation);
    }
    ++m_updateCount;
}

void MVPageViewController::executeUpdatePageViewDisplayOperation()
{
    const QList<QPointer<MVPageView>> queued = m_operationQueue;
    m_operationQueue.clear();
    for (const QPointer<MVPageView> &view : queued)
        if (view)
            view->updateImageToDisplay();
    m_updateCount = 0;
}

void MVPageViewController::clearUpdatePageViewDisplayCount()
{
    if (m_updateCount < 2)
        m_updateCount = 0;
}

void MVPageViewController::decorationPageIndexs(const QList<qint64> &indexes)
{
    const auto document = pdfDocument();
    if (!document)
        return;
    QList<GXPDFPage *> pages;
    for (qint64 index : indexes)
        if (index >= 0 && index < document->pageCount())
            if (auto page = document->pageManager()->pageAtIndex(index))
                pages << page.get();
    updatePageViewDisplay(pages);
}

// List notices.

void MVPageViewController::pageListViewVisiblePageChange(MVPageListView *, const QList<MVPageView *> &views)
{
    if (!views.isEmpty())
        m_renderQueue->setFocusRequester(m_pageListView->pageViewAtIndex(m_pageListView->indexOfFocusPageView()));
    for (MVPageView *view : views)
        view->updateImageToDisplayWithStepping();
}

void MVPageViewController::pageListViewContentViewBoundChange(MVPageListView *list, const QRectF &)
{
    for (MVPageView *view : list->visiblePageViews())
        view->updateImageToDisplayWithStepping();
}

void MVPageViewController::pageListViewFocusPageDidChange(MVPageListView *list, qint64 index)
{
    m_renderQueue->setFocusRequester(list->pageViewAtIndex(index));
    if (m_delegate)
        m_delegate->focusPageViewDidChangePageIndex(this, index);
}
