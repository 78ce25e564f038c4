/*
 * Turns a press, its drags and a release into the quadrilaterals and bounding rectangle of one
 * annotation. The press stores the page view, which marks the gesture as running, and chooses
 * between the text selector and a rubber band. That choice stays in m_needDraw until the end. A
 * normal release and endGesture() both go through finish(), which works out the points, fills the
 * annotation and adds it to the page's list.
 */
#include "MVAnnotRedactController.h"

#include "annotation/GXPDFPageAnnot.h"
#include "annotation/GXPDFPageAnnots.h"
#include "Annotations/MVAnnotBaseView.h"
#include "Annotations/MVGraphicComm.h"
#include "Annotations/MVGraphicObject.h"
#include "DocumentView/MVSelectingView.h"
#include "DocumentView/MVTextSelector.h"
#include "DocumentView/PageList/MVPageView.h"

#include <QMouseEvent>

namespace {

// Maps from the global position, so the result is right whichever widget the event was delivered
// to.
QPointF pointIn(MVPageView *pageView, QMouseEvent *event) { return pageView->mapFromGlobal(event->globalPosition()); }

QRectF spanned(const QPointF &a, const QPointF &b)
{
    // Sorts the coordinates so that a drag up or to the left has no negative size: (90, 80) and
    // (30, 20) give the rectangle from (30, 20) to (90, 80).
    return QRectF(QPointF(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                  QPointF(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
}

MVAnnotBaseView *markView(MVPageView *pageView)
{
    return pageView && !pageView->selectedAnnotViews().isEmpty() ? pageView->selectedAnnotViews().last() : nullptr;
}

} // namespace

MVAnnotRedactController::MVAnnotRedactController()
    : m_textSelector(std::make_unique<MVTextSelector>())
{
}

MVAnnotRedactController::~MVAnnotRedactController()
{
    // While a gesture runs the band is a child of the page view and can be destroyed with it. The
    // QPointer then reads null, so it is not deleted twice.
    if (m_selectingView)
        m_selectingView->deleteLater();
}

// The page view pointer is the only record of a running gesture. It is a QPointer, so a page view
// destroyed in mid-drag also ends the tracking.
bool MVAnnotRedactController::isTracking() const { return !m_pageView.isNull(); }

MVSelectingView *MVAnnotRedactController::selectingView() const { return m_selectingView.data(); }

QVariantList MVAnnotRedactController::getPointsFromRect(const QRectF &r)
{
    // The order is row by row, not around the outline. A rectangle at (10, 20) of size 30 by 40
    // gives (10, 20), (40, 20), (10, 60), (40, 60).
    const QList<QPointF> quad{r.topLeft(), QPointF(r.right(), r.top()), QPointF(r.left(), r.bottom()),
                              r.bottomRight()};
    return QVariantList{QVariant::fromValue(quad)};
}

MVGraphicObject *MVAnnotRedactController::graphicObject() const
{
    return m_needDraw ? m_textSelector->graphicObject() : nullptr;
}

bool MVAnnotRedactController::mouseDownPageView(QMouseEvent *event, MVPageView *pageView)
{
    // A second press during a gesture is swallowed, and the first press point stays in force.
    if (!event || !pageView || isTracking())
        return true;
    m_pageView = pageView;
    // Both points are set, so that endGesture() without any drag acts like a plain click at the
    // press point.
    m_downPoint = m_lastPoint = pointIn(pageView, event);
    // Earlier results of the selector would become this mark's points.
    m_textSelector->reset();
    // If the selector finds text but cannot start a selection, the press falls through to the
    // rubber band.
    if (m_textSelector->textExistAtPointPageView(m_downPoint, pageView)
        && m_textSelector->startSelectionPageView(event, pageView)) {
        m_needDraw = true;
        return true;
    }
    if (!m_selectingView)
        m_selectingView = new MVSelectingView(QRect());
    m_selectingView->setParent(pageView);
    m_selectingView->setGeometry(QRect());
    // QWidget::setParent() hides the widget, so it has to be shown again after every press.
    m_selectingView->show();
    m_selectingView->raise();
    return true;
}

bool MVAnnotRedactController::mouseDraggedPageView(QMouseEvent *event, MVPageView *pageView)
{
    if (!event || !isTracking() || pageView != m_pageView)
        return false;
    m_lastPoint = pointIn(pageView, event);
    if (m_needDraw) {
        if (m_textSelector->mouseDraggedByMouseDownMouseDragPointPageView(m_downPoint, m_lastPoint, pageView))
            pageView->update();
    } else if (m_selectingView) {
        // Rounded outwards to whole pixels for display only: (10.4, 20.6) to (30.2, 40.1) is shown
        // as 10 to 31 by 20 to 41. The mark keeps the exact points.
        m_selectingView->setGeometry(spanned(m_downPoint, m_lastPoint).toAlignedRect());
    }
    return true;
}

bool MVAnnotRedactController::mouseUpPageView(QMouseEvent *event, MVPageView *pageView)
{
    if (!event || !isTracking() || pageView != m_pageView)
        return false;
    finish(pointIn(pageView, event));
    return true;
}

bool MVAnnotRedactController::endGesture()
{
    if (!isTracking())
        return false;
    finish(m_lastPoint);
    return true;
}

void MVAnnotRedactController::finish(const QPointF &end)
{
    MVPageView *pageView = m_pageView;
    // Cleared before the work starts, so a nested call to endGesture() finds no gesture and cannot
    // add the mark twice. The local pointer serves the rest of the method.
    m_pageView.clear();
    m_lastPoint = end;
    QVariantList points;
    QRectF rect;
    if (m_needDraw) {
        m_textSelector->mouseUpByMouseDownMouseUpPointPageView(m_downPoint, end, pageView);
        m_textSelector->endSelection();
        m_needDraw = false;
        // The lines must be read before the reset below, which clears the selector's results.
        const QList<QList<QPointF>> lines = m_textSelector->selectedRects();
        points = MVGraphicObject::variantsOfPointLists(lines);
        rect = MVGraphicComm::maxRectWithArrayPoints(lines);
        m_textSelector->reset();
    } else {
        // Only what lies on the page: a drag may end beyond its edge.
        rect = spanned(m_downPoint, end).intersected(QRectF(pageView->rect()));
        // A click without a drag spans an empty rectangle, so the points stay empty and no mark is
        // added. With a page view of 600 by 800, a drag from (550, 700) to (650, 900) is cut to 50
        // by 100.
        if (!rect.isEmpty())
            points = getPointsFromRect(rect);
        if (m_selectingView) {
            m_selectingView->hide();
            // Detached so that the band outlives this page view and can be used for the next
            // press, possibly on another page.
            m_selectingView->setParent(nullptr);
        }
    }
    pageView->update();
    MVAnnotBaseView *view = markView(pageView);
    auto list = GXPDFPageAnnots::pdfObject(pageView->pdfPage());
    // A click over text selects nothing: a mark without quadrilaterals
    // could never be seen or applied, so none is added.
    if (!view || !view->pdfPageAnnot() || !list || points.isEmpty())
        return;
    const std::shared_ptr<GXPDFPageAnnot> annot = view->pdfPageAnnot();
    // The setters run with undo closed and the annotation is added after it is opened again, so
    // filling in the mark leaves no undo steps of its own.
    annot->closeUndoRedo();
    annot->setAnnotPoints(points);
    annot->setRect(rect);
    annot->setAuthor(MVPageView::annotationsAuthor());
    if (view->graphicObject()) {
        view->graphicObject()->setPoints(std::make_shared<QVariantList>(points));
        // The view's drawing object gets its own copy of the points, so it shows the same shape as
        // the annotation.
        view->graphicObject()->setComplete(true);
    }
    annot->openUndoRedo();
    list->addAnnot(annot);
}
