/*
 * Turns a drag over a page's text into the quadrilaterals of a markup annotation. Pressing fetches
 * the page's text layout and keeps it with the page view and the start point. Dragging previews
 * the covered text in the graphic of the first selected annotation view, and releasing writes the
 * final shape into that view's annotation and adds it to the page. The layout and page view are
 * held until finish() drops them, so the steps in between must come from the same page view.
 */
#include "MVAnnotTextMarkup.h"

#include "page/GXPDFPage.h"
#include "annotation/GXPDFPageAnnot.h"
#include "annotation/GXPDFPageAnnots.h"
#include "text/GXPDFPageLayout.h"
#include "MVAnnotBaseView.h"
#include "MVAnnotPermission.h"
#include "MVGraphicComm.h"
#include "MVGraphicObject.h"
#include "DocumentView/PageList/MVPageView.h"

#include <QMouseEvent>

namespace {

constexpr long kTextAnalysisKind = 2;

} // namespace

MVAnnotTextMarkup::MVAnnotTextMarkup() = default;
MVAnnotTextMarkup::~MVAnnotTextMarkup() = default;

// The view of the markup being made is expected first in the selection; the answer is null when
// nothing is selected.
MVAnnotBaseView *MVAnnotTextMarkup::markupView(MVPageView *pageView) const
{
    if (!pageView || pageView->selectedAnnotViews().isEmpty())
        return nullptr;
    return pageView->selectedAnnotViews().first();
}

bool MVAnnotTextMarkup::mouseDownToolTypePageView(QMouseEvent *event, int toolType, MVPageView *pageView)
{
    m_toolType = toolType;
    // A press during a running gesture is refused, so it cannot replace the start point or the
    // layout in use. The tool type above is taken over even then.
    if (!event || !pageView || isTracking() || !MVAnnotPermission::canChangeAnnots())
        return false;
    auto layout = GXPDFPageLayout::pdfObject(pageView->pdfPage());
    if (!layout)
        return false;
    layout->initializeProgress(kTextAnalysisKind, nullptr);
    m_textReader = layout;
    m_pageView = pageView;
    m_downPoint = event->position();
    m_lastPoint = m_downPoint;
    // Temporary look for the drag: the fill is only 30% opaque, so the text stays readable beneath
    // it.
    if (MVAnnotBaseView *view = markupView(pageView); view && view->graphicObject()) {
        MVGraphicObject &g = *view->graphicObject();
        g.setComplete(false);
        g.setLineColor(QColor::fromRgbF(0.5f, 0.5f, 0.8f, 0.8f));
        g.setFillColor(QColor::fromRgbF(0.f, 0.f, 1.f, 0.3f));
    }
    return false;
}

bool MVAnnotTextMarkup::mouseDraggedPageView(QMouseEvent *event, MVPageView *pageView)
{
    if (!event || !isTracking() || pageView != m_pageView)
        return false;
    // Recorded before anything can fail, so that endGesture() has the latest position to finish
    // with.
    m_lastPoint = event->position();
    const bool redisplay = mouseDraggedByMouseDownMouseDragPointPageView(m_downPoint, m_lastPoint, pageView);
    if (redisplay)
        pageView->update();
    return redisplay;
}

bool MVAnnotTextMarkup::mouseUpPageView(QMouseEvent *event, MVPageView *pageView)
{
    if (!event || !isTracking() || pageView != m_pageView)
        return false;
    m_lastPoint = event->position();
    const bool redisplay = mouseUpByMouseDownMouseUpPointPageView(m_downPoint, m_lastPoint, pageView);
    if (redisplay)
        pageView->update();
    // Comes after the helper, which still needs the layout, and runs even when no markup was made,
    // so a drag over no text ends the gesture too.
    finish();
    return redisplay;
}

// Finishes a gesture without a mouse event, as if the button were released at the last recorded
// point. If the pointer never moved, that is the start point and no markup is made; if the page
// view is gone, only the state is cleared.
bool MVAnnotTextMarkup::endGesture()
{
    if (!isTracking())
        return false;
    bool answer = false;
    if (m_pageView)
        answer = mouseUpByMouseDownMouseUpPointPageView(m_downPoint, m_lastPoint, m_pageView);
    finish();
    return answer;
}

void MVAnnotTextMarkup::finish()
{
    m_textReader.reset();
    m_pageView.clear();
}

bool MVAnnotTextMarkup::mouseDraggedByMouseDownMouseDragPointPageView(const QPointF &start, const QPointF &current,
                                                                      MVPageView *pageView)
{
    // An unmoved pointer is a click and covers no text.
    if (current == start || !m_textReader)
        return false;
    const QList<QList<QPointF>> quads = m_textReader->textBoundsEnd(start, current);
    // The points are replaced even by an empty list, so moving back off the text drops the earlier
    // preview from the graphic.
    if (MVAnnotBaseView *view = markupView(pageView); view && view->graphicObject()) {
        const QVariantList points = MVGraphicObject::variantsOfPointLists(quads);
        view->graphicObject()->setPoints(std::make_shared<QVariantList>(points));
        view->graphicObject()->setDragOriginPoints(points);
    }
    return !quads.isEmpty();
}

bool MVAnnotTextMarkup::mouseUpByMouseDownMouseUpPointPageView(const QPointF &start, const QPointF &end,
                                                               MVPageView *pageView)
{
    // Permission is asked for again, as it may have changed since the button went down.
    if (end == start || !m_textReader || !MVAnnotPermission::canChangeAnnots())
        return false;
    MVAnnotBaseView *view = markupView(pageView);
    auto list = pageView ? GXPDFPageAnnots::pdfObject(pageView->pdfPage()) : nullptr;
    if (!view || !list)
        return false;
    // Worked out afresh from the release point, which may lie beyond the last drag event that made
    // the preview.
    const QList<QList<QPointF>> quads = m_textReader->textBoundsEnd(start, end);
    // A markup without quadrilaterals would be invisible and could never be
    // hit again: a drag over no text makes none.
    if (quads.isEmpty())
        return false;
    const QString author = MVPageView::annotationsAuthor();
    const QVariantList points = MVGraphicObject::variantsOfPointLists(quads);
    // The graphic is optional here: the annotation below gets its points either way.
    if (view->graphicObject()) {
        view->graphicObject()->setPoints(std::make_shared<QVariantList>(points));
        view->graphicObject()->setComplete(true);
    }
    const std::shared_ptr<GXPDFPageAnnot> annot = view->pdfPageAnnot();
    // Still the annotation's set-up: only the addition is a step.
    annot->closeUndoRedo();
    annot->setAnnotPoints(points);
    // The rectangle is derived from the same quadrilaterals as the points, so the two must be set
    // together.
    annot->setRect(MVGraphicComm::maxRectWithArrayPoints(quads));
    annot->setAuthor(author);
    // Has to precede addAnnot(), or the addition would go unrecorded as well and could not be
    // undone.
    annot->openUndoRedo();
    list->addAnnot(annot);
    return false;
}
