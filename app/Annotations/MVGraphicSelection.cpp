/*
 * Carries one mouse gesture from press to release over the selected annotation views of a page.
 * The press filters the selection by main mode and stores a hit position, which picks the path for
 * the rest: -1 draws a rubber band, 0 moves the selection, another value stretches the current
 * graphic by that handle. Drags change only the graphic objects, and the release copies them into
 * the annotations. A press must come first, since drags and releases are ignored unless tracking
 * is on and the page view is the one pressed. Hovering shares the hit test and the hit position,
 * but only between gestures.
 */
#include "MVGraphicSelection.h"

#include "log/GXPDFHeapLog.h"
#include "page/GXPDFPage.h"
#include "annotation/GXPDFPageAnnot.h"
#include "annotation/GXPDFPageAnnots.h"
#include "MVAnnotBaseView.h"
#include "MVAnnotPermission.h"
#include "DocumentView/MVCursors.h"
#include "MVGraphicObject.h"
#include "DocumentView/PageList/MVPageView.h"
#include "DocumentView/MVSelectingView.h"
#include "Shell/MVStatusCenter.h"
#include "utils/MVUtils.h"
#include "undo/UndoManager.h"

#include <QMouseEvent>

#include <cmath>

namespace {

// Gives 0 for a null view or one without an annotation, which is none of the anchored kinds, so
// such a view falls through to the graphic object checks.
quint32 graphicKindOf(const MVAnnotBaseView *view)
{
    return view && view->pdfPageAnnot() ? view->pdfPageAnnot()->kind() : 0;
}

// The kind of the annotation a graphic shows; its graphic type without one.
quint32 graphicKindOf(const MVGraphicObject &g)
{
    return g.annotItem() ? g.annotItem()->kind() : quint32(g.graphicTpye());
}

// QRectF::contains counts the edges as inside: in a view 600 wide, x = 600 still passes and x =
// 601 does not.
bool insideBounds(const QPointF &p, const MVPageView *view)
{
    return QRectF(QPointF(0, 0), QSizeF(view->size())).contains(p);
}

} // namespace

MVGraphicSelection::MVGraphicSelection() = default;

MVGraphicSelection::~MVGraphicSelection()
{
    // The QPointer is null if the rubber band was already destroyed elsewhere, so it is not
    // deleted twice.
    delete m_selectingView.data();
}

MVSelectingView *MVGraphicSelection::selectingView() const { return m_selectingView; }

bool MVGraphicSelection::isAnchoredKind(quint32 kind)
{
    return kind == GXPDFPageAnnotKindHighlight || kind == GXPDFPageAnnotKindUnderline || kind == GXPDFPageAnnotKindStrikeOut || kind == GXPDFPageAnnotKindRedaction;
}

void MVGraphicSelection::processSelectedAnnotViews(MVPageView *pageView)
{
    if (!pageView)
        return;
    // The list is taken before the selection is cleared, because the views to keep are picked from
    // it afterwards. In a mode other than link or comment nothing is added back and the selection
    // ends up empty.
    const QList<MVAnnotBaseView *> selected = pageView->selectedAnnotViews();
    pageView->removeAllSelectedAnnotViews();
    const qint64 mode = MVStatusCenter::share()->mainMode();
    for (MVAnnotBaseView *v : selected) {
        const bool link = graphicKindOf(v) == GXPDFPageAnnotKindLink;
        if ((mode == MVMainModeLink && link) || (mode == MVMainModeComment && !link))
            pageView->addSelectedAnnotView(v);
    }
}

// Walks the selected views in selection order and stops at the first hit. The result is left in
// m_hitPos; m_curGraphic is assigned only for a handle, so it means something only while m_hitPos
// is neither -1 nor 0.
void MVGraphicSelection::hitTestSelection(const QPointF &point, MVPageView *pageView)
{
    m_hitPos = -1;
    for (MVAnnotBaseView *v : pageView->selectedAnnotViews()) {
        int hit = -1;
        // An anchored annotation has no handles to test: it is hit, with 0, only when it is the
        // topmost view at the point.
        if (isAnchoredKind(graphicKindOf(v)))
            hit = pageView->annotViewAtPoint(point) == v ? 0 : -1;
        else if (v->graphicObject())
            hit = v->graphicObject()->hitTestWithFocus(point, true);
        m_hitPos = hit;
        if (hit == -1)
            continue;
        // A value other than 0 and -1 can come only from the graphic's own hit test, so the
        // graphic object exists here.
        if (hit != 0)
            m_curGraphic = v->graphicObject();
        break;
    }
}

void MVGraphicSelection::mouseDownPageView(QMouseEvent *event, MVPageView *pageView)
{
    // A second press during a gesture, for instance with another button, must not replace the
    // start point or the hit position.
    if (!event || !pageView || m_tracking)
        return;
    const QPointF p0 = event->position();
    m_fixedCorner.reset();
    if (!pageView->selectedAnnotViews().isEmpty()) {
        if (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier))
            if (MVAnnotBaseView *under = pageView->annotViewAtPoint(p0))
                pageView->addSelectedAnnotView(under);
        // Filtering comes before the hit test, so a view that the current mode excludes cannot be
        // grabbed.
        processSelectedAnnotViews(pageView);
        hitTestSelection(p0, pageView);
        // The new selection is not hit-tested again, so m_hitPos stays -1: a press on an
        // unselected annotation selects it, and dragging on from there draws a rubber band. Moving
        // it takes another press.
        if (m_hitPos == -1) {
            pageView->selectAnnotViewAtPoint(p0);
            processSelectedAnnotViews(pageView);
            pageView->update();
        }
    } else {
        m_hitPos = -1;
        pageView->selectAnnotViewAtPoint(p0);
        processSelectedAnnotViews(pageView);
        pageView->update();
    }
    // Only the odd handles 1, 3, 5 and 7 count as corners; the other handles stretch a stamp
    // freely.
    const bool corner = m_hitPos == 1 || m_hitPos == 3 || m_hitPos == 5 || m_hitPos == 7;
    if (corner && m_curGraphic && graphicKindOf(*m_curGraphic) == GXPDFPageAnnotKindStamp) {
        const QRectF r = m_curGraphic->bounds().normalized();
        // The width is the divisor of the ratio. With no width no fixed corner is set, and the
        // stretch is then unconstrained.
        if (r.width() > 0) {
            m_fixedCorner = m_curGraphic->baselinePointAtHandle();
            // Measured once at the press, so the proportions do not drift over many small drags. A
            // stamp 200 wide and 100 high gives 0.5.
            m_heightPerWidth = r.height() / r.width();
        }
    }
    m_pageView = pageView;
    m_downPoint = p0;
    // The first drag step is measured from the press point.
    m_preDisplayPoint = p0;
    m_tracking = true;
}

bool MVGraphicSelection::mouseDraggedPageView(QMouseEvent *event, MVPageView *pageView)
{
    if (!m_tracking || pageView != m_pageView)
        return false;
    const bool redisplay =
        mouseDraggedByMouseDownMouseDownPointPreDisplayPointPageView(event, m_downPoint, &m_preDisplayPoint, pageView);
    if (redisplay)
        pageView->update();
    return redisplay;
}

bool MVGraphicSelection::mouseUpPageView(QMouseEvent *event, MVPageView *pageView)
{
    if (!m_tracking || pageView != m_pageView)
        return false;
    const bool redisplay =
        mouseUpByMouseDownMouseDownPointPreDisplayPointPageView(event, m_downPoint, m_preDisplayPoint, pageView);
    if (redisplay)
        pageView->update();
    // The release step has already reset the hit position and the graphics; tracking goes last, so
    // a press arriving during that step is still refused.
    m_tracking = false;
    m_pageView.clear();
    return redisplay;
}

bool MVGraphicSelection::endGesture()
{
    if (!m_tracking)
        return false;
    MVPageView *view = m_pageView;
    // The page view was destroyed during the gesture, so there is nothing to write back and only
    // the state is dropped.
    if (!view) {
        m_tracking = false;
        m_hitPos = -1;
        m_curGraphic.reset();
        return false;
    }
    // The release is placed at the last dragged point, so the ordinary release path runs. If no
    // drag came, that point equals the press point and nothing is written.
    QMouseEvent release(QEvent::MouseButtonRelease, m_preDisplayPoint, view->mapToGlobal(m_preDisplayPoint),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    return mouseUpPageView(&release, view);
}

bool MVGraphicSelection::mouseDraggedByMouseDownMouseDownPointPreDisplayPointPageView(QMouseEvent *event,
                                                                                       const QPointF &downPoint,
                                                                                       QPointF *preDisplayPoint,
                                                                                       MVPageView *pageView)
{
    if (!event || !pageView || !preDisplayPoint)
        return false;
    const QPointF p = event->position();
    // Outside the page view the step is dropped and the previous point kept. When the pointer
    // comes back, the next move covers the whole distance from the last inside point.
    if (!insideBounds(p, pageView))
        return false;
    bool answer = false;
    // The rubber band needs no permission to change annotations. Without that permission the
    // previous point still advances, but the graphics stay put.
    if (m_hitPos == -1)
        answer = mouseDragSelectRegionEndPointPageView(downPoint, p, pageView);
    else if (MVAnnotPermission::canChangeAnnots())
        answer = mouseDragGraphicEndPointPageView(*preDisplayPoint, p, pageView);
    *preDisplayPoint = p;
    return answer;
}

bool MVGraphicSelection::mouseDragSelectRegionEndPointPageView(const QPointF &start, const QPointF &end,
                                                               MVPageView *pageView)
{
    const QRect frame = MVUtils::rectWithPointsPointB(start, end).toAlignedRect();
    // Created on the first drag, so a plain click never makes one. Its existence is what tells the
    // release step that a region was drawn.
    if (!m_selectingView) {
        m_selectingView = new MVSelectingView(frame, pageView);
        m_selectingView->show();
    } else {
        m_selectingView->setGeometry(frame);
    }
    // The band is a widget of its own, so the page view need not be redrawn.
    return false;
}

QPointF MVGraphicSelection::proportionalCorner(const QPointF &point) const
{
    // Without a fixed corner the point passes through unchanged.
    if (!m_fixedCorner)
        return point;
    const QPointF fixed = *m_fixedCorner;
    // The width decides and the height follows. With the fixed corner at (10, 10) and a ratio of
    // 0.5, a pointer at (110, 40) gives a height of 50 and the corner (110, 60); a pointer at
    // (110, 0) lies above the fixed corner and gives (110, -40).
    const double dy = std::abs((point.x() - fixed.x()) * m_heightPerWidth);
    return QPointF(point.x(), point.y() >= fixed.y() ? fixed.y() + dy : fixed.y() - dy);
}

bool MVGraphicSelection::mouseDragGraphicEndPointPageView(const QPointF &from, const QPointF &to, MVPageView *pageView)
{
    // m_hitPos is passed by address, so the graphic can change the handle number and the next drag
    // continues with the new one.
    if (m_hitPos != 0) {
        if (m_curGraphic && !isAnchoredKind(graphicKindOf(*m_curGraphic)))
            m_curGraphic->moveHandleToPoint(&m_hitPos, proportionalCorner(to));
        return true;
    }
    // Each step moves by the difference from the previous point, so the steps add up to the whole
    // drag.
    for (MVAnnotBaseView *v : pageView->selectedAnnotViews())
        if (!isAnchoredKind(graphicKindOf(v)) && v->graphicObject())
            v->graphicObject()->moveGraphicToPointToPoint(from, to);
    return true;
}

bool MVGraphicSelection::mouseUpByMouseDownMouseDownPointPreDisplayPointPageView(QMouseEvent *event,
                                                                                 const QPointF &downPoint,
                                                                                 const QPointF &preDisplayPoint,
                                                                                 MVPageView *pageView)
{
    if (!pageView)
        return false;
    const QPointF p1 = event ? event->position() : preDisplayPoint;
    // A release outside the page view counts as one at the last point inside it.
    const QPointF end = insideBounds(p1, pageView) ? p1 : preDisplayPoint;
    if (m_selectingView) {
        regionSelectShawdowGraphicsMouseUpPointPageView(downPoint, end, pageView);
    } else if (m_hitPos != -1 && !pageView->selectedAnnotViews().isEmpty() && end != downPoint &&
               MVAnnotPermission::canChangeAnnots()) {
        GXPDFPageAnnotList changed;
        cocoa::UndoManager *undo = pageView->pdfPage() ? pageView->pdfPage()->undoManager() : nullptr;
        // Every annotation of the gesture goes back in one step.
        if (undo)
            undo->beginUndoGrouping();
        // Every selected graphic that can move is written back, even when a handle stretched just
        // one of them.
        for (MVAnnotBaseView *v : pageView->selectedAnnotViews()) {
            if (isAnchoredKind(graphicKindOf(v)) || !v->graphicObject())
                continue;
            v->graphicObject()->updateAnnotation();
            changed.append(v->pdfPageAnnot());
        }
        // Appearances are refreshed once for the whole batch, after all the annotations are
        // updated and while the undo group is still open.
        if (auto list = GXPDFPageAnnots::pdfObject(pageView->pdfPage()))
            list->updateAnnotsAppearance(changed);
        if (undo)
            undo->endUndoGrouping();
        QVariantList param;
        for (const auto &a : changed)
            param.append(a->description());
        // Reads m_hitPos to tell a move from a stretch, so it must run before the reset below.
        GXPDFHeapLog::info(5, m_hitPos == 0 ? QStringLiteral("Drag Annot") : QStringLiteral("Stretch Annot"), param);
    }
    // Reset on every path, also after a plain click, so that no handle is carried over into the
    // next gesture.
    m_hitPos = -1;
    m_curGraphic.reset();
    m_fixedCorner.reset();
    return true;
}

void MVGraphicSelection::regionSelectShawdowGraphicsMouseUpPointPageView(const QPointF &start, const QPointF &end,
                                                                        MVPageView *pageView)
{
    pageView->selectAnnotViewAtRect(MVUtils::rectWithPointsPointB(start, end));
    processSelectedAnnotViews(pageView);
    // Deleting the widget also clears the QPointer, so the next region drag creates a new band.
    delete m_selectingView.data();
}

void MVGraphicSelection::mouseMovePageView(QMouseEvent *event, MVPageView *pageView)
{
    // A press owns the hit position until its release.
    if (!event || !pageView || m_tracking)
        return;
    // Without a selection there are no handles to test, so the arrow is set directly.
    if (pageView->selectedAnnotViews().isEmpty()) {
        MVCursors::setCursorWithName(MVPDF_CURSOR_SYSTEM_ARROW);
        return;
    }
    hitTestSelection(event->position(), pageView);
    updateHandlePointCursorIsFlipped(m_hitPos, true);
}

void MVGraphicSelection::updateHandlePointCursorIsFlipped(int handle, bool flipped)
{
    if (handle == -1)
        MVCursors::setCursorWithName(MVPDF_CURSOR_SYSTEM_ARROW);
    else
        MVCursors::updateHandlePointCursorIsFlipped(handle, flipped);
}
