// Pointer moves, entering and leaving a page, keys, right clicks and the
// drawing over the page image in comment and link mode.

#include "MVAnnotationModeEventHandler.h"

#include "MVAnnotCalloutController.h"
#include "MVAnnotTextBoxController.h"
#include "MVAnnotWriterController.h"

#include "document/GXPDFDocSecurity.h"
#include "page/GXPDFPage.h"
#include "annotation/GXPDFPageAnnot.h"
#include "annotation/GXPDFPageAnnots.h"
#include "MVAnnotBaseView.h"
#include "MVAnnotPermission.h"
#include "DocumentView/MVCursors.h"
#include "Shell/Documents/MVDocument.h"
#include "DocumentView/MVDocumentViewController.h"
#include "MVGraphicDrawing.h"
#include "MVGraphicEraser.h"
#include "MVGraphicObject.h"
#include "MVGraphicSelection.h"
#include "DocumentView/PageList/MVPageListView.h"
#include "DocumentView/PageList/MVPageView.h"
#include "Stamps/MVPageViewAnnotStamp.h"
#include "DocumentView/PageList/MVPageViewController.h"
#include "DocumentView/RightMenu/MVRightMenu.h"
#include "Shell/MVStatusCenter.h"
#include "Shell/MVStatusCodes.h"
#include "DocumentView/MVTextSelector.h"
#include "PageTools/MVAnnotRedactController.h"

#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

namespace {

// Relies on the polygon to cloud kinds being consecutive numbers; a kind put between them would
// count as one too.
bool isPolygonKind(qint64 kind) { return kind >= GXPDFPageAnnotKindPolygon && kind <= GXPDFPageAnnotKindCloud; }

// The pointer over a page as the tool wants it.
const QString &cursorForTool(qint64 handleType, qint64 kind)
{
    if (handleType == MVHandleTypeEraser)
        return MVPDF_CURSOR_IMAGE_ERASER;
    // The select tool starts with the arrow as well; the move handlers change it to the I-beam
    // over text.
    if (handleType != MVHandleTypeCreate)
        return MVPDF_CURSOR_SYSTEM_ARROW;
    switch (kind) {
    case GXPDFPageAnnotKindHighlight:
    case GXPDFPageAnnotKindUnderline:
    case GXPDFPageAnnotKindStrikeOut: return MVPDF_CURSPR_SYSTEM_IBeamCursor;
    case GXPDFPageAnnotKindInk: return MVPDF_CURSOR_IMAGE_PENCIL;
    default: return MVPDF_CURSPR_SYSTEM_CROSSHAIR;
    }
}

// The first character of a key as the Part counts keys: Backspace 127,
// forward delete 0xF728, Escape 27.
int firstCharacterOf(QKeyEvent *event)
{
    // The named keys are mapped first, so their codes do not depend on what text the platform
    // sends with them.
    switch (event->key()) {
    case Qt::Key_Backspace: return 127;
    case Qt::Key_Delete: return 0xF728;
    case Qt::Key_Escape: return 27;
    default: break;
    }
    const QString text = event->text();
    // A key without text, such as a modifier alone, gives 0, which the key handler below ignores.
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

void MVAnnotationModeEventHandler::pageViewMouseMovedForAnnotationMode_ShowAnnotPageIndexEvent(Controller *c,
                                                                                              Pages *p, qint64 i,
                                                                                              QMouseEvent *e)
{
    MVPageView *pageView = restingPageViewAt(c, p, i);
    if (!pageView || !e)
        return;
    const QPointF at = pointIn(pageView, e);
    const ToolStatus tool = toolStatus();
    if (tool.handleType == MVHandleTypeSelect) {
        MVAnnotBaseView *under = pageView->annotViewAtPoint(at);
        // Text counts when no annotation view lies over it. Otherwise the graphic selection
        // handles the move, except while a text box is being edited.
        if (!under && textToSelectAt(c, pageView, at))
            MVCursors::setCursorWithName(MVPDF_CURSPR_SYSTEM_IBeamCursor);
        else if (c->graphicSeletion() && !(c->textBoxCtrl() && c->textBoxCtrl()->isEditing()))
            c->graphicSeletion()->mouseMovePageView(e, pageView);
        // Run on each move with the select tool, so a redaction changes its look as the pointer
        // comes onto it or leaves it.
        updateRedactOverlays(pageView, under);
    } else if (tool.handleType == MVHandleTypeCreate) {
        if (tool.kind == GXPDFPageAnnotKindStamp) {
            if (MVPageViewAnnotStamp *stamp = c->annotStamp())
                stamp->mouseMovedPageView(e, pageView);
        } else if (tool.kind == GXPDFPageAnnotKindRedaction) {
            // A redaction can be started over text or as an area, and the cursor tells which: the
            // I-beam over text, the crosshair elsewhere and over an existing annotation.
            const bool overText = !pageView->annotViewAtPoint(at) && c->textSelector()
                                  && c->textSelector()->textExistAtPointPageView(at, pageView);
            MVCursors::setCursorWithName(overText ? MVPDF_CURSPR_SYSTEM_IBeamCursor : MVPDF_CURSPR_SYSTEM_CROSSHAIR);
        } else if (c->graphicDraw()) {
            c->graphicDraw()->mouseMovePageView(e, pageView);
        }
    }
}

void MVAnnotationModeEventHandler::pageViewMouseMovedForAnnotationMode_HideAnnotPageIndexEvent(Controller *c,
                                                                                              Pages *p, qint64 i,
                                                                                              QMouseEvent *e)
{
    MVPageView *pageView = restingPageViewAt(c, p, i);
    // With annotations hidden just the select tool reacts here, to show that text can be selected.
    // Annotation views are still asked for, so text beneath one does not get the I-beam.
    if (!pageView || !e || toolStatus().handleType != MVHandleTypeSelect)
        return;
    const QPointF at = pointIn(pageView, e);
    if (!pageView->annotViewAtPoint(at) && textToSelectAt(c, pageView, at))
        MVCursors::setCursorWithName(MVPDF_CURSPR_SYSTEM_IBeamCursor);
}

void MVAnnotationModeEventHandler::pageViewMouseMovedForAnnotationModePageIndexEvent(Controller *c, Pages *p,
                                                                                     qint64 i, QMouseEvent *e)
{
    // Both handlers must have the same signature, because one of them is run with these arguments.
    // The other events below are passed on in the same way.
    byAnnotationsShown(&Handler::pageViewMouseMovedForAnnotationMode_ShowAnnotPageIndexEvent,
                       &Handler::pageViewMouseMovedForAnnotationMode_HideAnnotPageIndexEvent, c, p, i, e);
}

// Puts the redaction under the pointer into its overlay look and takes the others out of it; a
// null view takes all of the page's redactions out. Going straight from one redaction to another
// changes both in one pass.
void MVAnnotationModeEventHandler::updateRedactOverlays(MVPageView *pageView, MVAnnotBaseView *under)
{
    GXPDFPageAnnotList changed;
    for (MVAnnotBaseView *view : pageView->annotViews()) {
        if (kindOf(view) != GXPDFPageAnnotKindRedaction)
            continue;
        const bool overlay = view == under;
        // Redactions already in the right state are skipped, so a move within one of them leaves
        // the list empty and causes no appearance update.
        if (view->pdfPageAnnot()->isOverlayAppearance() == overlay)
            continue;
        view->pdfPageAnnot()->setIsOverlayAppearance(overlay);
        changed.append(view->pdfPageAnnot());
    }
    if (changed.isEmpty())
        return;
    // The changed annotations go to the page's list in one call, after the loop has set their
    // flags.
    if (auto list = GXPDFPageAnnots::pdfObject(pageView->pdfPage()))
        list->updateAnnotsAppearance(changed);
}

// ---- entering and leaving ----

void MVAnnotationModeEventHandler::pageViewMouseEnteredForAnnotationMode_ShowAnnotPageIndexEvent(Controller *c,
                                                                                                Pages *p, qint64 i,
                                                                                                QMouseEvent *e)
{
    MVPageView *pageView = restingPageViewAt(c, p, i);
    if (!pageView)
        return;
    const ToolStatus tool = toolStatus();
    if (tool.handleType == MVHandleTypeCreate) {
        // A create tool starts on a clean page: the directing area drawing is cleared before the
        // stamp tool is told that the pointer came in.
        c->clearDirectingAreaDrawing(pageView);
        if (tool.kind == GXPDFPageAnnotKindStamp && c->annotStamp())
            c->annotStamp()->mouseEnteredPageView(e, pageView);
    }
    // The cursor for the tool as such; the next move refines it by what lies under the pointer.
    MVCursors::setCursorWithName(cursorForTool(tool.handleType, tool.kind));
}

void MVAnnotationModeEventHandler::pageViewMouseEnteredForAnnotationModePageIndexEvent(Controller *c, Pages *p,
                                                                                       qint64 i, QMouseEvent *e)
{
    byAnnotationsShown(&Handler::pageViewMouseEnteredForAnnotationMode_ShowAnnotPageIndexEvent,
                       &Handler::pageViewMouseEnteredForAnnotationMode_HideAnnotPageIndexEvent, c, p, i, e);
}

void MVAnnotationModeEventHandler::pageViewMouseExitedForAnnotationMode_ShowAnnotPageIndexEvent(Controller *c,
                                                                                               Pages *p, qint64 i,
                                                                                               QMouseEvent *e)
{
    MVPageView *pageView = restingPageViewAt(c, p, i);
    if (!pageView)
        return;
    const ToolStatus tool = toolStatus();
    // Undoes what entering and moving set up: the stamp tool is told that the pointer left, and
    // with the select tool no redaction keeps its overlay look.
    if (tool.handleType == MVHandleTypeCreate && tool.kind == GXPDFPageAnnotKindStamp && c->annotStamp())
        c->annotStamp()->mouseExitedPageView(e, pageView);
    else if (tool.handleType == MVHandleTypeSelect)
        updateRedactOverlays(pageView, nullptr);
    MVCursors::setCursorWithName(MVPDF_CURSOR_SYSTEM_ARROW);
}

void MVAnnotationModeEventHandler::pageViewMouseExitedForAnnotationModePageIndexEvent(Controller *c, Pages *p,
                                                                                      qint64 i, QMouseEvent *e)
{
    byAnnotationsShown(&Handler::pageViewMouseExitedForAnnotationMode_ShowAnnotPageIndexEvent,
                       &Handler::pageViewMouseExitedForAnnotationMode_HideAnnotPageIndexEvent, c, p, i, e);
}

// ---- keys ----

void MVAnnotationModeEventHandler::pageViewKeyDownForAnnotationMode_ShowAnnotPageIndexEvent(Controller *c, Pages *p,
                                                                                           qint64 i, QKeyEvent *e)
{
    // Pointer events use restingPageViewAt, but keys look the page up plainly and test for a
    // gesture themselves, because an eraser press under way has to receive them.
    MVPageView *pageView = pageViewAt(p, i);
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
    // Backspace and forward delete do the same.
    if (key == 127 || key == 0xF728) {
        // Tested before the rights, so a delete key with nothing selected brings up no message
        // about missing rights.
        if (pageView->selectedAnnotViews().isEmpty())
            return;
        if (!MVAnnotPermission::canChangeAnnots()) {
            tellMissingRights(c);
            return;
        }
        c->deleteForAnnot();
        return;
    }
    // From here on the key is Escape: it drops what the tool has under way, goes back to the
    // select tool, ends the text editors and clears the selection.
    if (key != 27)
        return;
    // Copied before the status changes below, so the branches work on the tool that is being left.
    const ToolStatus tool = toolStatus();
    if (tool.handleType == MVHandleTypeCreate && isPolygonKind(tool.kind)) {
        MVPageListView *list = p->pageListView();
        // The focus page may be another than the one holding the unfinished shape, so both are
        // looked up and both are redrawn.
        MVPageView *focus = list ? list->existingPageViewAtIndex(p->indexOfFocusPageView()) : nullptr;
        MVGraphicDrawing *draw = c->graphicDraw();
        // Only the shape under way goes: an added annotation selected there stays.
        if (draw && draw->currentGraphic() && list) {
            // The shape is searched for in the existing page views; the result is null when none
            // of them holds it.
            MVPageView *holder = MVGraphicDrawing::pageViewHolding(draw->currentGraphic(), list->existingPageViews());
            if (holder)
                draw->dropCurrentGraphic(holder);
            // Cleared even when no page view holds the shape, or the drawing tool would go on with
            // it at the next press.
            draw->setCurrentGraphic(nullptr);
            if (holder)
                holder->update();
        }
        if (focus)
            focus->update();
    } else if (tool.handleType == MVHandleTypeCreate && tool.kind == GXPDFPageAnnotKindStamp) {
        if (MVPageViewAnnotStamp *stamp = c->annotStamp()) {
            // Escape comes without a mouse event, so a move without buttons at the present cursor
            // position is made up for the stamp tool. It lives on the stack and serves just for
            // the next call.
            QMouseEvent left(QEvent::MouseMove, pageView->mapFromGlobal(QCursor::pos()), QCursor::pos(), Qt::NoButton,
                             Qt::NoButton, Qt::NoModifier);
            // The same call as when the pointer really leaves the page, made while the stamp data
            // is still set.
            stamp->mouseExitedPageView(&left, pageView);
            stamp->setStampData(nullptr);
        }
    }
    // Tool and object are set inside one status group, because they belong to the same change.
    center->beginStatusGroup();
    center->setHandleType(MVHandleTypeSelect);
    center->setHandleObject(MVHandleObjectNone);
    center->endStatusGroup();
    // Escape does not throw away typed text: ending the operation is what writes text and
    // rectangle back to the annotation. It is done before the selection is cleared below.
    if (MVAnnotWriterController *writer = c->annotWriterCtrl(); writer && writer->hasOperation())
        writer->endOperation();
    if (MVAnnotCalloutController *callout = c->annotCalloutCtrl(); callout && callout->hasOperation())
        callout->endOperation();
    c->removeAllPageViewSelectedAnnotViews();
    c->resetCommentToolView({});
    pageView->update();
}

void MVAnnotationModeEventHandler::pageViewKeyDownForAnnotationModePageIndexEvent(Controller *c, Pages *p, qint64 i,
                                                                                  QKeyEvent *e)
{
    byAnnotationsShown(&Handler::pageViewKeyDownForAnnotationMode_ShowAnnotPageIndexEvent,
                       &Handler::pageViewKeyDownForAnnotationMode_HideAnnotPageIndexEvent, c, p, i, e);
}

// ---- right clicks ----

void MVAnnotationModeEventHandler::pageViewRightMouseDownForAnnotationMode_ShowAnnotPageIndexEvent(Controller *c,
                                                                                                  Pages *p, qint64 i,
                                                                                                  QMouseEvent *e)
{
    MVPageView *pageView = restingPageViewAt(c, p, i);
    if (!pageView || !e)
        return;
    // The event itself is kept by the dispatcher (the controller's mouseEvent).
    const ToolStatus tool = toolStatus();
    // Link mode opens no menu from here and leaves the selection alone.
    if (tool.mainMode == MVMainModeLink)
        return;
    // Holding the shared pointer keeps the graphic alive while it is examined.
    const std::shared_ptr<MVGraphicObject> current = c->graphicDraw() ? c->graphicDraw()->currentGraphic() : nullptr;
    // While a shape is unfinished the selection is not touched. Polygon kinds offer their drawing
    // menu, other kinds no menu.
    if (current && !current->isComplete()) {
        if (tool.handleType == MVHandleTypeCreate && isPolygonKind(tool.kind)) {
            QMenu *menu = MVRightMenu::annotDrawMenu();
            // The menu comes from MVRightMenu and not from this controller, so it is pointed at
            // the controller before it opens.
            MVRightMenu::retargetMenu(menu, c);
            // popup returns at once, so the menu has to outlive this function.
            menu->popup(e->globalPosition().toPoint());
        }
        return;
    }
    // A right click replaces the selection on all pages by what lies under the pointer. On empty
    // paper nothing is selected afterwards, and popUpMenu chooses the text or the blank area menu.
    c->removeAllPageViewSelectedAnnotViews();
    if (MVAnnotBaseView *under = pageView->annotViewAtPoint(pointIn(pageView, e)))
        pageView->addSelectedAnnotView(under);
    // The page drawing leaves out a callout or typewriter that is selected alone, so its editor
    // has to be opened here for the selection to be seen.
    if (const QList<MVAnnotBaseView *> selected = pageView->selectedAnnotViews(); selected.size() == 1) {
        MVAnnotBaseView *only = selected.first();
        if (kindOf(only) == GXPDFPageAnnotKindCallout && c->annotCalloutCtrl())
            c->annotCalloutCtrl()->startEditOperatePageView(only->pdfPageAnnot(), pageView);
        else if (kindOf(only) == GXPDFPageAnnotKindTypewriter && c->annotWriterCtrl())
            c->annotWriterCtrl()->startEditOperatePageView(only->pdfPageAnnot(), pageView);
    }
    c->updateCommentListView();
    pageView->update();
    // Last, because the choice of menu and the state of its items depend on the selection made
    // above.
    popUpMenu(c, pageView, e, true);
}

void MVAnnotationModeEventHandler::pageViewRightMouseDownForAnnotationMode_HideAnnotPageIndexEvent(Controller *c,
                                                                                                  Pages *p, qint64 i,
                                                                                                  QMouseEvent *e)
{
    MVPageView *pageView = restingPageViewAt(c, p, i);
    if (!pageView || !e || toolStatus().mainMode == MVMainModeLink)
        return;
    // Passing false makes popUpMenu treat the page as having no selected annotation; the selection
    // itself is not changed.
    popUpMenu(c, pageView, e, false);
}

void MVAnnotationModeEventHandler::pageViewRightMouseDownForAnnotationModePageIndexEvent(Controller *c, Pages *p,
                                                                                         qint64 i, QMouseEvent *e)
{
    byAnnotationsShown(&Handler::pageViewRightMouseDownForAnnotationMode_ShowAnnotPageIndexEvent,
                       &Handler::pageViewRightMouseDownForAnnotationMode_HideAnnotPageIndexEvent, c, p, i, e);
}

// Chooses one of three menus: for selected annotations, else for selected text, else for the blank
// page. Each is pointed at the controller, then the items that do not apply are switched off.
void MVAnnotationModeEventHandler::popUpMenu(Controller *c, MVPageView *pageView, QMouseEvent *e,
                                             bool annotationsShown)
{
    auto document = c->document();
    auto security = document ? document->docSecurity() : nullptr;
    // Without a document or its security object each right counts as missing.
    const bool canCopy = security && security->canCopy();
    const bool canChange = security && security->canChangeDoc();
    // canChange already implies that security is not null, so it can be used here without another
    // test.
    const bool canNotes = canChange && security->canAddNotes() && MVAnnotPermission::canChangeAnnots();
    // Views may still be marked as selected while annotations are hidden; the empty list keeps
    // them from bringing up the annotation menu.
    const QList<MVAnnotBaseView *> selected = annotationsShown ? pageView->selectedAnnotViews()
                                                               : QList<MVAnnotBaseView *>();
    QMenu *menu = nullptr;
    if (selected.isEmpty()) {
        MVTextSelector *selector = c->textSelector();
        if (selector && !selector->selectedString().isEmpty()) {
            menu = MVRightMenu::textAreaMenu();
            MVRightMenu::retargetMenu(menu, c);
            enableWhen(menu, "copy:", canCopy);
            // Marking text adds an annotation, so it needs the annotations shown and the right to
            // add notes as well as to change the document.
            for (const char *action : {"hightlightText:", "strikethroughText:", "underlineText:"})
                enableWhen(menu, action, annotationsShown && canNotes);
            // A bookmark is no annotation, so it can be added while annotations are hidden.
            enableWhen(menu, "addBookmark:", canChange);
            enableWhen(menu, "createLink:", annotationsShown && canChange && MVAnnotPermission::canChangeAnnots());
        } else {
            menu = MVRightMenu::blankAreaMenu();
            MVRightMenu::retargetMenu(menu, c);
            enableWhen(menu, "addStickyNote:", annotationsShown && MVAnnotPermission::canChangeAnnots());
            const long number = c->currentPageNumber();
            const long count = document ? document->pageCount() : 0;
            // Page numbers count from 1: in a document of 5 pages, page 1 switches off the
            // previous item and page 5 the next item.
            enableWhen(menu, "previousPage:", number != 1);
            enableWhen(menu, "nextPage:", number != count);
            enableWhen(menu, "print:", security && security->canPrint());
            MVRightMenu::updatePagesBlankAreaMenu(c);
        }
    } else {
        menu = MVRightMenu::annotMenu();
        MVRightMenu::retargetMenu(menu, c);
        // Run before the tests below, which can switch items off but not on again.
        MVRightMenu::updateAnnotMenu(c);
        bool textLike = false;
        // One free text, callout or typewriter among the selected is enough to switch off the
        // pop-up items for the whole selection.
        for (MVAnnotBaseView *view : selected) {
            const quint32 kind = kindOf(view);
            textLike = textLike || kind == GXPDFPageAnnotKindFreeText || kind == GXPDFPageAnnotKindCallout ||
                       kind == GXPDFPageAnnotKindTypewriter;
        }
        // Here one redaction among the selected is enough to let the item stay on.
        bool marked = false;
        for (MVAnnotBaseView *view : selected)
            marked = marked || kindOf(view) == GXPDFPageAnnotKindRedaction;
        const qint64 flag = MVStatusCenter::share()->statusFlag();
        // Both flag bits must be set: a flag of 0x22 passes, 0x2 or 0x20 alone does not.
        enableWhen(menu, "applyRedactions:", marked && (flag & 0x2) && (flag & 0x20));
        for (const char *action : {"openPopUp:", "openAllPopUps:", "minimizePopUps:"})
            enableWhen(menu, action, !textLike);
        // Defaults can be taken from a single annotation, so two or more selected switch the item
        // off.
        enableWhen(menu, "makePropertiesDefault:", selected.size() < 2);
    }
    menu->popup(e->globalPosition().toPoint());
}

// ---- drawing over the page image ----

void MVAnnotationModeEventHandler::pageViewDidDrawRectForAnnotationMode_ShowAnnotPageIndexRect(Controller *c,
                                                                                              Pages *p, qint64 i,
                                                                                              const QRectF &r)
{
    MVPageView *pageView = pageViewAt(p, i);
    // There is a painter to draw with only while the page view is being painted; at other times
    // nothing is done.
    QPainter *painter = pageView ? pageView->currentPainter() : nullptr;
    if (!painter)
        return;
    const ToolStatus tool = toolStatus();
    const bool linkMode = tool.mainMode == MVMainModeLink;
    // The graphics may change pen, brush or transform; restore below gives the page view its
    // painter back as it was.
    painter->save();
    // In link mode each link is outlined, selected or not; the loop after this adds the handles to
    // the selected ones.
    if (linkMode)
        for (MVAnnotBaseView *view : pageView->annotViews())
            if (kindOf(view) == GXPDFPageAnnotKindLink && view->graphicObject())
                view->graphicObject()->drawFocus(*painter);
    const QList<MVAnnotBaseView *> selected = pageView->selectedAnnotViews();
    for (MVAnnotBaseView *view : selected) {
        const quint32 kind = kindOf(view);
        // A callout or typewriter alone selected: its editor shows it.
        if ((kind == GXPDFPageAnnotKindTypewriter || kind == GXPDFPageAnnotKindCallout) && selected.size() == 1)
            break;
        // A plain pointer is enough, as the view stays and keeps its graphic while it is drawn.
        MVGraphicObject *graphic = view->graphicObject().get();
        if (!graphic)
            continue;
        // Links are marked in link mode and other annotations outside it, so a selection left over
        // from the other mode is not shown.
        if (linkMode) {
            if (kind == GXPDFPageAnnotKindLink) {
                graphic->drawFocus(*painter);
                graphic->drawHandles(*painter);
            }
        } else if (kind != GXPDFPageAnnotKindLink) {
            // A finished graphic gets its focus marks, unless the view is in edit mode. An
            // unfinished one has its contents drawn here, so that the shape can be seen while it
            // is being made.
            if (graphic->isComplete() && !view->isEditMode())
                graphic->drawFocus(*painter);
            if (!graphic->isComplete())
                graphic->drawContents(*painter);
        }
    }
    if (!linkMode && tool.handleType == MVHandleTypeEraser && c->graphicEraser())
        c->graphicEraser()->drawContents(*painter);
    // The redaction tool has one graphic and no page of its own in this test, so it is drawn on
    // the focus page alone; otherwise it would appear on each visible page.
    if (MVAnnotRedactController *redact = c->annotRedactCtrl();
        redact && redact->graphicObject() && i == p->indexOfFocusPageView())
        redact->graphicObject()->drawContents(*painter);
    painter->restore();
    // The text selection is drawn in both states, so it is left to the other handler. It comes
    // last and lies over the annotation marks.
    pageViewDidDrawRectForAnnotationMode_HideAnnotPageIndexRect(c, p, i, r);
}

void MVAnnotationModeEventHandler::pageViewDidDrawRectForAnnotationMode_HideAnnotPageIndexRect(Controller *c,
                                                                                              Pages *p, qint64 i,
                                                                                              const QRectF &)
{
    MVPageView *pageView = pageViewAt(p, i);
    QPainter *painter = pageView ? pageView->currentPainter() : nullptr;
    MVTextSelector *selector = c->textSelector();
    // The selector's graphic is drawn on the focus page alone, and nothing is drawn before there
    // is one.
    if (!painter || i != p->indexOfFocusPageView() || !selector || !selector->graphicObject())
        return;
    // Saves for itself, because this handler also runs on its own when annotations are hidden.
    painter->save();
    selector->graphicObject()->drawContents(*painter);
    painter->restore();
}

void MVAnnotationModeEventHandler::pageViewDidDrawRectForAnnotationModePageIndexRect(Controller *c, Pages *p,
                                                                                     qint64 i, const QRectF &r)
{
    byAnnotationsShown(&Handler::pageViewDidDrawRectForAnnotationMode_ShowAnnotPageIndexRect,
                       &Handler::pageViewDidDrawRectForAnnotationMode_HideAnnotPageIndexRect, c, p, i, r);
}
