#include "MVPageViewController.h"

#include "Panels/Find/MVFinder.h"
#include "MVPageListView.h"
#include "MVPageRenderQueue.h"
#include "MVPageView.h"
#include "DocumentView/MVViewControllerDelegate.h"

#include "Shell/Documents/MVDocument.h"

#include "decoration/GXPDFBackgroundManager.h"
#include "decoration/GXPDFWatermarkManager.h"
#include "document/GXPDFDocument.h"
#include "document/GXPDFEngineWork.h"
#include "page/GXPDFPage.h"
#include "page/GXPDFPageManager.h"
#include "text/GXPDFParagraph.h"

#include "notifications/NotificationCenter.h"

#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {
constexpr int kCoalesceMs = 10;
// How often reading sizes looks again whether the first pages are drawn.
constexpr int kFirstScreenPollMs = 2;
// Pages below the last one in sight drawn ahead while scrolling one page to
// a row (two to a row: the next row): the step that brings them into sight
// finds them drawn.
constexpr qint64 kPagesDrawnAhead = 2;
}

class MVPageViewController::DecorationWatch final : public GXPDFWatermarkDelegate, public GXPDFBackgroundDelegate {
public:
    DecorationWatch(MVPageViewController *owner, const std::shared_ptr<GXPDFDocument> &document)
        : m_owner(owner), m_watermarks(document->watermarkManagerNotInit()),
          m_backgrounds(document->backgroundManagerNotInit())
    {
        if (auto m = m_watermarks.lock())
            m->addDelegate(static_cast<GXPDFWatermarkDelegate *>(this));
        if (auto m = m_backgrounds.lock())
            m->addDelegate(static_cast<GXPDFBackgroundDelegate *>(this));
    }
    ~DecorationWatch() override
    {
        if (auto m = m_watermarks.lock())
            m->removeDelegate(static_cast<GXPDFWatermarkDelegate *>(this));
        if (auto m = m_backgrounds.lock())
            m->removeDelegate(static_cast<GXPDFBackgroundDelegate *>(this));
    }
    void pdfWatermarkManagerPageIndexs(GXPDFWatermarkManager *, const QList<long> &indexes) override
    {
        redraw(indexes);
    }
    void pdfBackgroundManagerPageIndexs(GXPDFBackgroundManager *, const QList<long> &indexes) override
    {
        redraw(indexes);
    }

private:
    // Only pages with a view are drawn again; the others draw fresh when they come near sight.
    void redraw(const QList<long> &indexes)
    {
        MVPageListView *list = m_owner->m_pageListView;
        for (long index : indexes)
            if (MVPageView *view = list ? list->existingPageViewAtIndex(index) : nullptr)
                view->updateImageToDisplay();
    }
    MVPageViewController *m_owner;
    std::weak_ptr<GXPDFWatermarkManager> m_watermarks;
    std::weak_ptr<GXPDFBackgroundManager> m_backgrounds;
};

MVPageViewController::MVPageViewController(QObject *parent)
    : MVViewController(QString(), parent), m_renderQueue(std::make_unique<MVPageRenderQueue>()),
      m_pageSizeTimer(new QTimer(this))
{
    m_pageSizeTimer->setSingleShot(true);
    m_pageSizeTimer->setInterval(0);
    connect(m_pageSizeTimer, &QTimer::timeout, this, &MVPageViewController::readMorePageSizes);
    // The first screen's last image starts the drawing ahead.
    connect(m_renderQueue.get(), &MVPageRenderQueue::imageDelivered, this, [this] {
        if (m_firstScreenPending)
            drawAheadOfSight();
    });
}

MVPageViewController::~MVPageViewController()
{
    cocoa::NotificationCenter::defaultCenter().removeObserver(this);
    // The bar's count ends and its view goes before the pages do.
    m_finder.reset();
    // Renders stop first: nothing may come back to views about to go.
    m_renderQueue->shutdown();
    withdrawDelegates();
    if (m_pageListView) {
        for (MVPageView *view : m_pageListView->existingPageViews())
            view->setDelegate(nullptr);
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
    m_finder = MVFinder::finder();
    m_finder->setDelegate(this);
    cocoa::NotificationCenter::defaultCenter().addObserver(
        this, GXPDFParagraphDidChangeNotification, [this](const cocoa::Notification &) { findAgainIfShowing(); });
}

void MVPageViewController::showFinder()
{
    if (!m_finder)
        view();
    if (m_delegate)
        m_delegate->pageViewShowOrHideFinder(this, true);
    m_finder->showIsAnimation(view(), true);
}

void MVPageViewController::hideFinder()
{
    if (!m_finder)
        return;
    if (m_delegate)
        m_delegate->pageViewShowOrHideFinder(this, false);
    m_finder->hide();
}

void MVPageViewController::findAgainIfShowing()
{
    if (m_finder && m_finder->isShowing())
        m_finder->findAgain();
}

QRectF MVPageViewController::visibleRectOfPagePageIndex(MVFinder *, qint64 pageIndex)
{
    MVPageView *view = pageViewAtIndex(pageIndex);
    if (!view || !m_pageListView)
        return QRectF();
    const QRectF frame = m_pageListView->pageFrameAtIndex(pageIndex);
    const QRectF shown = m_pageListView->documentVisibleRect().intersected(frame);
    return shown.isEmpty() ? QRectF() : shown.translated(-frame.topLeft());
}

void MVPageViewController::finderPageIndexHighlightRect(MVFinder *, qint64 pageIndex, const QRectF &rect)
{
    MVPageListView *list = pageListView();
    if (pageIndex < 0 || pageIndex >= list->countOfPageViews())
        return;
    const QRectF frame = list->pageFrameAtIndex(pageIndex);
    const bool continuous = list->layoutMode() == 1 || list->layoutMode() == 3;
    // In the continuous layouts a hit already in sight does not scroll.
    if (!continuous || !list->documentVisibleRect().contains(rect.translated(frame.topLeft())))
        list->scrollIndexToVisiblePosition(pageIndex, rect.topLeft());
    list->setFocusPage(pageIndex);
    refreshVisiblePageDisplay();
}

MVPageListView *MVPageViewController::pageListView()
{
    view();
    return m_pageListView;
}

void MVPageViewController::withdrawDelegates()
{
    m_decorationWatch.reset();
    if (auto manager = m_registeredManager.lock()) {
        manager->removeDelegate(this);
        manager->removePageDelegate(this);
    }
    m_registeredManager.reset();
}

QSizeF MVPageViewController::shownSize(const QRectF &showRect)
{
    // Whole points, as a widget of the page's show rectangle would have.
    return QSizeF(showRect.toRect().size());
}

QSizeF MVPageViewController::shownSize(const std::shared_ptr<GXPDFPage> &page) { return shownSize(page->showRect()); }

QList<QSizeF> MVPageViewController::shownSizes(GXPDFPageManager &manager, qint64 from, qint64 count)
{
    const QList<QRectF> rects = manager.showRects(long(from), long(count));
    QList<QSizeF> sizes;
    sizes.reserve(rects.size());
    for (const QRectF &rect : rects)
        sizes << shownSize(rect);
    return sizes;
}

MVPageView *MVPageViewController::pageListViewMakePageViewAtIndex(MVPageListView *list, qint64 index)
{
    const auto document = pdfDocument();
    const auto manager = document ? document->pageManager() : nullptr;
    const auto page = manager && index < list->countOfPageViews() ? manager->pageAtIndex(long(index)) : nullptr;
    if (!page)
        return nullptr;
    auto *view = new MVPageView(QRectF(QPointF(), list->pageSizeAtIndex(index)));
    view->setDelegate(list);
    view->setPdfPage(page);
    view->setRenderQueue(m_renderQueue.get());
    return view;
}

void MVPageViewController::pageListViewWillDropPageView(MVPageListView *, MVPageView *view)
{
    m_operationQueue.removeAll(QPointer<MVPageView>(view));
}

void MVPageViewController::reloadView()
{
    MVPageListView *list = pageListView();
    m_operationQueue.clear();
    m_pageSizeTimer->stop();
    m_estimatedFrom = 0;
    m_firstScreenPending = true;
    // Registrations of the last build go first: the model must never call
    // a controller it no longer shows.
    withdrawDelegates();
    list->removeAllPageViews();
    list->resize(view()->size());
    const auto document = pdfDocument();
    const auto manager = document ? document->pageManager() : nullptr;
    if (manager) {
        // A worker opens its copy of the document meanwhile: opening it is
        // otherwise the larger part of the first render.
        m_renderQueue->prepareDocument(document->pdfDocumentObject());
        manager->addDelegate(this);
        // The model may ask any page for its view: every page, made now or
        // later, has this controller among its delegates. Views are made
        // only as pages come near sight, page objects only as asked for.
        manager->addPageDelegate(this);
        m_registeredManager = manager;
        m_decorationWatch = std::make_unique<DecorationWatch>(this, document);
        // Reading a page's size parses its dictionary: a long document shows
        // its first pages before the rest are read.
        const qint64 total = manager->listedCount();
        const qint64 most = std::min(total, kPagesSizedAtReload);
        // A short document is laid out whole at once. A long one reads as
        // many as fill the first screen twice over (the ones in sight and
        // those just below it; two columns take twice as many).
        const bool whole = total <= kPagesSizedAtReload;
        const qint64 batch = whole ? most : kPagesSizedAtOnce;
        const int columns = list->layoutMode() >= 2 ? 2 : 1;
        const double fill = 2.0 * columns * std::max(list->height(), 1);
        QList<QSizeF> sizes;
        sizes.reserve(most);
        double filled = 0;
        while (sizes.size() < most && (whole || filled < fill)) {
            const QList<QSizeF> more = shownSizes(*manager, sizes.size(), std::min(batch, most - sizes.size()));
            if (more.isEmpty())
                break;
            for (const QSizeF &size : more)
                filled += size.height();
            sizes << more;
        }
        m_estimatedFrom = sizes.size();
        // The later pages take the last size read until theirs are.
        if (sizes.isEmpty() && total > 0)
            sizes << QSizeF();
        list->insertPagesPos(sizes, 0, total - sizes.size());
        list->rearrangePageViews();
        if (hasEstimatedPageSizes())
            m_pageSizeTimer->start(0);
    }
    MVViewController::reloadView();
}

bool MVPageViewController::hasEstimatedPageSizes() const
{
    return m_pageListView && m_estimatedFrom < m_pageListView->countOfPageViews();
}

void MVPageViewController::readMorePageSizes()
{
    const auto document = pdfDocument();
    const auto manager = document ? document->pageManager() : nullptr;
    if (!manager || !hasEstimatedPageSizes())
        return;
    // A save writing the document holds it: read now, the sizes would stop
    // the window until the save ends. They wait for it.
    if (GXPDFEngineWorkRunning()) {
        m_pageSizeTimer->start(20);
        return;
    }
    // Reading sizes holds the document and the main thread, which the
    // first render and its delivery wait for: the pages in sight first.
    if (m_firstScreenPending) {
        const QList<MVPageView *> shown = m_pageListView->visiblePageViews();
        m_firstScreenPending =
            std::any_of(shown.begin(), shown.end(), [&](MVPageView *view) { return m_renderQueue->hasJob(view); });
        // Once it is drawn, its paint goes out before the sizes are read.
        m_pageSizeTimer->start(kFirstScreenPollMs);
        return;
    }
    const qint64 from = m_estimatedFrom;
    const qint64 count = std::min(kPagesSizedPerTurn, m_pageListView->countOfPageViews() - from);
    const QList<QSizeF> sizes = shownSizes(*manager, from, count);
    m_estimatedFrom = from + count;
    m_pageListView->settlePageSizes(from, sizes);
    if (hasEstimatedPageSizes())
        m_pageSizeTimer->start(0);
}

void MVPageViewController::jumpToPointedPageView(qint64 index)
{
    MVPageListView *list = pageListView();
    if (list->countOfPageViews() == 0)
        return;
    list->scrollIndexToVisible(std::clamp<qint64>(index, 0, list->countOfPageViews() - 1));
    if (m_finder && m_finder->isExpanding()) {
        m_finder->refresh();
        refreshVisiblePageDisplay();
    }
}

void MVPageViewController::jumpToPointedPageViewPosition(qint64 index, const QPointF &position)
{
    pageListView()->scrollIndexToVisiblePosition(index, position);
    if (m_finder && m_finder->isExpanding()) {
        m_finder->refresh();
        refreshVisiblePageDisplay();
    }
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
    // A visible page has its view: none is made for a page out of sight.
    MVPageView *view = m_pageListView ? m_pageListView->existingPageViewAtIndex(index) : nullptr;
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

void MVPageViewController::resizeToShowRects()
{
    MVPageListView *list = pageListView();
    const auto document = pdfDocument();
    // Before the first reload there is nothing to resize (a zoom at open).
    if (list->countOfPageViews() == 0)
        return;
    const QList<QRectF> rects = document && document->pageManager() ? document->pageManager()->showRects() : QList<QRectF>();
    for (qint64 i = 0; i < rects.size() && i < list->countOfPageViews(); ++i)
        list->setPageSizeAtIndex(i, shownSize(rects[i]));
    m_estimatedFrom = std::max<qint64>(m_estimatedFrom, rects.size());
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
        MVPageView *view = m_pageListView->existingPageViewAtIndex(manager->indexOfPage(page));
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
    drawAheadOfSight();
}

void MVPageViewController::drawAheadOfSight()
{
    // In a continuous layout the rows below the last one in sight are drawn
    // next, while these are painted: the step that brings them into sight
    // finds them ready. Their images go when they have been in sight and
    // left, or when their views are dropped as far away.
    if (!m_pageListView)
        return;
    const QList<MVPageView *> views = m_pageListView->visiblePageViews();
    const qint64 mode = m_pageListView->layoutMode();
    if (views.isEmpty() || (mode != 1 && mode != 3))
        return;
    // The first screen of a document is drawn alone, first.
    if (m_firstScreenPending) {
        if (std::any_of(views.begin(), views.end(), [&](MVPageView *view) { return m_renderQueue->hasJob(view); }))
            return;
        m_firstScreenPending = false;
    }
    qint64 last = -1;
    for (MVPageView *view : views)
        last = std::max(last, m_pageListView->indexOfPageView(view));
    const qint64 count = m_pageListView->countOfPageViews();
    for (qint64 i = last + 1; last >= 0 && i <= last + (mode == 3 ? 2 : kPagesDrawnAhead) && i < count; ++i)
        if (MVPageView *next = m_pageListView->pageViewAtIndex(i); next && !views.contains(next))
            next->updateImageToDisplayWithStepping();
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
