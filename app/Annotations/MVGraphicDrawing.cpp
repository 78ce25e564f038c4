/*
 * Takes the graphic being drawn, m_currentGraphic, from mouse press to the page's annotation list.
 * A press passes the event to the graphic and registers drag and release callbacks with the page
 * view; the release runs releaseStep, which calls the mouse-up method. There a complete graphic is
 * added to the page, while an incomplete one is dropped unless its type waits for more clicks.
 * Without a current graphic, mouse events have no effect.
 */
#include "MVGraphicDrawing.h"

#include "annotation/GXPDFPageAnnot.h"
#include "annotation/GXPDFPageAnnots.h"
#include "MVAnnotBaseView.h"
#include "MVGraphicObject.h"
#include "DocumentView/PageList/MVPageView.h"

#include <QMouseEvent>
#include <QPointer>

namespace {

bool isPolygonFamily(int type) { return type >= 10 && type <= 12; }

// Several clicks make these; they wait for the next one.
bool staysForNextClick(int type) { return isPolygonFamily(type) || type == 4; }

// An empty list or a single point also gives true, since the loop has nothing to compare;
// addGraphicToPage relies on this to refuse shapes without extent.
bool pointsAllOne(const QVariantList &points)
{
    for (qsizetype i = 1; i < points.size(); ++i)
        if (MVGraphicObject::pointAt(points, i) != MVGraphicObject::pointAt(points, 0))
            return false;
    return true;
}

// Matches by object identity, in the page's annotation views first and then in the selected ones.
// A null page view or graphic finds nothing.
MVAnnotBaseView *viewOfGraphic(MVPageView *pageView, const MVGraphicObject *graphic)
{
    if (!pageView || !graphic)
        return nullptr;
    for (MVAnnotBaseView *view : pageView->annotViews())
        if (view->graphicObject().get() == graphic)
            return view;
    for (MVAnnotBaseView *view : pageView->selectedAnnotViews())
        if (view->graphicObject().get() == graphic)
            return view;
    return nullptr;
}

} // namespace

MVGraphicDrawing::MVGraphicDrawing() = default;
MVGraphicDrawing::~MVGraphicDrawing() = default;

void MVGraphicDrawing::setToolTypeWithData(qint64 kind, const QVariant &) { m_toolType = kind; }

void MVGraphicDrawing::mouseDownPageView(QMouseEvent *event, MVPageView *pageView)
{
    if (!event || !pageView || !m_currentGraphic)
        return;
    m_mouseDownPoint = event->position();
    m_preDisplayPoint = m_mouseDownPoint;
    m_currentGraphic->mouseDownInView(event, pageView);
    pageView->update();
    // The guard turns null if the page view is destroyed during tracking, and the callbacks then
    // do nothing. They hold this object by plain pointer, so it must outlive the tracking.
    QPointer<MVPageView> guard(pageView);
    pageView->beginTracking(
        [this, guard](QMouseEvent *drag) {
            if (guard && mouseDraggedByMouseDownMouseDownPointPreDisplayPointPageView(drag, m_mouseDownPoint,
                                                                                     &m_preDisplayPoint, guard))
                guard->update();
        },
        [this, guard](QMouseEvent *release, int clickCount) {
            if (guard)
                releaseStep(release, clickCount, guard);
        });
}

void MVGraphicDrawing::releaseStep(QMouseEvent *event, int clickCount, MVPageView *pageView)
{
    // The copy keeps the graphic alive through the step, which may clear m_currentGraphic, and
    // lets the test below see whether the same graphic is still current. An unfinished type 10
    // graphic survives a single click, but a release with clickCount 2 drops it.
    const std::shared_ptr<MVGraphicObject> graphic = m_currentGraphic;
    if (!graphic)
        return;
    const bool redraw = mouseUpByMouseDownMouseDownPointPreDisplayPointPageView(event, m_mouseDownPoint,
                                                                                &m_preDisplayPoint, pageView);
    // The step may have finished the graphic or kept it; a double click
    // ends whatever is left.
    if (m_currentGraphic == graphic && !graphic->isComplete() && staysForNextClick(graphic->graphicTpye()) &&
        clickCount >= 2)
        dropCurrentGraphic(pageView);
    if (m_currentGraphic && m_currentGraphic->isComplete())
        m_currentGraphic.reset();
    if (redraw)
        pageView->update();
}

void MVGraphicDrawing::mouseMovePageView(QMouseEvent *event, MVPageView *pageView)
{
    if (m_currentGraphic && pageView && m_currentGraphic->mouseMovedInView(event, pageView))
        pageView->update();
}

bool MVGraphicDrawing::mouseDraggedByMouseDownMouseDownPointPreDisplayPointPageView(QMouseEvent *event,
                                                                                    const QPointF &, QPointF *prePoint,
                                                                                    MVPageView *pageView)
{
    if (!m_currentGraphic || !event)
        return false;
    const bool answer = m_currentGraphic->mouseDraggedInView(event, pageView);
    // Moved on only after the graphic has handled the drag; m_mouseDownPoint keeps the place of
    // the press.
    if (prePoint)
        *prePoint = event->position();
    return answer;
}

bool MVGraphicDrawing::mouseUpByMouseDownMouseDownPointPreDisplayPointPageView(QMouseEvent *event, const QPointF &,
                                                                               QPointF *, MVPageView *pageView)
{
    const std::shared_ptr<MVGraphicObject> graphic = m_currentGraphic;
    if (!graphic || !event)
        return false;
    const bool answer = graphic->mouseUpInView(event, pageView);
    if (graphic->isComplete()) {
        if (!addGraphicToPage(graphic, pageView)) {
            // A graphic the page refused must not leave its view behind. The answer is then true
            // whatever the graphic said, so that the page is redrawn.
            dropCurrentGraphic(pageView);
            return true;
        }
        // Only this reference is given up; the view on the page stays.
        m_currentGraphic.reset();
        return answer;
    }
    graphic->setHandlePointPosition(-1);
    if (!staysForNextClick(graphic->graphicTpye()))
        dropCurrentGraphic(pageView);
    return answer;
}

bool MVGraphicDrawing::addGraphicToPage(const std::shared_ptr<MVGraphicObject> &graphic, MVPageView *pageView)
{
    if (!graphic || !pageView || !graphic->annotItem())
        return false;
    // Types 10 to 12 need at least two different points: three clicks on one spot add nothing.
    if (isPolygonFamily(graphic->graphicTpye()) && (!graphic->points() || pointsAllOne(*graphic->points())))
        return false;
    auto list = GXPDFPageAnnots::pdfObject(pageView->pdfPage());
    if (!list)
        return false;
    const std::shared_ptr<GXPDFPageAnnot> annot = graphic->annotItem();
    // The annotation is updated from the graphic before it is handed to the page. A null answer
    // from addAnnot counts as failure, and the caller then drops the graphic.
    graphic->updateAnnotation();
    annot->openUndoRedo();
    return list->addAnnot(annot) != nullptr;
}

void MVGraphicDrawing::dropCurrentGraphic(MVPageView *pageView)
{
    // The member is emptied first, so code reached while the view is being removed finds no
    // current graphic; the local pointer keeps the object alive for the lookup below.
    const std::shared_ptr<MVGraphicObject> graphic = std::move(m_currentGraphic);
    m_currentGraphic.reset();
    if (!graphic || !pageView)
        return;
    auto list = GXPDFPageAnnots::pdfObject(pageView->pdfPage());
    // Only a view whose annotation never reached the page goes.
    if (list && graphic->annotItem() && list->hasAnnot(graphic->annotItem()))
        return;
    if (MVAnnotBaseView *view = viewOfGraphic(pageView, graphic.get()))
        pageView->removeAnnotSubview(view);
    pageView->update();
}

MVPageView *MVGraphicDrawing::pageViewHolding(const std::shared_ptr<MVGraphicObject> &graphic,
                                              const QList<MVPageView *> &pageViews)
{
    // The first page view that holds the graphic wins; a null graphic matches none.
    for (MVPageView *pageView : pageViews)
        if (viewOfGraphic(pageView, graphic.get()))
            return pageView;
    return nullptr;
}
