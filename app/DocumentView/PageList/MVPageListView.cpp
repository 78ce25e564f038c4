/*
 * Keeps the document as a list of slots, one per page, each with a size, a frame and a page view
 * that the delegate makes when it is first wanted. placeArrangement writes the frames that
 * MVPageLayout works out, moves the views that exist and sets the scroll ranges. Scrolling then
 * leads to updateVisiblePageViewList, which fetches the views in sight, loads their annots and
 * fields and releases distant ones. The user's scrolling also moves the focus page;
 * m_isJumpOperation and m_isResizeOperation hold that back while the code itself scrolls or lays
 * out.
 */
#include "MVPageListView.h"

#include "MVPageContainer.h"
#include "MVPageLayout.h"
#include "MVPageListViewDelegate.h"
#include "MVPageView.h"

#include "defaults/UserDefaults.h"

#include <QApplication>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <cmath>
#include <utility>

MVPageListView::MVPageListView(const QRect &frame, QWidget *parent) : QAbstractScrollArea(parent)
{
    if (!frame.isNull())
        setGeometry(frame);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // Mouse moves over the scroll area arrive at the viewport, which has a tracking flag of its
    // own.
    viewport()->setMouseTracking(true);
    // A child of the viewport, so it is clipped to it; scrolling moves the container within it.
    m_container = new MVPageContainer(viewport());
    m_container->setGeometry(QRect(QPoint(0, 0), viewport()->size()));
    // There are no slots yet, so this just stores the mode; the first arrangement has to come
    // after pages are inserted.
    setLayoutMode(cocoa::UserDefaults::standardUserDefaults().integerForKey(QStringLiteral("defaultPageLayout")));
}

MVPageListView::~MVPageListView() = default;

namespace {

// Views kept made beyond the first and last visible page, so that a short
// scroll back finds them with their images.
constexpr qint64 kNearPages = 2;

} // namespace

void MVPageListView::addPageViews(const QList<MVPageView *> &views) { insertPageViewsPos(views, kNotFound); }

void MVPageListView::insertPageViewsPos(const QList<MVPageView *> &views, qint64 pos)
{
    // kNotFound appends, and other positions are clamped: 12 in a list of 5 pages becomes 5.
    qint64 at = pos == kNotFound ? m_slots.size() : std::clamp<qint64>(pos, 0, m_slots.size());
    framesChanged();
    for (MVPageView *view : views) {
        // The slot goes in without its view, because adoptView works on a slot that is already in
        // place. Advancing the position keeps the given order: two views put in at 2 end up at 2
        // and 3.
        m_slots.insert(at, PageSlot{QSizeF(view->size()), QRectF(view->geometry()), nullptr});
        adoptView(at++, view);
    }
}

// Inserts pages by size alone, without making a view, and repeats the last size repeatLast more
// times. Three sizes with repeatLast 97 give 100 slots, of which the last 98 have the third size.
// The pages stay unarranged until a layout runs.
void MVPageListView::insertPagesPos(const QList<QSizeF> &sizes, qint64 pos, qint64 repeatLast)
{
    if (sizes.isEmpty())
        return;
    const qint64 at = pos == kNotFound ? m_slots.size() : std::clamp<qint64>(pos, 0, m_slots.size());
    const qint64 count = sizes.size() + std::max<qint64>(repeatLast, 0);
    framesChanged();
    // A whole document's pages take what they need, not the next power of two.
    if (m_slots.isEmpty())
        m_slots.reserve(count);
    // Every slot written once: the repeated last size fills them all, and
    // the sizes before it take their places.
    const QSizeF &last = sizes.back();
    m_slots.insert(at, count, PageSlot{last, QRectF(QPointF(), last), nullptr});
    for (qint64 k = 0; k + 1 < sizes.size(); ++k)
        m_slots[at + k] = PageSlot{sizes[k], QRectF(QPointF(), sizes[k]), nullptr};
}

// Const because pageViewAtIndex, itself const, makes views on demand. Setting a parent hides a
// widget, so the visibility has to be set after it.
void MVPageListView::adoptView(qint64 index, MVPageView *view) const
{
    PageSlot &slot = m_slots[index];
    slot.view = view;
    view->setParent(m_container);
    view->setGeometry(MVPageLayout::roundedFrame(slot.frame).toRect());
    view->setVisible(isShownIndex(index));
}

void MVPageListView::dropFromVisible(MVPageView *view) { m_visibleViews.removeAll(view); }

// Takes the view out of its slot and out of m_visibleViews before it goes, so neither keeps a
// pointer to a deleted view. The slot is emptied before the delegate is told, so a lookup from
// there no longer finds the view. deleteLater leaves the object alive until control is back in the
// event loop, in case one of its own handlers is still running.
void MVPageListView::releaseView(PageSlot &slot)
{
    MVPageView *view = slot.view;
    if (!view)
        return;
    // Text typed on it goes in while the view still has its page.
    view->flushHeldText();
    slot.view = nullptr;
    if (m_delegate)
        m_delegate->pageListViewWillDropPageView(this, view);
    dropFromVisible(view);
    view->setPageImage(QImage());
    view->hide();
    view->deleteLater();
}

void MVPageListView::removePageVies(const QList<MVPageView *> &views)
{
    // The indexes are collected before anything is removed, since each removal shifts the pages
    // after it.
    QList<qint64> indexes;
    for (MVPageView *view : views)
        if (const qint64 index = indexOfPageView(view); index >= 0)
            indexes << index;
    removePagesAtIndexes(indexes);
}

void MVPageListView::removePagesAtIndexes(const QList<qint64> &indexes)
{
    QList<qint64> sorted = indexes;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    framesChanged();
    // From the back, so that the indexes still to come stay right: taking out 2 first would turn
    // index 5 into what was page 6. Duplicates are gone by now, as a second removal at the same
    // index would hit the next page.
    for (auto it = sorted.crbegin(); it != sorted.crend(); ++it) {
        if (*it < 0 || *it >= m_slots.size())
            continue;
        releaseView(m_slots[*it]);
        m_slots.removeAt(*it);
    }
    // The shown range must not reach past the shortened list.
    m_shownEnd = std::min<qint64>(m_shownEnd, m_slots.size());
}

void MVPageListView::removeAllPageViews()
{
    for (PageSlot &slot : m_slots)
        releaseView(slot);
    m_slots.clear();
    framesChanged();
    m_visibleViews.clear();
    m_shownFirst = m_shownEnd = 0;
}

// The one lookup that makes a missing view, through the delegate. It still answers null for an
// index out of range, without a delegate, or when the delegate makes none, so callers check the
// result. Use existingPageViewAtIndex where no view should come into being.
MVPageView *MVPageListView::pageViewAtIndex(qint64 index) const
{
    if (index < 0 || index >= m_slots.size())
        return nullptr;
    if (!m_slots[index].view && m_delegate) {
        if (MVPageView *view = m_delegate->pageListViewMakePageViewAtIndex(const_cast<MVPageListView *>(this), index))
            adoptView(index, view);
    }
    return m_slots[index].view;
}

MVPageView *MVPageListView::existingPageViewAtIndex(qint64 index) const
{
    return index >= 0 && index < m_slots.size() ? m_slots[index].view : nullptr;
}

QList<MVPageView *> MVPageListView::existingPageViews() const
{
    QList<MVPageView *> views;
    for (const PageSlot &slot : m_slots)
        if (slot.view)
            views << slot.view;
    return views;
}

qint64 MVPageListView::indexOfPageView(const MVPageView *view) const
{
    // Slots without a view hold null, so a null argument would otherwise match the first of them.
    if (!view)
        return -1;
    for (qint64 i = 0; i < m_slots.size(); ++i)
        if (m_slots[i].view == view)
            return i;
    return -1;
}

QSizeF MVPageListView::pageSizeAtIndex(qint64 index) const
{
    return index >= 0 && index < m_slots.size() ? m_slots[index].size : QSizeF();
}

// Changes the size but leaves the frame's origin and all the other pages where they were; the
// caller has to arrange the pages afterwards, as settlePageSizes does.
void MVPageListView::setPageSizeAtIndex(qint64 index, const QSizeF &size)
{
    if (index < 0 || index >= m_slots.size())
        return;
    PageSlot &slot = m_slots[index];
    framesChanged();
    slot.size = size;
    slot.frame.setSize(size);
    if (slot.view)
        slot.view->resize(size.toSize());
}

// Replaces the sizes from page first on with the given ones and keeps the focus page at the same
// place in the view. It answers false, without a new layout, when the pages already have these
// sizes.
bool MVPageListView::settlePageSizes(qint64 first, const QList<QSizeF> &sizes)
{
    // Clipped to the pages there are: five sizes from page -2 on set pages 0 to 2, reading entries
    // 2 to 4.
    const qint64 begin = std::max<qint64>(first, 0);
    const qint64 end = std::min<qint64>(first + sizes.size(), m_slots.size());
    qint64 changed = begin;
    while (changed < end && m_slots[changed].size == sizes[changed - first])
        ++changed;
    if (changed == end)
        return false;
    // The focus page (the one in sight, or the one jumped to) keeps its
    // place in the view.
    const qint64 focus = std::clamp<qint64>(m_focusIndex, 0, m_slots.size() - 1);
    // The distance from the focus page's top to the view's top, read before the sizes change. If
    // the page stands at 4000 and the view at 4150 it is 150; when the pages before grow by 300 in
    // all, the view goes to 4450.
    const double into = documentVisibleRect().top() - m_slots[focus].frame.top();
    const int x = horizontalScrollBar()->value();
    for (qint64 i = changed; i < end; ++i) {
        if (m_slots[i].size == sizes[i - first])
            continue;
        // An image drawn for the estimated frame is drawn again.
        if (MVPageView *view = m_slots[i].view)
            view->setPageImage(QImage());
        setPageSizeAtIndex(i, sizes[i - first]);
    }
    // In the continuous layouts this keeps the scrolls below from making whichever page lies under
    // the centre the focus.
    m_isJumpOperation = true;
    placeArrangement(int(m_layoutMode), focus);
    scrollToPoint(QPointF(x, m_slots[focus].frame.top() + into));
    m_isJumpOperation = false;
    return true;
}

QRectF MVPageListView::pageFrameAtIndex(qint64 index) const
{
    return index >= 0 && index < m_slots.size() ? m_slots[index].frame : QRectF();
}

void MVPageListView::setFocusPage(qint64 index)
{
    // The delegate hears just of real changes, and calls with the present index cost nothing.
    if (index == m_focusIndex)
        return;
    // Only views that exist can blink or need a redraw: none is made here.
    if (MVPageView *old = existingPageViewAtIndex(m_focusIndex)) {
        old->stopMouseAnnimation();
        old->update();
    }
    m_focusIndex = index;
    if (MVPageView *now = existingPageViewAtIndex(index))
        now->stopMouseAnnimation();
    if (m_delegate)
        m_delegate->pageListViewFocusPageDidChange(this, index);
}

QRectF MVPageListView::documentVisibleRect() const
{
    // The bars count in container coordinates, one step a point, so their values are the view's
    // corner in the document.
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
    const PageSlot *pages = m_slots.data();
    return MVPageLayout::widestRow(m_slots.size(), [pages](qint64 i) { return pages[i].size; }, singleColumn);
}

void MVPageListView::setPageViewFrameFrame(MVPageView *view, const QRectF &frame)
{
    const QRectF rounded = MVPageLayout::roundedFrame(frame);
    // The slot's frame follows when the view belongs to the list; another view is merely moved.
    if (const qint64 index = indexOfPageView(view); index >= 0) {
        m_slots[index].frame = rounded;
        framesChanged();
    }
    view->setGeometry(rounded.toRect());
}

void MVPageListView::setContainerSize(const QSizeF &size)
{
    const QSize s = size.toSize();
    m_container->resize(s);
    // Scrollers only where the content does not fit the whole area; one
    // scroller showing can make the other needed.
    const int ext = int(scrollerWidth());
    // Worked out from the widget's own size, as the viewport's depends on which bars show at the
    // moment. With 800 by 600, bars of 15 and a container of 790 by 900, the vertical bar leaves a
    // width of 785, so the horizontal one is needed too. The ranges end at 5 and 315.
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
    // A shorter range can cut the present value, which runs scrollContentsBy in the middle of a
    // layout. The frames must therefore be in place before this method is called.
    horizontalScrollBar()->setRange(0, needH ? std::max(0, s.width() - w) : 0);
    verticalScrollBar()->setRange(0, needV ? std::max(0, s.height() - h) : 0);
    horizontalScrollBar()->setPageStep(w);
    verticalScrollBar()->setPageStep(h);
    horizontalScrollBar()->setSingleStep(25);
    verticalScrollBar()->setSingleStep(25);
    m_container->move(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
}

void MVPageListView::placeArrangement(int mode, qint64 focus)
{
    const MVPageLayout::Area area{contentBounds().size(), scrollerWidth(), scrollerWidth()};
    // A continuous layout depends on the sizes and the area alone: when the
    // frames hold it already (a resize that changed neither), it stands.
    const bool continuous = mode == 1 || mode == 3;
    QSizeF container = m_arrangedContainer;
    // The check compares mode, area and scroller but not the page sizes, so code that changes
    // sizes, frames or the number of pages has to call framesChanged, as the methods here do.
    if (!continuous || m_arrangedMode != mode || m_arrangedArea != area.content
        || m_arrangedScroller != area.verticalScrollerWidth) {
        MVPageLayout::Arrangement placed;
        if (continuous) {
            // Straight into the slots: a long document's sizes and frames
            // are not copied, and the main thread's heap need not grow
            // (which waits while a worker makes a page image present).
            PageSlot *pages = m_slots.data();
            const auto size = [pages](qint64 i) { return pages[i].size; };
            const auto place = [pages](qint64 i, const QRectF &frame) { pages[i].frame = frame; };
            placed.container = MVPageLayout::placeContinuous(mode == 3, m_slots.size(), size, place, area);
        } else {
            // A page or a pair is placed by its own sizes alone.
            const qint64 from = mode == 2 ? MVPageLayout::leftOfPair(focus) : focus;
            QList<QSizeF> own;
            // At most two sizes are copied, and the focus is counted from the first of them. Focus
            // 7 in mode 2 takes pages 6 and 7 and passes 1; the answer's first is 0, and adding 6
            // below turns it back into a document index.
            for (qint64 i = std::max<qint64>(from, 0); i < std::min<qint64>(from + 2, m_slots.size()); ++i)
                own << m_slots[i].size;
            placed = MVPageLayout::arrange(mode, own, focus - std::max<qint64>(from, 0), area);
            if (!placed.frames.isEmpty())
                placed.first += std::max<qint64>(from, 0);
        }
        // The arrangement's frames are rounded already.
        for (qint64 i = 0; i < placed.frames.size(); ++i)
            m_slots[placed.first + i].frame = placed.frames[i];
        container = placed.container;
        if (continuous) {
            m_arrangedMode = mode;
            m_arrangedArea = area.content;
            m_arrangedScroller = area.verticalScrollerWidth;
            m_arrangedContainer = container;
        } else {
            // The paged position has just overwritten the frames of the shown pages, so a
            // continuous arrangement made earlier no longer holds.
            framesChanged();
            m_shownFirst = placed.first;
            // The end is exclusive, and a last page without a partner gives a range of one.
            m_shownEnd = placed.first + placed.frames.size();
        }
    }
    if (continuous) {
        m_shownFirst = 0;
        m_shownEnd = m_slots.size();
    }
    // Just views that exist are moved and shown or hidden. One made later gets the same treatment
    // from adoptView.
    for (qint64 i = 0; i < m_slots.size(); ++i) {
        if (MVPageView *view = std::as_const(m_slots)[i].view) {
            view->setGeometry(m_slots[i].frame.toRect());
            view->setVisible(isShownIndex(i));
        }
    }
    // Comes last because new scroll ranges can run the scroll handler, which reads the frames
    // written above.
    setContainerSize(container);
}

void MVPageListView::singlePageShowDirection(qint64 index, bool direction)
{
    if (index < 0 || index >= m_slots.size())
        return;
    // Must come before the scroll, as it sets the container size and the scroll ranges that the
    // origin is worked out from.
    placeArrangement(0, index);
    scrollToPoint(MVPageLayout::singlePageShowOrigin(documentSize(), documentVisibleRect(), direction));
}

void MVPageListView::doublePageShowDirection(qint64 index, bool direction)
{
    if (index < 0 || index >= m_slots.size())
        return;
    placeArrangement(2, index);
    scrollToPoint(MVPageLayout::doublePageShowOrigin(documentSize(), documentVisibleRect(), index, direction));
}

void MVPageListView::arrangePageViews()
{
    if (m_slots.isEmpty())
        return;
    // Removed pages can leave the focus past the end: focus 9 with 6 pages left becomes 5.
    setFocusPage(std::clamp<qint64>(m_focusIndex, 0, m_slots.size() - 1));
    switch (m_layoutMode) {
    case 0:
        singlePageShowDirection(m_focusIndex, false);
        break;
    case 1: {
        placeArrangement(1, m_focusIndex);
        const QRectF f = m_slots[m_focusIndex].frame;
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
        QRectF f = m_slots[m_focusIndex].frame;
        if (m_focusIndex + 1 < m_slots.size()) {
            const QRectF right = m_slots[m_focusIndex + 1].frame;
            // The taller page starts at the top of the row and the shorter one is centred lower,
            // so the taller frame brings the whole row into view. At equal heights both tops are
            // the same.
            if (right.height() >= f.height())
                f = right;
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
    // Keeps the focus page chosen by the caller: without it, the scrolls of a continuous layout
    // would move the focus to the page under the view's centre.
    m_isJumpOperation = true;
    arrangePageViews();
    m_isJumpOperation = false;
}

// Makes the page the focus and scrolls so that the given point of it comes into view. Modes 0 and
// 2 arrange the page first; modes 1 and 3 use the frames as they stand, so those have to be
// arranged before the call. The jump flag is cleared at the end even if the caller had set it.
void MVPageListView::scrollIndexToVisiblePosition(qint64 index, const QPointF &position)
{
    if (index < 0 || index >= m_slots.size())
        return;
    m_isJumpOperation = true;
    setFocusPage(index);
    const int mode = int(m_layoutMode);
    if (mode == 0 || mode == 2)
        placeArrangement(mode, index);
    const QRectF t = m_slots[index].frame;
    std::optional<QRectF> left;
    double rowHeight = t.height();
    // An odd index is a right page, and the left one is always there. An even index in mode 3 may
    // be the last page, so its partner is looked up with care.
    if ((mode == 2 || mode == 3) && index % 2 == 1) {
        left = m_slots[index - 1].frame;
        rowHeight = std::max(rowHeight, left->height());
    } else if (mode == 3 && index + 1 < m_slots.size()) {
        rowHeight = std::max(rowHeight, m_slots[index + 1].frame.height());
    }
    scrollToPoint(MVPageLayout::scrollIntoViewOrigin(mode, t, position, documentVisibleRect(), documentSize(), left,
                                                     rowHeight));
    m_isJumpOperation = false;
}

void MVPageListView::scrollToPoint(const QPointF &point)
{
    // The bars hold whole numbers, so 99.7 becomes 99, and they bring a value outside their range
    // to its nearest end.
    horizontalScrollBar()->setValue(int(std::trunc(point.x())));
    verticalScrollBar()->setValue(int(std::trunc(point.y())));
    // Called outright because a bar set to the value it already has reports no scroll, though a
    // new arrangement may have brought other pages into sight.
    updateVisiblePageViewList();
}

void MVPageListView::updateVisiblePageViewList()
{
    QList<qint64> indexes;
    if (m_layoutMode == 0) {
        indexes << m_focusIndex;
    } else if (m_layoutMode == 2) {
        const qint64 left = MVPageLayout::leftOfPair(m_focusIndex);
        // left + 1 can lie past the last page; pageViewAtIndex then answers null and the page is
        // left out.
        indexes << left << left + 1;
    } else if (m_arrangedMode == m_layoutMode) {
        indexes = visibleIndexesInArrangement(documentVisibleRect());
    } else {
        const QRectF v = documentVisibleRect();
        for (qint64 i = 0; i < m_slots.size(); ++i)
            if (m_slots[i].frame.intersects(v))
                indexes << i;
    }
    QList<MVPageView *> now;
    for (qint64 i : indexes)
        if (MVPageView *view = pageViewAtIndex(i))
            now << view;
    // A view that has gone out of sight gives up its annot and field views and its image here;
    // whether the view itself goes is up to dropFarViews.
    for (MVPageView *view : m_visibleViews) {
        if (now.contains(view))
            continue;
        view->removeAllAnnotViews();
        view->removeAllFieldViews();
        view->setPageImage(QImage());
    }
    // Runs on each pass, also for views that were in sight before.
    for (MVPageView *view : now) {
        view->loadPageAnnots();
        view->loadPageFields();
    }
    // Set before dropFarViews, because releaseView takes the views it drops out of this list.
    m_visibleViews = now;
    if (!indexes.isEmpty())
        dropFarViews(indexes.front(), indexes.back());
    if (m_delegate)
        m_delegate->pageListViewVisiblePageChange(this, m_visibleViews);
}

QList<qint64> MVPageListView::visibleIndexesInArrangement(const QRectF &visible) const
{
    // Rows (a page, or a pair in mode 3) stand one below the other: each
    // row's pages lie between its highest top and lowest bottom, and the
    // next row starts below them. Rows wholly above the visible rectangle
    // are skipped by bisection; the scan ends at the first row below it.
    const qint64 step = m_arrangedMode == 3 ? 2 : 1;
    // Rounded up, so 7 pages in mode 3 make 4 rows. The last row may hold a single page, which is
    // why the lookups of a second page check the bound.
    const qint64 rows = (m_slots.size() + step - 1) / step;
    const auto rowBottom = [&](qint64 row) {
        double bottom = m_slots[row * step].frame.bottom();
        if (step == 2 && row * 2 + 1 < m_slots.size())
            bottom = std::max(bottom, m_slots[row * 2 + 1].frame.bottom());
        return bottom;
    };
    const auto rowTop = [&](qint64 row) {
        double top = m_slots[row * step].frame.top();
        if (step == 2 && row * 2 + 1 < m_slots.size())
            top = std::min(top, m_slots[row * 2 + 1].frame.top());
        return top;
    };
    // Finds the first row whose bottom is not above the view. With bottoms at 500, 1000 and 1500
    // and the view's top at 1200, row 1 is tested and passed over, then row 2 is kept. If all rows
    // lie above, low ends at rows and the result is empty.
    qint64 low = 0, high = rows;
    while (low < high) {
        const qint64 mid = low + (high - low) / 2;
        if (rowBottom(mid) < visible.top())
            low = mid + 1;
        else
            high = mid;
    }
    QList<qint64> indexes;
    for (qint64 row = low; row < rows && rowTop(row) < visible.bottom(); ++row)
        for (qint64 i = row * step; i < std::min<qint64>((row + 1) * step, m_slots.size()); ++i)
            if (m_slots[i].frame.intersects(visible))
                indexes << i;
    return indexes;
}

void MVPageListView::dropFarViews(qint64 first, qint64 last)
{
    const QWidget *focused = QApplication::focusWidget();
    for (qint64 i = 0; i < m_slots.size(); ++i) {
        MVPageView *view = std::as_const(m_slots)[i].view;
        // With pages 10 to 12 in sight, the views of 8 to 14 stay. The focus page's view stays as
        // well, however far it has been scrolled away.
        if (!view || (i >= first - kNearPages && i <= last + kNearPages) || i == m_focusIndex)
            continue;
        // A view holding the keyboard focus is in use, wherever it is.
        if (focused && (focused == view || view->isAncestorOf(focused)))
            continue;
        releaseView(m_slots[i]);
    }
}

void MVPageListView::contentViewBoundChangeNotification()
{
    if (m_slots.isEmpty() || m_isResizeOperation)
        return;
    const QRectF v = documentVisibleRect();
    const QPointF centre = v.center();
    // A pair's right page may not exist, so the index is checked before the frame is read.
    const auto contains = [&](qint64 i) { return i >= 0 && i < m_slots.size() && m_slots[i].frame.contains(centre); };
    switch (m_layoutMode) {
    case 1:
        // The jump flag stands in the loop condition: during a jump no page is looked up and the
        // focus stays as set.
        for (qint64 i = 0; i < m_slots.size() && !m_isJumpOperation; ++i) {
            if (contains(i)) {
                setFocusPage(i);
                break;
            }
        }
        break;
    case 2: {
        // Just the pair in the container is tested, since the frames of other pages are left over
        // from earlier arrangements.
        const qint64 left = MVPageLayout::leftOfPair(m_focusIndex);
        if (contains(left))
            setFocusPage(left);
        if (contains(left + 1))
            setFocusPage(left + 1);
        break;
    }
    case 3:
        for (qint64 l = 0; l < m_slots.size() && !m_isJumpOperation; l += 2) {
            const QRectF lf = m_slots[l].frame;
            if (contains(l)) {
                setFocusPage(l);
                break;
            }
            if (contains(l + 1)) {
                setFocusPage(l + 1);
                break;
            }
            // The centre is level with the left page but on neither page, as in the gap or a side
            // margin, so the row's left page takes the focus. Between two rows nothing matches and
            // the focus stays.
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
            setFocusPage(m_slots.size() - 1);
    }
    // Mode 0 shows the focus page wherever the view is scrolled, so its list of visible views
    // cannot change here.
    if (m_layoutMode != 0)
        updateVisiblePageViewList();
    if (m_delegate)
        m_delegate->pageListViewContentViewBoundChange(this, v);
}

// Qt calls this after a bar's value has changed. The container is placed from the values
// themselves, not from the deltas, so it cannot drift; the focus page and the visible views follow
// from there.
void MVPageListView::scrollContentsBy(int, int)
{
    m_container->move(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
    contentViewBoundChangeNotification();
}
