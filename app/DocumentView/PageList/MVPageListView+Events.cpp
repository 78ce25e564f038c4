// Wheel, keys, the hand tool, resizing, the layout change and the page
// views' events passed on to the delegate.

#include "MVPageListView.h"
#include "EditMode/MVParagraphsManager.h"

#include "DocumentView/MVCursors.h"
#include "MVPageContainer.h"
#include "MVPageLayout.h"
#include "MVPageListViewDelegate.h"
#include "MVPageView.h"
#include "Shell/MVStatusCenter.h"
#include "Shell/MVStatusCodes.h"

#include <QApplication>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <QShowEvent>
#include <QWheelEvent>

#include <algorithm>

namespace {

// In seconds, because scrollWheel divides the event's millisecond timestamp by 1000 before it
// compares.
constexpr double kWheelQuiet = 0.05;
constexpr double kArrowStep = 25;

bool inViewMode() { return MVStatusCenter::share()->mainMode() == MVMainModeView; }

} // namespace

// The viewport keeps its present cursor when no cursor is known under the name.
void MVPageListView::setCursorNamed(const QString &name)
{
    MVCursors::setCursorWithName(name);
    if (const std::optional<QCursor> cursor = MVCursors::share()->cursor(name))
        viewport()->setCursor(*cursor);
}

void MVPageListView::setLayoutMode(qint64 mode)
{
    // The same layout again keeps the images and the renders on their way.
    if (mode == m_layoutMode)
        return;
    m_layoutMode = mode;
    for (MVPageView *view : existingPageViews())
        view->setPageImage(QImage());
    if (m_slots.isEmpty())
        return;
    // Taken before rearrangePageViews, which moves both the frames and the scroll position that
    // the offset is measured from.
    const QPointF offset = focusOffset();
    rearrangePageViews();
    scrollIndexToVisiblePosition(m_focusIndex, offset);
}

// Answers where the visible part of the focus page begins, counted from the page's corner, plus
// the gap that scrollIntoViewOrigin takes off again. With the page at y 500 and the view at 700
// the offset is 210, and 500 + 210 - 10 leads back to 700 as long as the document reaches far
// enough below.
QPointF MVPageListView::focusOffset() const
{
    if (m_focusIndex < 0 || m_focusIndex >= m_slots.size())
        return QPointF(MVPageLayout::kGap, MVPageLayout::kGap);
    const QRectF f = m_slots[m_focusIndex].frame;
    const QRectF i = f.intersected(documentVisibleRect());
    if (i.isEmpty())
        return QPointF(MVPageLayout::kGap, MVPageLayout::kGap);
    return i.topLeft() - f.topLeft() + QPointF(MVPageLayout::kGap, MVPageLayout::kGap);
}

void MVPageListView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // New scroll bar ranges can show or hide a bar and so resize the viewport again. Without this
    // check a second layout would start inside the one that resizeSubviewsWithOldSize is still
    // doing.
    if (m_isResizeOperation)
        return;
    resizeSubviewsWithOldSize();
    if (event->oldSize() != event->size())
        emit pageAreaResized();
}

void MVPageListView::showEvent(QShowEvent *event)
{
    QAbstractScrollArea::showEvent(event);
    // A widget's native window may not exist until it is shown, so this is the time to look for
    // its handle.
    watchScreen();
}

void MVPageListView::watchScreen()
{
    QWindow *handle = window() ? window()->windowHandle() : nullptr;
    if (!handle || handle == m_watchedWindow)
        return;
    // After a move to another window the old one's signals are cut off, so that a single window at
    // a time reports its screen.
    if (m_watchedWindow)
        disconnect(m_watchedWindow, nullptr, this, nullptr);
    m_watchedWindow = handle;
    connect(handle, &QWindow::screenChanged, this, [this] { screenChanged(); }, Qt::QueuedConnection);
}

void MVPageListView::screenChanged()
{
    // Each view compares its image with the pixels the new ratio asks for
    // and renders again when they differ; meanwhile the old image is scaled.
    for (MVPageView *view : m_visibleViews) {
        view->update();
        view->updateImageToDisplayWithStepping();
    }
}

void MVPageListView::resizeSubviewsWithOldSize()
{
    // Without pages the container just fills the viewport and there is no scroll position to keep.
    if (m_slots.isEmpty()) {
        m_container->resize(viewport()->size());
        return;
    }
    // While this flag is set, contentViewBoundChangeNotification returns at once: scrolls made by
    // the new layout neither pick another focus page nor reach the delegate from there. The offset
    // is read before arrangePageViews scrolls.
    m_isResizeOperation = true;
    m_isJumpOperation = true;
    const QPointF offset = focusOffset();
    arrangePageViews();
    scrollIndexToVisiblePosition(m_focusIndex, offset);
    m_isResizeOperation = false;
    m_isJumpOperation = false;
}

void MVPageListView::wheelEvent(QWheelEvent *event) { scrollWheel(event); }

void MVPageListView::scrollWheel(QWheelEvent *event)
{
    const double t = double(event->timestamp()) / 1000.0;
    // The vertical angle decides the direction; the pixel delta steps in when the event has no
    // vertical angle. Positive means towards the start of the document.
    const int dy = event->angleDelta().y() != 0 ? event->angleDelta().y() : event->pixelDelta().y();
    event->accept();
    // After a turn at 10.00 a notch at 10.03 is dropped and becomes the new reference, so one at
    // 10.07 is dropped too, while one at 10.13 gets through. With an interval of 0 just events no
    // later than the last one are dropped.
    if (t - m_timeRecord <= m_timeInterval) {
        // A notch in the quiet time after a page turn is part of the same
        // turn of the wheel: the quiet time runs on from it, so a quick turn
        // of several notches moves one page.
        if (m_timeInterval > 0)
            m_timeRecord = t;
        return;
    }
    QScrollBar *bar = verticalScrollBar();
    const auto atStart = [bar] { return bar->value() <= bar->minimum(); };
    const auto atEnd = [bar] { return bar->value() >= bar->maximum(); };
    if ((m_layoutMode == 1 || m_layoutMode == 3) && ((atStart() && dy > 0) || (atEnd() && dy < 0)))
        return;
    QAbstractScrollArea::wheelEvent(event);
    m_timeInterval = 0;
    m_timeRecord = t;
    // Measured after the base class has scrolled, so the notch that brings the view to an edge can
    // turn the page at once.
    const QRectF v = documentVisibleRect();
    const QSizeF df = documentSize();
    const bool top = 0 >= v.y();
    const bool bottom = v.y() + v.height() >= df.height();
    const qint64 count = m_slots.size();
    if (m_layoutMode == 0) {
        // Going back enters the page at its bottom and going forward at its top, so reading
        // carries on where it left off.
        if (dy > 0 && m_focusIndex > 0 && top) {
            turnToPage(m_focusIndex - 1, true);
            m_timeInterval = kWheelQuiet;
        } else if (dy <= 0 && m_focusIndex + 1 < count && bottom) {
            turnToPage(m_focusIndex + 1, false);
            m_timeInterval = kWheelQuiet;
        }
    } else if (m_layoutMode == 2) {
        const qint64 left = MVPageLayout::leftOfPair(m_focusIndex);
        // With left at least 2, focus - 2 stays in range for either page of the pair: from pages 2
        // and 3 it gives 0 and 1.
        if (dy > 0 && left >= 2 && top) {
            turnToPage(m_focusIndex - 2, true);
            m_timeInterval = kWheelQuiet;
        } else if (dy <= 0 && left + 2 < count && bottom) {
            // The next pair's left page: focus + 2 from a right page could
            // pass the last page.
            turnToPage(left + 2, false);
            m_timeInterval = kWheelQuiet;
        }
    } else if (m_layoutMode == 1 || m_layoutMode == 3) {
        // Nothing is turned in the continuous layouts: a notch that ends at an edge moves just the
        // focus, one page that way.
        if (atStart() && dy > 0 && m_focusIndex > 0)
            setFocusPage(m_focusIndex - 1);
        else if (atEnd() && dy <= 0 && m_focusIndex + 1 < count)
            setFocusPage(m_focusIndex + 1);
    }
}

void MVPageListView::keyPressEvent(QKeyEvent *event) { processKeyDown(event); }

// Ignoring the event lets Qt offer it to the parent widget.
void MVPageListView::keyReleaseEvent(QKeyEvent *event) { event->ignore(); }

void MVPageListView::processKeyDown(QKeyEvent *event)
{
    // Keys of a paragraph edited with a caret are the paragraph's.
    if (MVPageView *focus = existingPageViewAtIndex(m_focusIndex)) {
        const MVParagraphsManager *m = focus->paragraphManager().get();
        if (m && m->contentEditMode() == MVContentEditModeSingle && m->singleEditSubMode() == MVSingleEditSubModeText)
            return;
    }
    const QRectF v = documentVisibleRect();
    const QRectF b(QPointF(0, 0), documentSize());
    const double focusHeight = pageFrameAtIndex(m_focusIndex).height();
    // The scroll origin wanted in the end: the cases below either move it and break, or turn the
    // page and return. What is left of it is clamped and scrolled to once, after the switch.
    QPointF o = v.topLeft();
    const bool paged = m_layoutMode == 0 || m_layoutMode == 2;
    const qint64 step = m_layoutMode == 2 ? 2 : 1;
    // In the single-page layouts only one page (pair) is in the container:
    // Home and End go to the first and last page, and Page Up and Down
    // turn the page once the view stands at its edge.
    const qint64 shown = m_layoutMode == 2 ? MVPageLayout::leftOfPair(m_focusIndex) : m_focusIndex;
    const qint64 last = m_slots.size() - 1;
    // Compared as left pages, so that both pages of a pair count as shown. With 8 pages in mode 2
    // the last index is 7 and lastShown is 6; with focus 3, shown is 2.
    const qint64 lastShown = m_layoutMode == 2 ? MVPageLayout::leftOfPair(last) : last;
    const bool atTop = v.y() <= b.y();
    const bool atBottom = v.y() + v.height() >= b.y() + b.height();
    switch (event->key()) {
    case Qt::Key_Home:
        // Repeats of a held key leave o unchanged, so they scroll to where the view already is.
        if (event->isAutoRepeat())
            break;
        if (paged && shown > 0) {
            turnToPage(0, false);
            return;
        }
        o.setY(b.y());
        break;
    case Qt::Key_End:
        if (event->isAutoRepeat())
            break;
        if (paged && shown < lastShown) {
            turnToPage(lastShown, true);
            return;
        }
        o.setY(b.y() + b.height() - v.height());
        break;
    case Qt::Key_PageUp:
        if (paged && atTop && shown > 0) {
            // shown - step is the left page of the pair before, whichever page of this pair has
            // the focus; the new page is entered from its bottom.
            turnToPage(shown - step, true);
            return;
        }
        o.ry() -= v.height();
        break;
    case Qt::Key_PageDown:
        if (paged && atBottom && shown < lastShown) {
            turnToPage(shown + step, false);
            return;
        }
        o.ry() += v.height();
        break;
    case Qt::Key_Left:
        o.rx() -= kArrowStep;
        break;
    case Qt::Key_Right:
        o.rx() += kArrowStep;
        break;
    case Qt::Key_Down:
        // The page turns at the bottom edge, and also when the view is taller than the page, as
        // there is nothing left to scroll through. Otherwise the arrow scrolls by its step.
        if (paged && (v.y() + v.height() >= b.y() + b.height() || v.height() > focusHeight)) {
            scrollIndexToVisible(m_focusIndex + step);
            // m_focusIndex is read again here because the call before can have moved it; the keys
            // then go to that page's view.
            if (MVPageView *now = pageViewAtIndex(m_focusIndex))
                now->setFocus();
            return;
        }
        o.ry() += kArrowStep;
        break;
    case Qt::Key_Up:
        if (paged && (v.y() <= b.y() || v.height() > focusHeight)) {
            scrollIndexToVisible(m_focusIndex - step);
            if (MVPageView *now = pageViewAtIndex(m_focusIndex))
                now->setFocus();
            return;
        }
        o.ry() -= kArrowStep;
        break;
    default:
        event->ignore();
        return;
    }
    // In a document 2000 high under a view of 600, Page Down from 1500 asks for 2100 and gets
    // 1400. If the view is larger than the document the result is negative, which the scroll bar's
    // range, starting at 0, raises to 0.
    o.setX(std::min(std::max(o.x(), b.x()), b.x() + b.width() - v.width()));
    o.setY(std::min(std::max(o.y(), b.y()), b.y() + b.height() - v.height()));
    scrollToPoint(o);
}

void MVPageListView::turnToPage(qint64 index, bool fromBottom)
{
    if (index < 0 || index >= m_slots.size())
        return;
    // The page that had the keys is hidden by the turn; they go to the new one.
    QWidget *keys = QApplication::focusWidget();
    // Asked before the turn, since hiding the old page's view can take the keyboard focus away
    // from it.
    const bool hadKeys = keys && (keys == this || isAncestorOf(keys));
    // The focus page must change first: in modes 0 and 2 the scroll at the end of the show
    // functions picks the views to show from m_focusIndex.
    setFocusPage(index);
    if (m_layoutMode == 2)
        doublePageShowDirection(m_focusIndex, fromBottom);
    else
        singlePageShowDirection(m_focusIndex, fromBottom);
    if (MVPageView *now = pageViewAtIndex(m_focusIndex); hadKeys && now)
        now->setFocus();
}

void MVPageListView::handMouseDown(QMouseEvent *event)
{
    if (inViewMode()) {
        setCursorNamed(MVPDF_CURSOR_SYSTEM_HANDCLOSED);
        // Mapped into this view, which stays put while the pages move. A position local to a page
        // view would shift under the hand with each scroll.
        m_mouseDownPosition = mapFromGlobal(event->globalPosition());
        m_visiblePosition = documentVisibleRect().topLeft();
    }
    if (MVPageView *focus = pageViewAtIndex(m_focusIndex)) {
        QWidget *first = QApplication::focusWidget();
        // The keys stay where they are if the focus page or a widget inside it already has them.
        if (!first || (first != focus && !focus->isAncestorOf(first)))
            focus->setFocus(Qt::MouseFocusReason);
    }
}

void MVPageListView::handMouseDragged(QMouseEvent *event)
{
    if (!inViewMode())
        return;
    setCursorNamed(MVPDF_CURSOR_SYSTEM_HANDCLOSED);
    const QPointF p = mapFromGlobal(event->globalPosition());
    const QRectF v = documentVisibleRect();
    const QRectF b(QPointF(0, 0), documentSize());
    // Counted from the press, not from the last move, so rounding does not add up. Pressed at 300
    // with the view at 500, a drag to 250 scrolls to 550.
    double y = m_visiblePosition.y() - (p.y() - m_mouseDownPosition.y());
    // The lower bound is applied last, so a document smaller than the view stays at 0.
    y = std::max(std::min(y, b.y() + b.height() - v.height()), b.y());
    double x = m_visiblePosition.x() - (p.x() - m_mouseDownPosition.x());
    x = std::max(std::min(x, b.x() + b.width() - v.width()), b.x());
    scrollToPoint(QPointF(x, y));
}

void MVPageListView::handMouseUp(QMouseEvent *)
{
    if (inViewMode())
        setCursorNamed(MVPDF_CURSOR_SYSTEM_HANDOPEN);
}

void MVPageListView::mousePressEvent(QMouseEvent *event) { handMouseDown(event); }
void MVPageListView::mouseMoveEvent(QMouseEvent *event)
{
    // Mouse tracking is on, so moves arrive without a button too; they must not drag the page.
    if (event->buttons() & Qt::LeftButton)
        handMouseDragged(event);
}
void MVPageListView::mouseReleaseEvent(QMouseEvent *event) { handMouseUp(event); }

void MVPageListView::enterEvent(QEnterEvent *)
{
    if (inViewMode())
        setCursorNamed(MVPDF_CURSOR_SYSTEM_HANDOPEN);
}

void MVPageListView::leaveEvent(QEvent *)
{
    if (inViewMode())
        setCursorNamed(MVPDF_CURSOR_SYSTEM_ARROW);
}

// Page view events, passed on.

void MVPageListView::mouseDownEvent(MVPageView *view, QMouseEvent *event)
{
    // The focus page changes before the delegate hears of the press, so the delegate already finds
    // the pressed page in focus.
    setFocusPage(indexOfPageView(view));
    if (m_delegate)
        m_delegate->mouseDownEvent(view, event);
}

void MVPageListView::rightMouseDownEvent(MVPageView *view, QMouseEvent *event)
{
    setFocusPage(indexOfPageView(view));
    if (m_delegate)
        m_delegate->rightMouseDownEvent(view, event);
}

// Forwards a call when a delegate is set and does nothing otherwise. Unlike the two press handlers
// above, the methods built on it leave the focus page alone.
#define MV_PASS_ON(call)                                                                                               \
    if (m_delegate)                                                                                                    \
        m_delegate->call;

void MVPageListView::mouseUpEvent(MVPageView *v, QMouseEvent *e) { MV_PASS_ON(mouseUpEvent(v, e)) }
void MVPageListView::mouseDraggedEvent(MVPageView *v, QMouseEvent *e) { MV_PASS_ON(mouseDraggedEvent(v, e)) }
void MVPageListView::mouseEnteredEvent(MVPageView *v, QMouseEvent *e) { MV_PASS_ON(mouseEnteredEvent(v, e)) }
void MVPageListView::mouseExitedEvent(MVPageView *v, QMouseEvent *e) { MV_PASS_ON(mouseExitedEvent(v, e)) }
void MVPageListView::mouseMovedEvent(MVPageView *v, QMouseEvent *e) { MV_PASS_ON(mouseMovedEvent(v, e)) }
void MVPageListView::keyDownEvent(MVPageView *v, QKeyEvent *e) { MV_PASS_ON(keyDownEvent(v, e)) }
void MVPageListView::willDrawRectRect(MVPageView *v, const QRectF &r) { MV_PASS_ON(willDrawRectRect(v, r)) }
void MVPageListView::didDrawRectRect(MVPageView *v, const QRectF &r) { MV_PASS_ON(didDrawRectRect(v, r)) }
void MVPageListView::cut(MVPageView *v) { MV_PASS_ON(cut(v)) }
void MVPageListView::copy(MVPageView *v) { MV_PASS_ON(copy(v)) }
void MVPageListView::paste(MVPageView *v) { MV_PASS_ON(paste(v)) }
void MVPageListView::delete_(MVPageView *v) { MV_PASS_ON(delete_(v)) }
void MVPageListView::selectAll(MVPageView *v) { MV_PASS_ON(selectAll(v)) }
void MVPageListView::deselectAll(MVPageView *v) { MV_PASS_ON(deselectAll(v)) }
void MVPageListView::undo(MVPageView *v) { MV_PASS_ON(undo(v)) }
void MVPageListView::redo(MVPageView *v) { MV_PASS_ON(redo(v)) }
void MVPageListView::pageViewAnnotSelectDidChanaged(MVPageView *v,
                                                    const QList<std::shared_ptr<GXPDFPageAnnot>> &a)
{
    MV_PASS_ON(pageViewAnnotSelectDidChanaged(v, a))
}
void MVPageListView::pageViewFieldSelectDidChanaged(MVPageView *v,
                                                    const QList<std::shared_ptr<GXPDFPageField>> &f)
{
    MV_PASS_ON(pageViewFieldSelectDidChanaged(v, f))
}
#undef MV_PASS_ON

bool MVPageListView::validateMenuItemMenuItem(MVPageView *view, QAction *item)
{
    // Without a delegate no item validates.
    return m_delegate && m_delegate->validateMenuItemMenuItem(view, item);
}

MVFinder *MVPageListView::finder(MVPageView *view) { return m_delegate ? m_delegate->finder(view) : nullptr; }
