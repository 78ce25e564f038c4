// Pointer moves, entering and leaving a page, keys, right clicks and the
// drawing over the page image in comment and link mode.

#include "MVAnnotationModeEventHandler.h"

#include "MVAnnotCalloutController.h"
#include "MVAnnotTextBoxController.h"
#include "MVAnnotWriterController.h"

#include "GXPDFDocSecurity.h"
#include "GXPDFPage.h"
#include "GXPDFPageAnnot.h"
#include "GXPDFPageAnnots.h"
#include "MVAnnotBaseView.h"
#include "MVAnnotPermission.h"
#include "MVCursors.h"
#include "MVDocument.h"
#include "MVDocumentViewController.h"
#include "MVGraphicDrawing.h"
#include "MVGraphicEraser.h"
#include "MVGraphicObject.h"
#include "MVGraphicSelection.h"
#include "MVPageListView.h"
#include "MVPageView.h"
#include "MVPageViewAnnotStamp.h"
#include "MVPageViewController.h"
#include "MVRightMenu.h"
#include "MVStatus.h"
#include "MVStatusCenter.h"
#include "MVTextSelector.h"

#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

namespace {

QPointF pointInPageView(MVPageView *pageView, QMouseEvent *event)
{
    return pageView->mapFromGlobal(event->globalPosition());
}

quint32 viewKindOf(const MVAnnotBaseView *view)
{
    return view && view->pdfPageAnnot() ? view->pdfPageAnnot()->kind() : 0;
}

bool isPolygonKind(qint64 kind) { return kind >= 10 && kind <= 12; }

// The first character of a key as the Part counts keys: Backspace 127,
// forward delete 0xF728, Escape 27.
int firstCharacterOf(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Backspace: return 127;
    case Qt::Key_Delete: return 0xF728;
    case Qt::Key_Escape: return 27;
    default: break;
    }
    const QString text = event->text();
    return text.isEmpty() ? 0 : text.at(0).unicode();
}

// Disables the item when the condition fails; an item the menu already
// disabled (its action unanswered) stays so.
void enableWhen(QMenu *menu, const char *action, bool condition)
{
    if (!condition)
        MVRightMenu::resetMenuEnableActionEnable(menu, action, false);
}

} // namespace

// ---- moves ----

void MVAnnotationModeEventHandler::pageViewMouseMovedForAnnotationModePageIndexEvent(Controller *c, Pages *p,
                                                                                     qint64 i, QMouseEvent *e)
{
    if (c->showOrHideAnnotation())
        pageViewMouseMovedForAnnotationMode_ShowAnnotPageIndexEvent(c, p, i, e);
    else
        pageViewMouseMovedForAnnotationMode_HideAnnotPageIndexEvent(c, p, i, e);
}

void MVAnnotationModeEventHandler::pageViewMouseMovedForAnnotationMode_ShowAnnotPageIndexEvent(Controller *c,
                                                                                              Pages *p, qint64 i,
                                                                                              QMouseEvent *e)
{
    MVPageView *pageView = p ? p->pageViewAtIndex(i) : nullptr;
    if (!pageView || !e || isGestureUnderWay(c, pageView))
        return;
    const QPointF at = pointInPageView(pageView, e);
    MVStatusCenter *center = MVStatusCenter::share();
    const qint64 type = center->handleType();
    const qint64 kind = MVStatus::annotKind(center->handleObject());
    if (type == 0) {
        MVAnnotBaseView *under = pageView->annotViewAtPoint(at);
        MVTextSelector *selector = c->textSelector();
        if (!under && pageView->selectedAnnotViews().isEmpty() && selector &&
            selector->textExistAtPointPageView(at, pageView))
            MVCursors::setCursorWithName(MVPDF_CURSPR_SYSTEM_IBeamCursor);
        else if (c->graphicSeletion() && !(c->textBoxCtrl() && c->textBoxCtrl()->isEditing()))
            c->graphicSeletion()->mouseMovePageView(e, pageView);
        updateRedactOverlays(pageView, under);
    } else if (type == 1) {
        if (kind == GXPDFPageAnnotKindStamp) {
            if (MVPageViewAnnotStamp *stamp = c->annotStamp())
                stamp->mouseMovedPageView(e, pageView);
        } else if (kind != GXPDFPageAnnotKindRedaction && c->graphicDraw()) {
            c->graphicDraw()->mouseMovePageView(e, pageView);
        }
    }
}

void MVAnnotationModeEventHandler::pageViewMouseMovedForAnnotationMode_HideAnnotPageIndexEvent(Controller *c,
                                                                                              Pages *p, qint64 i,
                                                                                              QMouseEvent *e)
{
    MVPageView *pageView = p ? p->pageViewAtIndex(i) : nullptr;
    if (!pageView || !e || isGestureUnderWay(c, pageView) || MVStatusCenter::share()->handleType() != 0)
        return;
    const QPointF at = pointInPageView(pageView, e);
    MVTextSelector *selector = c->textSelector();
    if (!pageView->annotViewAtPoint(at) && pageView->selectedAnnotViews().isEmpty() && selector &&
        selector->textExistAtPointPageView(at, pageView))
        MVCursors::setCursorWithName(MVPDF_CURSPR_SYSTEM_IBeamCursor);
}

void MVAnnotationModeEventHandler::updateRedactOverlays(MVPageView *pageView, MVAnnotBaseView *under)
{
    GXPDFPageAnnotList changed;
    for (MVAnnotBaseView *view : pageView->annotViews()) {
        if (viewKindOf(view) != GXPDFPageAnnotKindRedaction)
            continue;
        const bool overlay = view == under;
        if (view->pdfPageAnnot()->isOverlayAppearance() == overlay)
            continue;
        view->pdfPageAnnot()->setIsOverlayAppearance(overlay);
        changed.append(view->pdfPageAnnot());
    }
    if (changed.isEmpty())
        return;
    if (auto list = GXPDFPageAnnots::pdfObject(pageView->pdfPage()))
        list->updateAnnotsAppearance(changed);
}

// ---- entering and leaving ----

void MVAnnotationModeEventHandler::pageViewMouseEnteredForAnnotationModePageIndexEvent(Controller *c, Pages *p,
                                                                                       qint64 i, QMouseEvent *e)
{
    if (c->showOrHideAnnotation())
        pageViewMouseEnteredForAnnotationMode_ShowAnnotPageIndexEvent(c, p, i, e);
    else
        pageViewMouseEnteredForAnnotationMode_HideAnnotPageIndexEvent(c, p, i, e);
}

void MVAnnotationModeEventHandler::pageViewMouseEnteredForAnnotationMode_ShowAnnotPageIndexEvent(Controller *c,
                                                                                                Pages *p, qint64 i,
                                                                                                QMouseEvent *e)
{
    MVPageView *pageView = p ? p->pageViewAtIndex(i) : nullptr;
    if (!pageView || isGestureUnderWay(c, pageView))
        return;
    MVStatusCenter *center = MVStatusCenter::share();
    const qint64 type = center->handleType();
    const qint64 kind = MVStatus::annotKind(center->handleObject());
    if (type == 1) {
        c->clearDirectingAreaDrawing(pageView);
        if (kind == 13 || kind == 14 || kind == 16) {
            MVCursors::setCursorWithName(MVPDF_CURSPR_SYSTEM_IBeamCursor);
        } else if (kind == GXPDFPageAnnotKindInk) {
            MVCursors::setCursorWithName(MVPDF_CURSOR_IMAGE_PENCIL);
        } else {
            if (kind == GXPDFPageAnnotKindStamp && c->annotStamp())
                c->annotStamp()->mouseEnteredPageView(e, pageView);
            MVCursors::setCursorWithName(MVPDF_CURSPR_SYSTEM_CROSSHAIR);
        }
    } else if (type == 3) {
        MVCursors::setCursorWithName(MVPDF_CURSOR_IMAGE_ERASER);
    } else {
        MVCursors::setCursorWithName(MVPDF_CURSOR_SYSTEM_ARROW);
    }
}

void MVAnnotationModeEventHandler::pageViewMouseExitedForAnnotationModePageIndexEvent(Controller *c, Pages *p,
                                                                                      qint64 i, QMouseEvent *e)
{
    if (c->showOrHideAnnotation())
        pageViewMouseExitedForAnnotationMode_ShowAnnotPageIndexEvent(c, p, i, e);
    else
        pageViewMouseExitedForAnnotationMode_HideAnnotPageIndexEvent(c, p, i, e);
}

void MVAnnotationModeEventHandler::pageViewMouseExitedForAnnotationMode_ShowAnnotPageIndexEvent(Controller *c,
                                                                                               Pages *p, qint64 i,
                                                                                               QMouseEvent *e)
{
    MVPageView *pageView = p ? p->pageViewAtIndex(i) : nullptr;
    if (!pageView || isGestureUnderWay(c, pageView))
        return;
    MVStatusCenter *center = MVStatusCenter::share();
    const qint64 type = center->handleType();
    if (type == 1 && MVStatus::annotKind(center->handleObject()) == GXPDFPageAnnotKindStamp && c->annotStamp())
        c->annotStamp()->mouseExitedPageView(e, pageView);
    else if (type == 0)
        updateRedactOverlays(pageView, nullptr);
    MVCursors::setCursorWithName(MVPDF_CURSOR_SYSTEM_ARROW);
}

// ---- keys ----

void MVAnnotationModeEventHandler::pageViewKeyDownForAnnotationModePageIndexEvent(Controller *c, Pages *p, qint64 i,
                                                                                  QKeyEvent *e)
{
    if (c->showOrHideAnnotation())
        pageViewKeyDownForAnnotationMode_ShowAnnotPageIndexEvent(c, p, i, e);
    else
        pageViewKeyDownForAnnotationMode_HideAnnotPageIndexEvent(c, p, i, e);
}

void MVAnnotationModeEventHandler::pageViewKeyDownForAnnotationMode_ShowAnnotPageIndexEvent(Controller *c, Pages *p,
                                                                                           qint64 i, QKeyEvent *e)
{
    MVPageView *pageView = p ? p->pageViewAtIndex(i) : nullptr;
    if (!pageView || !e)
        return;
    // The eraser's press takes Escape and drops every other key; other
    // presses drop them all.
    if (MVGraphicEraser *eraser = c->graphicEraser(); eraser && eraser->isTracking()) {
        eraser->keyDownInView(e, pageView);
        return;
    }
    if (isGestureUnderWay(c, pageView))
        return;
    const int key = firstCharacterOf(e);
    MVStatusCenter *center = MVStatusCenter::share();
    if (key == 127 || key == 0xF728) {
        if (pageView->selectedAnnotViews().isEmpty())
            return;
        if (!MVAnnotPermission::canChangeAnnots()) {
            tellMissingRights(c);
            return;
        }
        c->deleteForAnnot();
        return;
    }
    if (key != 27)
        return;
    const qint64 kind = MVStatus::annotKind(center->handleObject());
    if (center->handleType() == 1 && isPolygonKind(kind)) {
        MVPageListView *list = p->pageListView();
        MVPageView *focus = list ? list->existingPageViewAtIndex(p->indexOfFocusPageView()) : nullptr;
        MVGraphicDrawing *draw = c->graphicDraw();
        // Only the shape under way goes: an added annotation selected there stays.
        if (draw && draw->currentGraphic() && list) {
            MVPageView *holder = MVGraphicDrawing::pageViewHolding(draw->currentGraphic(), list->existingPageViews());
            if (holder)
                draw->dropCurrentGraphic(holder);
            draw->setCurrentGraphic(nullptr);
            if (holder)
                holder->update();
        }
        if (focus)
            focus->update();
    } else if (center->handleType() == 1 && kind == GXPDFPageAnnotKindStamp) {
        if (MVPageViewAnnotStamp *stamp = c->annotStamp()) {
            QMouseEvent left(QEvent::MouseMove, pageView->mapFromGlobal(QCursor::pos()), QCursor::pos(), Qt::NoButton,
                             Qt::NoButton, Qt::NoModifier);
            stamp->mouseExitedPageView(&left, pageView);
            stamp->setStampData(nullptr);
        }
    }
    center->beginStatusGroup();
    center->setHandleType(0);
    center->setHandleObject(-1);
    center->endStatusGroup();
    if (MVAnnotWriterController *writer = c->annotWriterCtrl(); writer && writer->hasOperation())
        writer->endOperation();
    if (MVAnnotCalloutController *callout = c->annotCalloutCtrl(); callout && callout->hasOperation())
        callout->endOperation();
    c->removeAllPageViewSelectedAnnotViews();
    c->resetCommentToolView({});
    pageView->update();
}

// ---- right clicks ----

void MVAnnotationModeEventHandler::pageViewRightMouseDownForAnnotationModePageIndexEvent(Controller *c, Pages *p,
                                                                                         qint64 i, QMouseEvent *e)
{
    if (c->showOrHideAnnotation())
        pageViewRightMouseDownForAnnotationMode_ShowAnnotPageIndexEvent(c, p, i, e);
    else
        pageViewRightMouseDownForAnnotationMode_HideAnnotPageIndexEvent(c, p, i, e);
}

void MVAnnotationModeEventHandler::pageViewRightMouseDownForAnnotationMode_ShowAnnotPageIndexEvent(Controller *c,
                                                                                                  Pages *p, qint64 i,
                                                                                                  QMouseEvent *e)
{
    MVPageView *pageView = p ? p->pageViewAtIndex(i) : nullptr;
    if (!pageView || !e || isGestureUnderWay(c, pageView))
        return;
    // The event itself is kept by the dispatcher (the controller's mouseEvent).
    MVStatusCenter *center = MVStatusCenter::share();
    if (center->mainMode() == 4)
        return;
    const std::shared_ptr<MVGraphicObject> current = c->graphicDraw() ? c->graphicDraw()->currentGraphic() : nullptr;
    if (current && !current->isComplete()) {
        if (center->handleType() == 1 && isPolygonKind(MVStatus::annotKind(center->handleObject()))) {
            QMenu *menu = MVRightMenu::annotDrawMenu();
            MVRightMenu::retargetMenu(menu, c);
            menu->popup(e->globalPosition().toPoint());
        }
        return;
    }
    c->removeAllPageViewSelectedAnnotViews();
    if (MVAnnotBaseView *under = pageView->annotViewAtPoint(pointInPageView(pageView, e)))
        pageView->addSelectedAnnotView(under);
    if (const QList<MVAnnotBaseView *> selected = pageView->selectedAnnotViews(); selected.size() == 1) {
        MVAnnotBaseView *only = selected.first();
        if (viewKindOf(only) == GXPDFPageAnnotKindCallout && c->annotCalloutCtrl())
            c->annotCalloutCtrl()->startEditOperatePageView(only->pdfPageAnnot(), pageView);
        else if (viewKindOf(only) == GXPDFPageAnnotKindTypewriter && c->annotWriterCtrl())
            c->annotWriterCtrl()->startEditOperatePageView(only->pdfPageAnnot(), pageView);
    }
    c->updateCommentListView();
    pageView->update();
    popUpMenu(c, pageView, e, true);
}

void MVAnnotationModeEventHandler::pageViewRightMouseDownForAnnotationMode_HideAnnotPageIndexEvent(Controller *c,
                                                                                                  Pages *p, qint64 i,
                                                                                                  QMouseEvent *e)
{
    MVPageView *pageView = p ? p->pageViewAtIndex(i) : nullptr;
    if (!pageView || !e || isGestureUnderWay(c, pageView) || MVStatusCenter::share()->mainMode() == 4)
        return;
    popUpMenu(c, pageView, e, false);
}

void MVAnnotationModeEventHandler::popUpMenu(Controller *c, MVPageView *pageView, QMouseEvent *e,
                                             bool annotationsShown)
{
    auto document = c->document();
    auto security = document ? document->docSecurity() : nullptr;
    const bool canCopy = security && security->canCopy();
    const bool canChange = security && security->canChangeDoc();
    const bool canNotes = canChange && security->canAddNotes() && MVAnnotPermission::canChangeAnnots();
    const QList<MVAnnotBaseView *> selected = annotationsShown ? pageView->selectedAnnotViews()
                                                               : QList<MVAnnotBaseView *>();
    QMenu *menu = nullptr;
    if (selected.isEmpty()) {
        MVTextSelector *selector = c->textSelector();
        if (selector && !selector->selectedString().isEmpty()) {
            menu = MVRightMenu::textAreaMenu();
            MVRightMenu::retargetMenu(menu, c);
            enableWhen(menu, "copy:", canCopy);
            for (const char *action : {"hightlightText:", "strikethroughText:", "underlineText:"})
                enableWhen(menu, action, annotationsShown && canNotes);
            enableWhen(menu, "addBookmark:", canChange);
            enableWhen(menu, "createLink:", annotationsShown && canChange && MVAnnotPermission::canChangeAnnots());
        } else {
            menu = MVRightMenu::blankAreaMenu();
            MVRightMenu::retargetMenu(menu, c);
            enableWhen(menu, "addStickyNote:", annotationsShown && MVAnnotPermission::canChangeAnnots());
            const long number = c->currentPageNumber();
            const long count = document ? document->pageCount() : 0;
            enableWhen(menu, "previousPage:", number != 1);
            enableWhen(menu, "nextPage:", number != count);
            enableWhen(menu, "print:", security && security->canPrint());
            MVRightMenu::updatePagesBlankAreaMenu(c);
        }
    } else {
        menu = MVRightMenu::annotMenu();
        MVRightMenu::retargetMenu(menu, c);
        MVRightMenu::updateAnnotMenu(c);
        bool textLike = false;
        for (MVAnnotBaseView *view : selected) {
            const quint32 kind = viewKindOf(view);
            textLike = textLike || kind == GXPDFPageAnnotKindFreeText || kind == GXPDFPageAnnotKindCallout ||
                       kind == GXPDFPageAnnotKindTypewriter;
        }
        // Redactions are applied once the redaction engine can; until then the item stays off.
        enableWhen(menu, "applyRedactions:", false);
        for (const char *action : {"openPopUp:", "openAllPopUps:", "minimizePopUps:"})
            enableWhen(menu, action, !textLike);
        enableWhen(menu, "makePropertiesDefault:", selected.size() < 2);
    }
    menu->popup(e->globalPosition().toPoint());
}

// ---- drawing over the page image ----

void MVAnnotationModeEventHandler::pageViewDidDrawRectForAnnotationModePageIndexRect(Controller *c, Pages *p,
                                                                                     qint64 i, const QRectF &r)
{
    if (c->showOrHideAnnotation())
        pageViewDidDrawRectForAnnotationMode_ShowAnnotPageIndexRect(c, p, i, r);
    else
        pageViewDidDrawRectForAnnotationMode_HideAnnotPageIndexRect(c, p, i, r);
}

void MVAnnotationModeEventHandler::pageViewDidDrawRectForAnnotationMode_ShowAnnotPageIndexRect(Controller *c,
                                                                                              Pages *p, qint64 i,
                                                                                              const QRectF &r)
{
    MVPageView *pageView = p ? p->pageViewAtIndex(i) : nullptr;
    QPainter *painter = pageView ? pageView->currentPainter() : nullptr;
    if (!painter)
        return;
    MVStatusCenter *center = MVStatusCenter::share();
    const bool linkMode = center->mainMode() == 4;
    painter->save();
    if (linkMode)
        for (MVAnnotBaseView *view : pageView->annotViews())
            if (viewKindOf(view) == GXPDFPageAnnotKindLink && view->graphicObject())
                view->graphicObject()->drawFocus(*painter);
    const QList<MVAnnotBaseView *> selected = pageView->selectedAnnotViews();
    for (MVAnnotBaseView *view : selected) {
        const quint32 kind = viewKindOf(view);
        // A callout or typewriter alone selected: its editor shows it.
        if ((kind == GXPDFPageAnnotKindTypewriter || kind == GXPDFPageAnnotKindCallout) && selected.size() == 1)
            break;
        MVGraphicObject *graphic = view->graphicObject().get();
        if (!graphic)
            continue;
        if (linkMode) {
            if (kind == GXPDFPageAnnotKindLink) {
                graphic->drawFocus(*painter);
                graphic->drawHandles(*painter);
            }
        } else if (kind != GXPDFPageAnnotKindLink) {
            if (graphic->isComplete() && !view->isEditMode())
                graphic->drawFocus(*painter);
            if (!graphic->isComplete())
                graphic->drawContents(*painter);
        }
    }
    if (!linkMode && center->handleType() == 3 && c->graphicEraser())
        c->graphicEraser()->drawContents(*painter);
    painter->restore();
    pageViewDidDrawRectForAnnotationMode_HideAnnotPageIndexRect(c, p, i, r);
}

void MVAnnotationModeEventHandler::pageViewDidDrawRectForAnnotationMode_HideAnnotPageIndexRect(Controller *c,
                                                                                              Pages *p, qint64 i,
                                                                                              const QRectF &)
{
    MVPageView *pageView = p ? p->pageViewAtIndex(i) : nullptr;
    QPainter *painter = pageView ? pageView->currentPainter() : nullptr;
    MVTextSelector *selector = c->textSelector();
    if (!painter || i != p->indexOfFocusPageView() || !selector || !selector->graphicObject())
        return;
    painter->save();
    selector->graphicObject()->drawContents(*painter);
    painter->restore();
}
