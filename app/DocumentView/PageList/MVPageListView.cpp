#include "MVPageListView.h"

#include "MVPageContainer.h"
#include "MVPageLayout.h"
#include "MVPageListViewDelegate.h"
#include "MVPageView.h"

#include "UserDefaults.h"

#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <cmath>

MVPageListView::MVPageListView(const QRect &frame, QWidget *parent) : QAbstractScrollArea(parent)
{
    if (!frame.isNull())
        setGeometry(frame);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    m_container = new MVPageContainer(viewport());
    m_container->setGeometry(QRect(QPoint(0, 0), viewport()->size()));
    setLayoutMode(cocoa::UserDefaults::standardUserDefaults().integerForKey(QStringLiteral("defaultPageLayout")));
}

MVPageListView::~MVPageListView() = default;

void MVPageListView::addPageViews(const QList<MVPageView *> &views) { insertPageViewsPos(views, kNotFound); }

void MVPageListView::insertPageViewsPos(const QList<MVPageView *> &views, qint64 pos)
{
    qint64 at = pos == kNotFound ? m_pageViews.size() : std::clamp<qint64>(pos, 0, m_pageViews.size());
    for (MVPageView *view : views) {
        view->setParent(m_container);
        view->hide();
        m_pageViews.insert(at++, view);
    }
}

void MVPageListView::dropFromVisible(MVPageView *view) { m_visibleViews.removeAll(view); }

void MVPageListView::removePageVies(const QList<MVPageView *> &views)
{
    for (MVPageView *view : views) {
        if (!m_pageViews.removeOne(view))
            continue;
        dropFromVisible(view);
        view->setPageImage(QImage());
        view->hide();
        view->deleteLater();
    }
}

void MVPageListView::removeAllPageViews()
{
    const QList<MVPageView *> views = m_pageViews;
    removePageVies(views);
}

MVPageView *MVPageListView::pageViewAtIndex(qint64 index) const
{
    return index >= 0 && index < m_pageViews.size() ? m_pageViews[index] : nullptr;
}

qint64 MVPageListView::indexOfPageView(const MVPageView *view) const
{
    return m_pageViews.indexOf(const_cast<MVPageView *>(view));
}

void MVPageListView::setFocusPage(qint64 index)
{
    if (index == m_focusIndex)
        return;
    if (MVPageView *old = pageViewAtIndex(m_focusIndex)) {
        old->stopMouseAnnimation();
        old->update();
    }
    m_focusIndex = index;
    if (MVPageView *now = pageViewAtIndex(index))
        now->stopMouseAnnimation();
    if (m_delegate)
        m_delegate->pageListViewFocusPageDidChange(this, index);
}

QRectF MVPageListView::documentVisibleRect() const
{
    return QRectF(horizontalScrollBar()->value(), verticalScrollBar()->value(), viewport()->width(),
                  viewport()->height());
}

QSizeF MVPageListView::documentSize() const { return QSizeF(m_container->size()); }

double MVPageListView::scrollerWidth() const { return style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this); }

QRectF MVPageListView::calculationDocumentFrame(const QRectF &content) const
{
    const MVPageLayout::Area area{contentBounds().size(), scrollerWidth(), scrollerWidth()};
    return QRectF(QPointF(0, 0), MVPageLayout::documentFrameSize(content.size(), area));
}

double MVPageListView::maxPageViewWidth(bool singleColumn) const
{
    QList<QSizeF> sizes;
    for (const MVPageView *view : m_pageViews)
        sizes << QSizeF(view->size());
    return MVPageLayout::maxPageViewWidth(sizes, singleColumn);
}

void MVPageListView::setPageViewFrameFrame(MVPageView *view, const QRectF &frame)
{
    view->setGeometry(MVPageLayout::roundedFrame(frame).toRect());
}

void MVPageListView::setContainerSize(const QSizeF &size)
{
    const QSize s = size.toSize();
    m_container->resize(s);
    // Scrollers only where the content does not fit the whole area; one
    // scroller showing can make the other needed.
    const int ext = int(scrollerWidth());
    int w = width() - 2 * frameWidth(), h = height() - 2 * frameWidth();
    bool needH = s.width() > w, needV = s.height() > h;
    if (needV && !needH)
        needH = s.width() > w - ext;
    if (needH && !needV)
        needV = s.height() > h - ext;
    if (needV)
        w -= ext;
    if (needH)
        h -= ext;
    horizontalScrollBar()->setRange(0, needH ? std::max(0, s.width() - w) : 0);
    verticalScrollBar()->setRange(0, needV ? std::max(0, s.height() - h) : 0);
    horizontalScrollBar()->setPageStep(w);
    verticalScrollBar()->setPageStep(h);
    horizontalScrollBar()->setSingleStep(25);
    verticalScrollBar()->setSingleStep(25);
    m_container->move(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
}

void MVPageListView::showOnly(const QList<MVPageView *> &views)
{
    for (MVPageView *view : m_pageViews)
        view->setVisible(views.contains(view));
}

void MVPageListView::placeArrangement(int mode, qint64 focus)
{
    QList<QSizeF> sizes;
    sizes.reserve(m_pageViews.size());
    for (const MVPageView *view : m_pageViews)
        sizes << QSizeF(view->size());
    const MVPageLayout::Area area{contentBounds().size(), scrollerWidth(), scrollerWidth()};
    const MVPageLayout::Arrangement placed = MVPageLayout::arrange(mode, sizes, focus, area);
    QList<MVPageView *> shown;
    for (qint64 i = 0; i < placed.frames.size(); ++i) {
        MVPageView *view = m_pageViews[placed.first + i];
        setPageViewFrameFrame(view, placed.frames[i]);
        shown << view;
    }
    if (mode == 0 || mode == 2) {
        showOnly(shown);
    } else {
        for (MVPageView *view : m_pageViews)
            view->show();
    }
    setContainerSize(placed.container);
}

void MVPageListView::singlePageShowDirection(qint64 index, bool direction)
{
    if (index < 0 || index >= m_pageViews.size())
        return;
    placeArrangement(0, index);
    scrollToPoint(MVPageLayout::singlePageShowOrigin(documentSize(), documentVisibleRect(), direction));
}

void MVPageListView::doublePageShowDirection(qint64 index, bool direction)
{
    if (index < 0 || index >= m_pageViews.size())
        return;
    placeArrangement(2, index);
    scrollToPoint(MVPageLayout::doublePageShowOrigin(documentSize(), documentVisibleRect(), index, direction));
}

void MVPageListView::arrangePageViews()
{
    if (m_pageViews.isEmpty())
        return;
    setFocusPage(std::clamp<qint64>(m_focusIndex, 0, m_pageViews.size() - 1));
    switch (m_layoutMode) {
    case 0:
        singlePageShowDirection(m_focusIndex, false);
        break;
    case 1: {
        placeArrangement(1, m_focusIndex);
        const QRectF f(m_pageViews[m_focusIndex]->geometry());
        scrollToPoint(MVPageLayout::continueShowOrigin(documentSize(), documentVisibleRect(), f));
        break;
    }
    case 2:
        setFocusPage(MVPageLayout::leftOfPair(m_focusIndex));
        doublePageShowDirection(m_focusIndex, false);
        break;
    case 3: {
        placeArrangement(3, m_focusIndex);
        setFocusPage(MVPageLayout::leftOfPair(m_focusIndex));
        QRectF f(m_pageViews[m_focusIndex]->geometry());
        if (MVPageView *right = pageViewAtIndex(m_focusIndex + 1)) {
            if (right->height() >= f.height())
                f = QRectF(right->geometry());
        }
        scrollToPoint(MVPageLayout::continueShowOrigin(documentSize(), documentVisibleRect(), f));
        break;
    }
    default:
        break;
    }
}

void MVPageListView::rearrangePageViews()
{
    m_isJumpOperation = true;
    arrangePageViews();
    m_isJumpOperation = false;
}

void MVPageListView::scrollIndexToVisiblePosition(qint64 index, const QPointF &position)
{
    if (index < 0 || index >= m_pageViews.size())
        return;
    m_isJumpOperation = true;
    setFocusPage(index);
    const int mode = int(m_layoutMode);
    if (mode == 0 || mode == 2)
        placeArrangement(mode, index);
    const QRectF t(m_pageViews[index]->geometry());
    std::optional<QRectF> left;
    double rowHeight = t.height();
    if ((mode == 2 || mode == 3) && index % 2 == 1) {
        left = QRectF(m_pageViews[index - 1]->geometry());
        rowHeight = std::max(rowHeight, left->height());
    } else if (MVPageView *partner = pageViewAtIndex(index + 1); mode == 3 && partner) {
        rowHeight = std::max(rowHeight, double(partner->height()));
    }
    scrollToPoint(MVPageLayout::scrollIntoViewOrigin(mode, t, position, documentVisibleRect(), documentSize(), left,
                                                     rowHeight));
    m_isJumpOperation = false;
}

void MVPageListView::scrollToPoint(const QPointF &point)
{
    horizontalScrollBar()->setValue(int(std::trunc(point.x())));
    verticalScrollBar()->setValue(int(std::trunc(point.y())));
    updateVisiblePageViewList();
}

void MVPageListView::updateVisiblePageViewList()
{
    QList<MVPageView *> now;
    if (m_layoutMode == 0) {
        if (MVPageView *view = pageViewAtIndex(m_focusIndex))
            now << view;
    } else if (m_layoutMode == 2) {
        const qint64 left = MVPageLayout::leftOfPair(m_focusIndex);
        for (qint64 i : {left, left + 1})
            if (MVPageView *view = pageViewAtIndex(i))
                now << view;
    } else {
        const QRectF v = documentVisibleRect();
        for (MVPageView *view : m_pageViews)
            if (QRectF(view->geometry()).intersects(v))
                now << view;
    }
    for (MVPageView *view : m_visibleViews) {
        if (now.contains(view))
            continue;
        view->removeAllAnnotViews();
        view->removeAllFieldViews();
        view->setPageImage(QImage());
    }
    for (MVPageView *view : now) {
        view->loadPageAnnots();
        view->loadPageFields();
    }
    m_visibleViews = now;
    if (m_delegate)
        m_delegate->pageListViewVisiblePageChange(this, m_visibleViews);
}

void MVPageListView::contentViewBoundChangeNotification()
{
    if (m_pageViews.isEmpty() || m_isResizeOperation)
        return;
    const QRectF v = documentVisibleRect();
    const QPointF centre = v.center();
    const auto contains = [&](qint64 i) {
        MVPageView *view = pageViewAtIndex(i);
        return view && QRectF(view->geometry()).contains(centre);
    };
    switch (m_layoutMode) {
    case 1:
        for (qint64 i = 0; i < m_pageViews.size() && !m_isJumpOperation; ++i) {
            if (contains(i)) {
                setFocusPage(i);
                break;
            }
        }
        break;
    case 2: {
        const qint64 left = MVPageLayout::leftOfPair(m_focusIndex);
        if (contains(left))
            setFocusPage(left);
        if (pageViewAtIndex(left + 1) && contains(left + 1))
            setFocusPage(left + 1);
        break;
    }
    case 3:
        for (qint64 l = 0; l < m_pageViews.size() && !m_isJumpOperation; l += 2) {
            const QRectF lf(m_pageViews[l]->geometry());
            if (contains(l)) {
                setFocusPage(l);
                break;
            }
            if (contains(l + 1)) {
                setFocusPage(l + 1);
                break;
            }
            if (centre.y() > lf.top() && centre.y() < lf.bottom()) {
                setFocusPage(l);
                break;
            }
        }
        break;
    default:
        break;
    }
    // At the very ends the centre of the view may never reach the first or
    // last page; scrolled to an end, the focus is that end's page.
    if ((m_layoutMode == 1 || m_layoutMode == 3) && !m_isJumpOperation && documentSize().height() > v.height()) {
        if (v.y() <= 0)
            setFocusPage(0);
        else if (v.y() + v.height() >= documentSize().height())
            setFocusPage(m_pageViews.size() - 1);
    }
    if (m_layoutMode != 0)
        updateVisiblePageViewList();
    if (m_delegate)
        m_delegate->pageListViewContentViewBoundChange(this, v);
}

void MVPageListView::scrollContentsBy(int, int)
{
    m_container->move(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
    contentViewBoundChangeNotification();
}
