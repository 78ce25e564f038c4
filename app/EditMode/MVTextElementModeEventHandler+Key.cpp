// Edit mode's keys and context menu.

#include "MVTextElementModeEventHandler.h"

#include "MVParagraphsManager.h"

#include "DocumentView/MVDocumentViewController.h"
#include "DocumentView/PageList/MVPageView.h"
#include "DocumentView/PageList/MVPageViewController.h"
#include "DocumentView/RightMenu/MVRightMenu.h"

#include <QKeyEvent>
#include <QMenu>

// Decides whether a key press types text. Shift is left out of the modifier test, so Shift+A gives
// "A" and passes, while Ctrl+A is refused. Return and Tab deliver control characters and fail the
// per-character test; one unprintable character refuses the whole text.
bool MVTextElementModeEventHandler::isTypedKey(QKeyEvent *event)
{
    if (!event || event->text().isEmpty())
        return false;
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    for (const QChar ch : event->text())
        if (ch.category() == QChar::Other_Control || ch.category() == QChar::Other_Format || !ch.isPrint())
            return false;
    return true;
}

void MVTextElementModeEventHandler::pageViewKeyDownForTextElementModePageIndexEvent(Controller *c, Pages *p,
                                                                                   qint64 i, QKeyEvent *e)
{
    MVPageView *v = pageViewAt(p, i);
    MVParagraphsManager *m = v ? v->paragraphManager().get() : nullptr;
    // While a drag is tracked, keys are dropped, since moving the caret or deleting would change
    // the selection the drag is working on.
    if (!m || !e || v->isTracking())
        return;
    m_controller = c;
    const qint64 code = MVParagraphsManager::functionCombinationTypeForKeyDownEvent(e);
    if (code != MVEditKeyNone)
        // Held text goes in where it was typed before the caret moves.
        MVPageView::flushAllHeldText();
    // Guards only the cases that alter text. Caret moves, selecting and Escape still work in a
    // document that may not be changed.
    const bool canChange = c->canChangeDoc();
    bool selectionMoved = false;
    switch (code) {
    case MVEditKeyUp: m->editCursorMoveUp(); break;
    case MVEditKeyDown: m->editCursorMoveDown(); break;
    case MVEditKeyLeft: m->editCursorMoveLeft(); break;
    case MVEditKeyRight: m->editCursorMoveRight(); break;
    case MVEditKeyCommandUp: m->editCursorMoveParagraphHead(); break;
    case MVEditKeyCommandDown: m->editCursorMoveParagraphEnd(); break;
    case MVEditKeyCommandLeft: m->editCursorMoveLineHead(); break;
    case MVEditKeyCommandRight: m->editCursorMoveLineEnd(); break;
    case MVEditKeyShiftUp: m->editCursorMoveUpAndSelect(); selectionMoved = true; break;
    case MVEditKeyShiftDown: m->editCursorMoveDownAndSelect(); selectionMoved = true; break;
    case MVEditKeyShiftLeft: m->editCursorMoveLeftAndSelect(); selectionMoved = true; break;
    case MVEditKeyShiftRight: m->editCursorMoveRightAndSelect(); selectionMoved = true; break;
    case MVEditKeyShiftCommandUp: m->editCursorMoveParagraphHeadAndSelect(); selectionMoved = true; break;
    case MVEditKeyShiftCommandDown: m->editCursorMoveParagraphEndAndSelect(); selectionMoved = true; break;
    case MVEditKeyShiftCommandLeft: m->editCursorMoveLineHeadAndSelect(); selectionMoved = true; break;
    case MVEditKeyShiftCommandRight: m->editCursorMoveLineEndAndSelect(); selectionMoved = true; break;
    case MVEditKeyForwardDelete:
        if (canChange)
            m->removeBackward();
        break;
    case MVEditKeyDelete:
        if (canChange)
            m->removeForward();
        break;
    case MVEditKeyEscape:
        m->cancelAll();
        break;
    case MVEditKeyReturn:
        if (canChange)
            m->addBreaklineAtPoint(QPointF());
        break;
    case MVEditKeyTab:
    case MVEditKeySelectAll:
    case MVEditKeyUndo:
    case MVEditKeyCut:
        // Tab does nothing; Ctrl+A, Ctrl+Z and Ctrl+X belong to the menu.
        break;
    default:
        if (isTypedKey(e) && canChange) {
            // Input state is prepared before the insertion. kNotFound with length 0 names no range
            // of its own to replace.
            v->initTextInputData();
            v->insertTextReplacementRange(e->text(), MVPageView::TextRange{MVPageView::kNotFound, 0});
        }
        break;
    }
    // A changed selection may cover text in another style, so the displayed properties are read
    // again.
    if (selectionMoved)
        c->noticeRefreshTextProperty(m->font());
    v->update();
}

void MVTextElementModeEventHandler::pageViewRightMouseDownForTextElementModePageIndexEvent(Controller *c, Pages *p,
                                                                                          qint64 i, QMouseEvent *e)
{
    MVPageView *v = pageViewAt(p, i);
    MVParagraphsManager *m = v ? v->paragraphManager().get() : nullptr;
    // Cleared before the early returns, so a click that opens no menu does not leave the previous
    // one recorded.
    m_lastMenu = nullptr;
    if (!m || !e || v->isTracking())
        return;
    // Held text goes in before the selection is examined, because inserting it can change the
    // paragraph's rectangle that the click is tested against.
    MVPageView::flushAllHeldText();
    const QPointF point = e->position();
    const auto single = m->singleObject();
    if (m->contentEditMode() == MVContentEditModeMult && m->maxSelectedBounds().contains(point))
        return;
    // Tests the bare rectangle, without the 3-unit margin a left press allows. A right click just
    // outside the object gets the unselected menu.
    const bool inSingle = m->contentEditMode() == MVContentEditModeSingle && single
                          && m->rectForObject(single).contains(point);
    // After this return, inSingle means that text is being edited, which is the case the selected
    // menu below serves.
    if (inSingle && m->singleEditSubMode() == MVSingleEditSubModeObject)
        return;
    // Each entry of the selected menu needs the document's permission and the controller's current
    // state together: cut, paste and delete ask for change, copy and select all for copy.
    const bool change = c->canChangeDoc(), copy = c->canCopyDoc();
    QMenu *menu = nullptr;
    if (inSingle) {
        menu = MVRightMenu::elementSelectedMenu();
        MVRightMenu::retargetMenu(menu, c);
        MVRightMenu::resetMenuEnableActionEnable(menu, "cut:", change && c->isCutEnable());
        MVRightMenu::resetMenuEnableActionEnable(menu, "copy:", copy && c->isCopyEnabled());
        MVRightMenu::resetMenuEnableActionEnable(menu, "paste:", change && c->isPasteEnable());
        MVRightMenu::resetMenuEnableActionEnable(menu, "delete:", change && c->isDeleteEnabled());
        MVRightMenu::resetMenuEnableActionEnable(menu, "selectAll:", copy && c->isSelectAllEnabled());
    } else {
        menu = MVRightMenu::elementUnselectedMenu();
        MVRightMenu::retargetMenu(menu, c);
        MVRightMenu::resetMenuEnableActionEnable(menu, "clickAddText:", change);
        MVRightMenu::resetMenuEnableActionEnable(menu, "clickAddImage:", change);
    }
    m_lastMenu = menu;
    // popup returns at once instead of waiting for a choice, so m_lastMenu is set before it. The
    // point is relative to the page view and must be mapped, since popup expects global
    // coordinates.
    menu->popup(v->mapToGlobal(point.toPoint()));
}
