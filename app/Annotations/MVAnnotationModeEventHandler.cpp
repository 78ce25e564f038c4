/*
 * Turns a mouse press on a document page into a gesture that selects, creates, erases or marks
 * text, then settles the state it leaves. A press passes through beginPress, which closes whatever
 * gesture is still open, and goes on to a routine chosen by the handle type in MVStatusCenter.
 * That routine gives the press to a tool, usually routes drags and the release to it through
 * track, and leaves a closing step with whenGestureEnds. The closing step is stored under a serial
 * number, so it runs once, whether tracking finishes normally or a later press ends the gesture
 * first.
 */
#include "MVAnnotationModeEventHandler.h"

#include "MVAnnotCalloutController.h"
#include "MVAnnotTextBoxController.h"
#include "MVAnnotWriterController.h"

#include "log/GXPDFHeapLog.h"
#include "page/GXPDFPage.h"
#include "annotation/GXPDFPageAnnot.h"
#include "annotation/GXPDFPageAnnots.h"
#include "MVAnnotBaseView.h"
#include "MVAnnotLinkController.h"
#include "MVAnnotPermission.h"
#include "MVAnnotTextMarkup.h"
#include "PageTools/MVAnnotRedactController.h"
#include "DocumentView/MVCursors.h"
#include "Shell/MVDefaultDataManager.h"
#include "DocumentView/MVDocumentViewController.h"
#include "MVGraphicDrawing.h"
#include "MVGraphicEraser.h"
#include "MVGraphicObject.h"
#include "MVGraphicSelection.h"
#include "DocumentView/PageList/MVPageListView.h"
#include "DocumentView/PageList/MVPageView.h"
#include "Stamps/MVPageViewAnnotStamp.h"
#include "DocumentView/PageList/MVPageViewController.h"
#include "Shell/MVStatus.h"
#include "Shell/MVStatusCenter.h"
#include "Shell/MVStatusCodes.h"
#include "DocumentView/MVTextSelector.h"

#include <QMouseEvent>
#include <QPointer>

namespace {

// Point of the latest accepted press, in the coordinates of the page view that was pressed.
// beginPress writes it, and one copy serves every handler instance.
QPointF s_mouseDownPoint;

// A tracked step that ends the press: a real release, or the press that
// came instead of a lost one.
bool isRealRelease(QMouseEvent *event) { return event && event->type() == QEvent::MouseButtonRelease; }

// Tells whether the annotation is in the page's own annotation list. A missing page view, page,
// list or annotation gives false, so creationDidEnd treats those cases as nothing added.
bool listHolds(MVPageView *pageView, const std::shared_ptr<GXPDFPageAnnot> &annot)
{
    auto list = pageView && pageView->pdfPage() ? GXPDFPageAnnots::pdfObject(pageView->pdfPage()) : nullptr;
    return list && annot && list->annots().contains(annot);
}

} // namespace

QPointF MVAnnotationModeEventHandler::stMouseDownPoint() { return s_mouseDownPoint; }

// ---- what every operation reads ----

MVAnnotationModeEventHandler::ToolStatus MVAnnotationModeEventHandler::toolStatus()
{
    MVStatusCenter *center = MVStatusCenter::share();
    return {center->mainMode(), center->handleType(), MVStatus::annotKind(center->handleObject())};
}

bool MVAnnotationModeEventHandler::annotationsShown(Controller *c) { return c->showOrHideAnnotation(); }

MVPageView *MVAnnotationModeEventHandler::pageViewAt(Pages *p, qint64 i)
{
    return p ? p->pageViewAtIndex(i) : nullptr;
}

// Gives the page view only while nothing is being dragged. A tool busy on another page also makes
// this null, because isGestureUnderWay asks the tools without regard to the page.
MVPageView *MVAnnotationModeEventHandler::restingPageViewAt(Controller *c, Pages *p, qint64 i) const
{
    MVPageView *pageView = pageViewAt(p, i);
    return pageView && !isGestureUnderWay(c, pageView) ? pageView : nullptr;
}

// Goes through global coordinates, so the result does not depend on which widget received the
// event. The page view must not be null.
QPointF MVAnnotationModeEventHandler::pointIn(MVPageView *pageView, QMouseEvent *event)
{
    return pageView->mapFromGlobal(event->globalPosition());
}

quint32 MVAnnotationModeEventHandler::kindOf(const MVAnnotBaseView *view)
{
    return view && view->pdfPageAnnot() ? view->pdfPageAnnot()->kind() : 0;
}

// Text can be selected only while the page has no selected annotation; with one selected, the
// press goes to the annotation selection instead. The selector is asked last because it may be
// null.
bool MVAnnotationModeEventHandler::textToSelectAt(Controller *c, MVPageView *pageView, const QPointF &at)
{
    MVTextSelector *selector = c->textSelector();
    return pageView->selectedAnnotViews().isEmpty() && selector && selector->textExistAtPointPageView(at, pageView);
}

// ---- gestures ----

bool MVAnnotationModeEventHandler::isGestureUnderWay(Controller *c, MVPageView *pageView) const
{
    if (pageView && pageView->isTracking())
        return true;
    return (c->graphicSeletion() && c->graphicSeletion()->isTracking()) ||
           (c->textMarkup() && c->textMarkup()->isTracking()) ||
           (c->annotRedactCtrl() && c->annotRedactCtrl()->isTracking()) ||
           (c->graphicEraser() && c->graphicEraser()->isTracking()) ||
           (c->textSelector() && c->textSelector()->isSelecting());
}

// Brings every open gesture to an end before a new press starts. Tools finish first and the stored
// closing step runs last, so that step sees their final state. The eraser is cancelled rather than
// ended, as it also is when its release is lost.
void MVAnnotationModeEventHandler::endOpenGestures(Controller *c)
{
    if (c->graphicSeletion() && c->graphicSeletion()->isTracking())
        c->graphicSeletion()->endGesture();
    if (c->textMarkup() && c->textMarkup()->isTracking())
        c->textMarkup()->endGesture();
    if (c->annotRedactCtrl() && c->annotRedactCtrl()->isTracking())
        c->annotRedactCtrl()->endGesture();
    if (c->graphicEraser() && c->graphicEraser()->isTracking())
        c->graphicEraser()->cancelInView(nullptr);
    if (c->textSelector() && c->textSelector()->isSelecting())
        c->textSelector()->endSelection();
    // Passing the current serial matches whatever step is still stored; if it has already run,
    // this does nothing.
    runGestureEnd(m_gestureSerial);
}

// Routes one gesture's mouse events from the page view to three callbacks. Once tracking is taken,
// the end goes to released for a real release and to lost otherwise, including a null event.
// Callers can therefore put their clean-up in these two and need no other exit.
void MVAnnotationModeEventHandler::track(MVPageView *pageView, std::function<void(QMouseEvent *)> dragged,
                                         std::function<void(QMouseEvent *)> released, std::function<void()> lost)
{
    const bool taken = pageView->beginTracking(std::move(dragged), [released, lost](QMouseEvent *event, int) {
        if (isRealRelease(event))
            released(event);
        else
            lost();
    });
    // Held by someone else: the gesture ends where it started.
    if (!taken)
        lost();
}

// Tracking for tools that offer mouseDraggedPageView, mouseUpPageView and endGesture. If the page
// view is destroyed midway, drags are dropped and the release becomes endGesture, so the tool is
// not left in the middle of a gesture. The tool is held as a plain pointer and must outlive the
// tracking. The optional dragging hook runs before the tool sees the drag.
template <class Gesture>
void MVAnnotationModeEventHandler::trackInPageView(MVPageView *pageView, Gesture *tool, std::function<void()> dragging)
{
    QPointer<MVPageView> guard(pageView);
    track(
        pageView,
        [tool, guard, dragging](QMouseEvent *drag) {
            if (dragging)
                dragging();
            if (guard)
                tool->mouseDraggedPageView(drag, guard);
        },
        [tool, guard](QMouseEvent *release) {
            if (guard)
                tool->mouseUpPageView(release, guard);
            else
                tool->endGesture();
        },
        [tool] { tool->endGesture(); });
}

// Stores the closing step for the gesture just started and asks the page view to run it after
// tracking. Callers set up their tracking first, and most call this even when the tool began none,
// so the closing step still follows a simple click. A new step replaces the old one without
// running it; beginPress has already run any that was pending.
void MVAnnotationModeEventHandler::whenGestureEnds(MVPageView *pageView, std::function<void()> ending)
{
    const quint64 serial = ++m_gestureSerial;
    m_gestureEnd = std::move(ending);
    // The page view may keep the callback longer than this handler lives, so it holds a weak
    // pointer and does nothing once the handler is gone.
    std::weak_ptr<MVAnnotationModeEventHandler> self = weak_from_this();
    auto run = [self, serial] {
        if (auto handler = self.lock())
            handler->runGestureEnd(serial);
    };
    // Without a shared owner the callback could never lock the handler and the step would be lost,
    // so it runs at once.
    if (self.expired())
        runGestureEnd(serial);
    else
        pageView->afterTracking(run);
}

// Runs the stored step if it still belongs to the given gesture. Both endOpenGestures and the page
// view's callback come here, and whichever is first does the work.
void MVAnnotationModeEventHandler::runGestureEnd(quint64 serial)
{
    // Example: gesture 1 loses its release, and the next press runs its step through
    // endOpenGestures. If that press stores step 2, a late callback for 1 fails on 1 != 2; if it
    // stores nothing, the serial is still 1 but the empty function stops it.
    if (serial != m_gestureSerial || !m_gestureEnd)
        return;
    // The step is taken out before it is called, so a nested call finds nothing to run and a step
    // that starts a new gesture does not have its own wiped. The explicit nullptr is needed
    // because a moved-from std::function is not guaranteed to be empty.
    const std::function<void()> ending = std::move(m_gestureEnd);
    m_gestureEnd = nullptr;
    ending();
}

// Shows the notice once and stays silent while the flag is set. Without the flag a drag lacking
// rights would raise it again on every mouse move.
void MVAnnotationModeEventHandler::tellMissingRights(Controller *c)
{
    if (m_toldMissingRights)
        return;
    m_toldMissingRights = true;
    c->showPermissionsNotice();
}

// ---- mouse down ----

MVPageView *MVAnnotationModeEventHandler::beginPress(Controller *c, Pages *p, qint64 i, QMouseEvent *e,
                                                     bool annotationsShown)
{
    MVPageView *pageView = pageViewAt(p, i);
    if (!pageView || !e)
        return nullptr;
    // Must come before the new point is stored: the old gesture's closing step then still runs
    // with its own press point in s_mouseDownPoint.
    endOpenGestures(c);
    s_mouseDownPoint = pointIn(pageView, e);
    if (annotationsShown)
        c->endAnnotEditors();
    // Clears a text selection left from an earlier press, so it does not stay on the page beside
    // the result of this one.
    if (MVTextSelector *selector = c->textSelector(); selector && selector->graphicObject()) {
        selector->reset();
        pageView->update();
    }
    return pageView;
}

void MVAnnotationModeEventHandler::pageViewMouseDownForAnnotationMode_ShowAnnotPageIndexEvent(Controller *c,
                                                                                             Pages *p, qint64 i,
                                                                                             QMouseEvent *e)
{
    MVPageView *pageView = beginPress(c, p, i, e, true);
    if (!pageView)
        return;
    // Read after beginPress, not before. Ending an open creation there can run creationDidEnd,
    // which may change the handle type from create to select; this press must then select rather
    // than create again.
    const ToolStatus tool = toolStatus();
    if (tool.handleType == MVHandleTypeSelect)
        selectionMouseDown(c, p, pageView, e, tool.mainMode == MVMainModeLink, true);
    else if (tool.handleType == MVHandleTypeCreate)
        creationMouseDown(c, pageView, e, tool.kind, tool.mainMode);
    else if (tool.handleType == MVHandleTypeEraser)
        eraserMouseDown(c, pageView, e);
}

void MVAnnotationModeEventHandler::pageViewMouseDownForAnnotationMode_HideAnnotPageIndexEvent(Controller *c,
                                                                                             Pages *p, qint64 i,
                                                                                             QMouseEvent *e)
{
    MVPageView *pageView = beginPress(c, p, i, e, false);
    if (!pageView)
        return;
    // Creating tools and the eraser do nothing on hidden annotations.
    const ToolStatus tool = toolStatus();
    if (tool.handleType == MVHandleTypeSelect)
        selectionMouseDown(c, p, pageView, e, tool.mainMode == MVMainModeLink, false);
}

void MVAnnotationModeEventHandler::pageViewMouseDownForAnnotationModePageIndexEvent(Controller *c, Pages *p,
                                                                                    qint64 i, QMouseEvent *e)
{
    byAnnotationsShown(&Handler::pageViewMouseDownForAnnotationMode_ShowAnnotPageIndexEvent,
                       &Handler::pageViewMouseDownForAnnotationMode_HideAnnotPageIndexEvent, c, p, i, e);
}

// ---- selection ----

void MVAnnotationModeEventHandler::selectionMouseDown(Controller *c, Pages *p, MVPageView *pageView, QMouseEvent *e,
                                                      bool linkSelection, bool annotationsShown)
{
    const QPointF at = pointIn(pageView, e);
    QPointer<MVPageView> guard(pageView);
    // Text selection needs three things: not in link mode, no annotation under the pointer, and
    // selectable text with no annotation selected. In other cases the press goes to the annotation
    // selection below.
    if (!linkSelection && !pageView->annotViewAtPoint(at) && textToSelectAt(c, pageView, at)) {
        textSelectionMouseDown(c, pageView, e);
        // The value of annotationsShown is the one from the press, so showing or hiding
        // annotations during the drag does not change how the gesture closes.
        whenGestureEnds(pageView, [c, guard, annotationsShown] {
            c->removeAllPageViewSelectedAnnotViews();
            c->updateCommentListView();
            c->resetCommentToolView({});
            if (!annotationsShown && guard)
                guard->update();
        });
        return;
    }
    MVGraphicSelection *selection = c->graphicSeletion();
    if (!selection)
        return;
    // hitPos is meaningful only after the tool has handled the press, so both happen here in this
    // order. The result is fixed for the whole gesture: -1 means the press did not take hold of a
    // selected annotation.
    const bool moving = [&] {
        selection->mouseDownPageView(e, pageView);
        return selection->hitPos() != -1;
    }();
    // The rights check sits in the drag hook, so a plain click that just selects an annotation
    // raises no notice.
    trackInPageView(pageView, selection, [this, c, moving] {
        // A press on a selected annotation moves or stretches it: not here.
        if (moving && !MVAnnotPermission::canChangeAnnots())
            tellMissingRights(c);
    });
    whenGestureEnds(pageView, [this, c, p, guard, linkSelection, annotationsShown] {
        if (!guard)
            return;
        if (annotationsShown) {
            selectionDidEnd(c, p, guard, linkSelection);
        } else {
            // While annotations are hidden nothing may stay selected, so whatever the gesture
            // picked is dropped again.
            c->removeAllPageViewSelectedAnnotViews();
            c->updateCommentListView();
            c->resetCommentToolView({});
            guard->update();
        }
    });
}

// Runs after a selection gesture while annotations are shown. It brings the other pages and the
// comment views in line with the new selection, then opens the editor or panel that suits a single
// selected annotation.
void MVAnnotationModeEventHandler::selectionDidEnd(Controller *c, Pages *p, MVPageView *pageView, bool linkSelection)
{
    const QList<MVAnnotBaseView *> selected = pageView->selectedAnnotViews();
    c->resetCommentToolView(selected);
    // One selection for the document unless a band picked several here.
    if (selected.size() < 2) {
        // An empty selection counts here too, so a click on bare page also clears the other pages.
        // With two or more selected, the other pages keep what they have.
        if (MVPageListView *list = p ? p->pageListView() : nullptr) {
            const QList<MVPageView *> visible = list->visiblePageViews();
            for (MVPageView *other : list->existingPageViews()) {
                if (other == pageView)
                    continue;
                other->removeAllSelectedAnnotViews();
                // Pages out of sight lose their selection as well, but need no repaint now.
                if (visible.contains(other))
                    other->update();
            }
        }
    }
    c->updateCommentListView();
    if (!selected.isEmpty()) {
        QVariantList param;
        for (MVAnnotBaseView *view : selected)
            if (view->pdfPageAnnot())
                param.append(view->pdfPageAnnot()->description());
        GXPDFHeapLog::info(5, QStringLiteral("Edit Annot"), param);
    }
    // Editors and panels work on one annotation, so an empty or multiple selection stops here.
    if (selected.size() != 1)
        return;
    // The click count tells editing from selecting. A callout or typewriter annotation reacts to
    // both, with one click starting its select operation and two its edit operation; the other
    // kinds wait for the double click.
    const bool doubleClick = pageView->clickCount() >= 2;
    switch (kindOf(selected.first())) {
    case GXPDFPageAnnotKindLink:
        // Outside link mode a double click on a link selects it without opening the panel.
        if (doubleClick && linkSelection)
            MVAnnotLinkController::shareHyperLinkEditor()->showModifyLinkPanel(pageView);
        break;
    case GXPDFPageAnnotKindFreeText:
        if (doubleClick && c->textBoxCtrl())
            c->textBoxCtrl()->editTextBoxAnnot(pageView);
        break;
    case GXPDFPageAnnotKindCallout:
        if (MVAnnotCalloutController *callout = c->annotCalloutCtrl()) {
            if (doubleClick)
                callout->startEditOperatePageView(selected.first()->pdfPageAnnot(), pageView);
            else
                callout->startSelectOperatePageView(selected.first()->pdfPageAnnot(), pageView);
        }
        break;
    case GXPDFPageAnnotKindTypewriter:
        if (MVAnnotWriterController *writer = c->annotWriterCtrl()) {
            if (doubleClick)
                writer->startEditOperatePageView(selected.first()->pdfPageAnnot(), pageView);
            else
                writer->startSelectOperatePageView(selected.first()->pdfPageAnnot(), pageView);
        }
        break;
    default:
        if (doubleClick)
            for (MVAnnotBaseView *view : selected)
                view->popTextView();
        break;
    }
}

// Runs a text selection from the press to its end. If the selector declines the press nothing is
// tracked, yet the caller's closing step is still registered.
void MVAnnotationModeEventHandler::textSelectionMouseDown(Controller *c, MVPageView *pageView, QMouseEvent *e)
{
    MVTextSelector *selector = c->textSelector();
    if (!selector || !selector->startSelectionPageView(e, pageView))
        return;
    const QPointF start = pointIn(pageView, e);
    // Holds the latest drag point, shared by the callbacks, because a lost release brings no
    // usable position. It begins at the press point, so a gesture lost before any drag ends where
    // it started.
    auto last = std::make_shared<QPointF>(start);
    QPointer<MVPageView> guard(pageView);
    track(
        pageView,
        [selector, guard, start, last](QMouseEvent *drag) {
            if (!guard)
                return;
            *last = pointIn(guard, drag);
            if (selector->mouseDraggedByMouseDownMouseDragPointPageView(start, *last, guard))
                guard->update();
        },
        [selector, guard, start](QMouseEvent *release) {
            if (guard && selector->mouseUpByMouseDownMouseUpPointPageView(start, pointIn(guard, release), guard))
                guard->update();
            // Outside the page check on purpose: the selector must leave its selecting state even
            // when the page view is gone, or isGestureUnderWay would go on reporting a gesture.
            selector->endSelection();
        },
        [selector, guard, start, last] {
            if (guard)
                selector->mouseUpByMouseDownMouseUpPointPageView(start, *last, guard);
            selector->endSelection();
        });
}

// ---- creation ----

void MVAnnotationModeEventHandler::creationMouseDown(Controller *c, MVPageView *pageView, QMouseEvent *e,
                                                     qint64 kind, qint64 mode)
{
    // In link mode only the link tool creates.
    if (mode == MVMainModeLink && kind != GXPDFPageAnnotKindLink)
        return;
    // Checked before any createAnnotKind call, so a press without rights leaves no half-made
    // annotation on the page.
    if (!MVAnnotPermission::canChangeAnnots()) {
        tellMissingRights(c);
        return;
    }
    QPointer<MVPageView> guard(pageView);
    // Capturing this is enough here, because the step is stored in the handler itself and is run
    // only by its own runGestureEnd. The page view has no such tie, hence the guard.
    auto ending = [this, c, guard, kind] {
        if (guard)
            creationDidEnd(c, guard, kind);
    };
    switch (kind) {
    case GXPDFPageAnnotKindCallout:
    case GXPDFPageAnnotKindTypewriter: {
        // Their in-place editors add them, from the press point; no tracking.
        MVAnnotBaseView *view = c->createAnnotKind(pageView, kind);
        if (!view || !view->pdfPageAnnot())
            return;
        if (view->graphicObject())
            view->graphicObject()->setComplete(true);
        view->pdfPageAnnot()->openUndoRedo();
        if (kind == GXPDFPageAnnotKindCallout) {
            // beginPress set s_mouseDownPoint for this same press, already in this page view's
            // coordinates. This branch returns without a closing step, so creationDidEnd does not
            // run and the handle type is not changed here.
            if (MVAnnotCalloutController *callout = c->annotCalloutCtrl())
                callout->startCreateOperatePositionPageView(view->pdfPageAnnot(), s_mouseDownPoint, pageView);
        } else if (MVAnnotWriterController *writer = c->annotWriterCtrl()) {
            writer->startCreateOperatePositionPageView(view->pdfPageAnnot(), s_mouseDownPoint, pageView);
        }
        c->resetCommentToolView({view});
        return;
    }
    case GXPDFPageAnnotKindHighlight:
    case GXPDFPageAnnotKindUnderline:
    case GXPDFPageAnnotKindStrikeOut: {
        MVAnnotTextMarkup *markup = c->textMarkup();
        if (!markup)
            return;
        c->createAnnotKind(pageView, kind);
        markup->mouseDownToolTypePageView(e, int(kind), pageView);
        // The tool may handle the press without starting a drag. Tracking is then skipped, but the
        // closing step is still registered so the creation gets settled.
        if (markup->isTracking())
            trackInPageView(pageView, markup);
        whenGestureEnds(pageView, ending);
        return;
    }
    case GXPDFPageAnnotKindRedaction: {
        MVAnnotRedactController *redact = c->annotRedactCtrl();
        if (!redact || !c->createAnnotKind(pageView, kind))
            return;
        redact->mouseDownPageView(e, pageView);
        if (redact->isTracking())
            trackInPageView(pageView, redact);
        whenGestureEnds(pageView, ending);
        return;
    }
    default: break;
    }
    MVPageViewAnnotStamp *stamp = c->annotStamp();
    // A stamp needs its data ready. Without it the press goes on to the drawing tool below, like
    // the remaining kinds.
    if (kind == GXPDFPageAnnotKindStamp && stamp && stamp->stampData()) {
        c->createAnnotKind(pageView, kind);
        stamp->mouseDownPageView(e, pageView);
        whenGestureEnds(pageView, ending);
        return;
    }
    MVGraphicDrawing *draw = c->graphicDraw();
    if (!draw)
        return;
    // A graphic that is still set belongs to a shape that takes several presses. The press is then
    // added to that shape instead of creating a second annotation; creationDidEnd leaves the tool
    // unchanged until the shape is complete.
    if (!draw->currentGraphic()) {
        draw->setToolTypeWithData(kind, QVariant());
        MVAnnotBaseView *view = c->createAnnotKind(pageView, kind);
        if (!view)
            return;
        draw->setCurrentGraphic(view->graphicObject());
    }
    draw->mouseDownPageView(e, pageView);
    whenGestureEnds(pageView, ending);
}

// Settles a creation gesture: removes a view that added no annotation, then picks the next tool.
// While the drawing tool holds an incomplete graphic, only the comment tool view is refreshed and
// the creation goes on with the next press.
void MVAnnotationModeEventHandler::creationDidEnd(Controller *c, MVPageView *pageView, qint64 kind)
{
    MVStatusCenter *center = MVStatusCenter::share();
    MVGraphicDrawing *draw = c->graphicDraw();
    const std::shared_ptr<MVGraphicObject> current = draw ? draw->currentGraphic() : nullptr;
    if (!current || current->isComplete()) {
        // A creation that added nothing leaves no view behind to select or edit.
        bool dropped = false;
        if (!pageView->selectedAnnotViews().isEmpty()) {
            MVAnnotBaseView *last = pageView->selectedAnnotViews().last();
            // The view was made at the press, before it was known whether the gesture would yield
            // anything. An annotation absent from the page's list means it did not, so the view
            // goes too.
            if (!listHolds(pageView, last->pdfPageAnnot())) {
                pageView->removeAnnotSubview(last);
                dropped = true;
            }
        }
        c->updateSelectedAnnotAppearance(pageView);
        if (kind == GXPDFPageAnnotKindLink) {
            // With the view dropped there is no new link for the panel to edit.
            if (!dropped)
                MVAnnotLinkController::shareHyperLinkEditor()->showModifyLinkPanel(pageView);
        } else {
            // Per-kind setting for staying in the tool. If true, the handle type stays at create
            // and the next press makes another annotation; if false, it becomes select with no
            // handle object, and the next press goes to selectionMouseDown.
            const bool keep = MVDefaultDataManager::defaultManager()
                                  ->readAnntoDefaultData(kind)
                                  .value(MVInspectorContinueAppend)
                                  .toBool();
            // Looked up again because the view seen above may just have been removed. The QPointer
            // turns null if the status changes below destroy the view.
            QPointer<MVAnnotBaseView> last =
                pageView->selectedAnnotViews().isEmpty() ? nullptr : pageView->selectedAnnotViews().last();
            // Handle type and handle object belong together, so both are set inside one status
            // group. Each begin needs its matching endStatusGroup, so do not return early in
            // between.
            center->beginStatusGroup();
            center->setHandleType(keep ? MVHandleTypeCreate : MVHandleTypeSelect);
            if (!keep)
                center->setHandleObject(MVHandleObjectNone);
            // Done after the status changes, so the new annotation ends up selected whatever those
            // changes did to the selection.
            if (last)
                pageView->addSelectedAnnotView(last);
            center->endStatusGroup();
        }
        c->updateCommentListView();
    }
    c->resetCommentToolView(pageView->selectedAnnotViews());
}

// ---- eraser ----

void MVAnnotationModeEventHandler::eraserMouseDown(Controller *c, MVPageView *pageView, QMouseEvent *e)
{
    MVGraphicEraser *eraser = c->graphicEraser();
    if (!eraser)
        return;
    if (!MVAnnotPermission::canChangeAnnots()) {
        tellMissingRights(c);
        return;
    }
    eraser->mouseDownInView(e, pageView);
    if (!eraser->isTracking())
        return;
    QPointer<MVPageView> guard(pageView);
    track(
        pageView,
        [eraser, guard](QMouseEvent *drag) {
            if (guard)
                eraser->mouseDraggedInView(drag, guard);
        },
        [eraser, guard](QMouseEvent *release) {
            if (guard)
                eraser->mouseUpInView(release, guard);
            else
                eraser->cancelInView(nullptr);
        },
        [eraser, guard] { eraser->cancelInView(guard); });
    // Registered after track, and it runs for a cancelled stroke as well as a finished one, so the
    // page's pencil annotations are refreshed either way.
    whenGestureEnds(pageView, [c, guard] {
        if (guard)
            c->updatePencilAnnotAppearance(guard);
    });
}
