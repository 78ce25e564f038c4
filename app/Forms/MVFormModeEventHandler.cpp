/*
 * Turns mouse and key events on a page into form design actions, chosen by the status center's
 * handle type: selecting with a rubber band, placing a new field, or numbering fields for the tab
 * order. One selecting view serves both as the band and as the outline of the field about to be
 * placed, and mouse up removes it. Mouse down records the press point that dragging and tab
 * ordering read later, so a press has to come first. Creating or band-selecting fields also
 * refreshes the tool box's forms panel.
 */
#include "MVFormModeEventHandler.h"

#include "MVFieldBaseView.h"
#include "MVFieldDefalutData.h"
#include "MVFormItemController.h"

#include "DocumentView/MVCursors.h"
#include "DocumentView/MVDocumentViewController.h"
#include "DocumentView/MVSelectingView.h"
#include "DocumentView/PageList/MVPageView.h"
#include "DocumentView/PageList/MVPageViewController.h"
#include "DocumentView/RightMenu/MVRightMenu.h"
#include "Shell/MainMenu/MVMainMenuProtocol.h"
#include "DocumentView/ToolBox/MVToolBox.h"
#include "FieldProperties/Window/MVFormsPropertiesWindowController.h"
#include "Shell/Documents/MVDocument.h"
#include "Shell/MVMessageBox.h"
#include "Shell/MVStatus.h"
#include "Shell/MVStatusCenter.h"
#include "Shell/MVStatusCodes.h"
#include "form/GXPDFFieldGroup.h"
#include "form/GXPDFPageField.h"
#include "form/GXPDFPageFields.h"
#include "localization/MVLocalization.h"
#include "log/GXPDFHeapLog.h"
#include "page/GXPDFPage.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

#include <cmath>

namespace {

constexpr long kFormDesignLogModule = 6;
// The platform's forward-delete function key.
constexpr char16_t kFormForwardDelete = 0xF728;

// Goes through the global position, so the result is in the page view's coordinates whichever
// widget received the event.
QPointF formPointIn(MVPageView *pageView, QMouseEvent *event) { return pageView->mapFromGlobal(event->globalPosition()); }

// A null controller gives a null page view, so the handlers need only one test for both.
MVPageView *formPageViewOf(MVPageViewController *pages, qint64 index) { return pages ? pages->pageViewAtIndex(index) : nullptr; }

// Accepts the corners in either order: a press at (50, 80) dragged to (20, 100) gives origin (20,
// 80) and size 30 x 20.
QRectF formBandRect(const QPointF &a, const QPointF &b)
{
    return QRectF(QPointF(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                  QSizeF(std::abs(a.x() - b.x()), std::abs(a.y() - b.y())));
}

QVariant formDesignLogParam(const GXPDFPageFieldList &fields)
{
    QVariantList out;
    // A null field becomes an empty string, which keeps the log entries in step with the list.
    for (const auto &f : fields)
        out.append(f ? f->description() : QString());
    return out;
}

// Falls back to 1.0 without a document or with a scale that is not positive, because callers
// multiply sizes by the result and would otherwise get an empty or flipped rectangle.
double formZoomOf(MVDocumentViewController *controller)
{
    const auto document = controller ? controller->document() : nullptr;
    const double scale = document ? document->scale() : 1.0;
    return scale > 0 ? scale : 1.0;
}

// The first character of a key, with Qt's delete keys as the platform's characters.
char16_t formKeyCharacter(QKeyEvent *event)
{
    // Both delete keys are settled before the event's text is read, because the key handler
    // compares with these two codes and not with the text Qt attaches to the keys.
    if (event->key() == Qt::Key_Backspace)
        return 127;
    if (event->key() == Qt::Key_Delete)
        return kFormForwardDelete;
    // Keys without text, such as a lone modifier, give 0, which matches neither delete code.
    const QString text = event->text();
    return text.isEmpty() ? 0 : text.front().unicode();
}

// Works in two passes whose order matters: the first enables whatever the controller answers, the
// second narrows that by the given checks. Run the other way round, the first pass would overwrite
// the checks.
void formEnableMenuItems(QMenu *menu, MVDocumentViewController *controller,
                 std::initializer_list<std::pair<const char *, bool>> checks)
{
    // Items whose command this controller does not answer stay off.
    for (QAction *item : menu->actions()) {
        // Entries without an action name, such as separators, keep their present state.
        const QByteArray action = MVMenuItemAction(item);
        if (!action.isEmpty())
            item->setEnabled(controller->respondsToAction(action));
    }
    for (const auto &[action, enable] : checks)
        if (controller->respondsToAction(action))
            MVRightMenu::resetMenuEnableActionEnable(menu, action, enable);
}

} // namespace

MVFormModeEventHandler::MVFormModeEventHandler() = default;

MVSelectingView *MVFormModeEventHandler::selectingView() const { return m_selectingView.data(); }

// The selecting view is a child of the page view, so without this it could stay on the page after
// the handler is gone.
MVFormModeEventHandler::~MVFormModeEventHandler() { removeSelectingViewFromSuperView(); }

void MVFormModeEventHandler::removeSelectingViewFromSuperView()
{
    // With no selecting view the cursor is left alone too; a caller that needs the arrow
    // regardless must set it itself.
    if (!m_selectingView)
        return;
    MVCursors::setCursorWithName(MVPDF_CURSOR_SYSTEM_ARROW);
    delete m_selectingView.data();
    m_selectingView = nullptr;
    m_bandRect = QRectF();
}

void MVFormModeEventHandler::pageViewMouseDownPageIndexEvent(MVDocumentViewController *, MVPageViewController *pages,
                                                             qint64 index, QMouseEvent *event)
{
    MVPageView *pageView = formPageViewOf(pages, index);
    if (!pageView || !event)
        return;
    MVStatusCenter *center = MVStatusCenter::share();
    // Stored before the switch, so that tab ordering, which returns at once here, still finds the
    // press point on mouse up.
    m_mouseDownPoint = formPointIn(pageView, event);
    switch (center->handleType()) {
    case MVHandleTypeTabOrder:
        // The tab-order tool numbers fields with its clicks and keeps the selection.
        return;
    case MVHandleTypeSelect:
        pageView->removeAllSelectedFieldViews();
        // The band belongs to form design; the other modes' presses only clear.
        if (center->mainMode() != MVMainModeForm)
            return;
        // Drops a leftover outline first; once the pointer is overwritten, this handler could no
        // longer remove it.
        removeSelectingViewFromSuperView();
        // Starts with no size at the press point, so a click without a drag reaches endRubberBand
        // with an empty band.
        m_bandRect = QRectF(m_mouseDownPoint, QSizeF(0, 0));
        m_selectingView = new MVSelectingView(m_bandRect.toRect(), pageView);
        m_selectingView->show();
        return;
    default:
        pageView->removeAllSelectedFieldViews();
        return;
    }
}

void MVFormModeEventHandler::pageViewMouseDraggedPageIndexEvent(MVDocumentViewController *,
                                                                MVPageViewController *pages, qint64 index,
                                                                QMouseEvent *event)
{
    MVPageView *pageView = formPageViewOf(pages, index);
    // Without a band, for instance after a press outside form design's main mode, a drag does
    // nothing.
    if (!pageView || !event || MVStatusCenter::share()->handleType() != MVHandleTypeSelect || !m_selectingView)
        return;
    m_bandRect = formBandRect(m_mouseDownPoint, formPointIn(pageView, event));
    // The widget takes the enclosing whole pixels, while m_bandRect keeps the exact values for the
    // selection: a span from 10.4 to 20.2 is shown from 10 to 21.
    m_selectingView->setGeometry(m_bandRect.toAlignedRect());
}

void MVFormModeEventHandler::pageViewMouseMovedPageIndexEvent(MVDocumentViewController *controller,
                                                              MVPageViewController *pages, qint64 index,
                                                              QMouseEvent *event)
{
    MVPageView *pageView = formPageViewOf(pages, index);
    MVStatusCenter *center = MVStatusCenter::share();
    if (!pageView || !event || center->handleType() != MVHandleTypeCreate)
        return;
    MVFieldDefalutData *defaults = MVFieldDefalutData::share();
    // The kind has to be switched before formItemSize is read below, so that the outline is sized
    // for the tool in hand.
    defaults->switchFieldKind(MVStatus::fieldKind(center->handleObject()));
    const QPointF point = formPointIn(pageView, event);
    // On the same page the existing outline is only moved; on the first move, or over another
    // page, a new one is built with the right parent.
    if (m_selectingView && m_selectingView->parentWidget() == pageView) {
        m_selectingView->move(point.toPoint());
        return;
    }
    removeSelectingViewFromSuperView();
    const double scale = formZoomOf(controller);
    // The default size is unscaled: 100 x 20 at a zoom of 1.5 gives an outline of 150 x 30.
    const QSizeF size = defaults->formItemSize() * scale;
    m_selectingView = new MVSelectingView(QRectF(point, size).toRect(), pageView);
    m_selectingView->show();
    // Must follow the removal above, which sets the arrow cursor when it deletes an outline.
    MVCursors::setCursorWithName(MVPDF_CURSOR_IMAGE_MARQUEE);
}

void MVFormModeEventHandler::pageViewMouseEnteredPageIndexEvent(MVDocumentViewController *, MVPageViewController *,
                                                                qint64, QMouseEvent *)
{
    if (MVStatusCenter::share()->handleType() == MVHandleTypeCreate)
        MVCursors::setCursorWithName(MVPDF_CURSOR_IMAGE_MARQUEE);
}

void MVFormModeEventHandler::pageViewMouseExitedPageIndexEvent(MVDocumentViewController *, MVPageViewController *,
                                                               qint64, QMouseEvent *)
{
    // Only the creation outline goes when the pointer leaves; a rubber band being dragged
    // survives.
    if (MVStatusCenter::share()->handleType() != MVHandleTypeCreate)
        return;
    removeSelectingViewFromSuperView();
    // Set here as well, because the removal skips the cursor when there was no outline.
    MVCursors::setCursorWithName(MVPDF_CURSOR_SYSTEM_ARROW);
}

void MVFormModeEventHandler::pageViewMouseUpPageIndexEvent(MVDocumentViewController *controller,
                                                           MVPageViewController *pages, qint64 index,
                                                           QMouseEvent *event)
{
    MVPageView *pageView = formPageViewOf(pages, index);
    if (!pageView || !event || !controller)
        return;
    // The handle type is read once, so createField switching the tool to selection does not also
    // run the rubber band branch.
    switch (MVStatusCenter::share()->handleType()) {
    case MVHandleTypeCreate: createField(controller, pageView, index, formPointIn(pageView, event)); break;
    case MVHandleTypeSelect: endRubberBand(controller, pageView); break;
    case MVHandleTypeTabOrder: clickForTabOrder(pageView); break;
    default: break;
    }
    // Comes last because endRubberBand still needs the selecting view and m_bandRect, and the
    // removal clears both.
    removeSelectingViewFromSuperView();
}

// Makes a field of the current tool's kind with its top left corner at the point, then selects it.
// If the page, list, document, kind or name is lacking, no field is made, but the tool still
// returns to selection.
void MVFormModeEventHandler::createField(MVDocumentViewController *controller, MVPageView *pageView, qint64,
                                         const QPointF &point)
{
    MVStatusCenter *center = MVStatusCenter::share();
    const qint64 kind = MVStatus::fieldKind(center->handleObject());
    const auto document = controller->document();
    const auto &page = pageView->pdfPage();
    auto list = page ? GXPDFPageFields::pdfObject(page) : nullptr;
    std::shared_ptr<GXPDFPageField> field;
    MVFieldBaseView *view = nullptr;
    if (list && document && kind > 0) {
        // The page view is registered before the field is made, and only once, so it is already a
        // delegate when the list changes.
        if (!list->delegateHasExist(pageView))
            list->addDelegate(pageView);
        GXPDFFieldGroup *group = GXPDFFieldGroup::pdfObject(document.get());
        const QString name = group ? group->newFieldName(quint32(kind)) : QString();
        field = name.isEmpty() ? nullptr : list->newPageFieldName(quint32(kind), name);
        view = pageView->fieldView(field);
    }
    if (field) {
        // Dressed while recording is off: undo takes the new field away in one step.
        field->closeUndoRedo();
        MVFieldDefalutData::share()->assembleField(field);
        const double scale = formZoomOf(controller);
        QRectF r = field->rect();
        // Keeps only the size assembleField left and takes the origin from the click: 100 x 20 at
        // zoom 2, clicked at (30, 40), becomes 200 x 40 at (30, 40).
        r = QRectF(point, QSizeF(r.width() * scale, r.height() * scale));
        field->setRect(r);
        if (view)
            view->initWithPageField(field);
        // Recording must be back on before the list is told of the change, or later edits of the
        // field would go unrecorded.
        field->openUndoRedo();
        list->modifyPageFields({field});
        // Looked up again, so that a view which exists only after the modify call is found too.
        view = pageView->fieldView(field);
    }
    if (view) {
        view->setNeedHighlightView(controller->needHighLightFormFields());
        view->setFocus(Qt::OtherFocusReason);
    }
    // Runs whether or not a field was made, so one click uses up the creation tool.
    center->beginStatusGroup();
    center->setHandleType(MVHandleTypeSelect);
    center->setHandleObject(MVHandleObjectNone);
    center->endStatusGroup();
    if (!view)
        return;
    pageView->removeAllSelectedFieldViews();
    pageView->addSelectedFieldView(view);
    if (MVToolBox *box = controller->toolBox()) {
        if (MVFormItemController *panel = box->formItemController())
            panel->reloadWithForms(pageView->selectedField());
        box->switchViewAtIndex(2);
    }
    // The properties window is only brought up to date when it is already showing; creating a
    // field does not open it.
    if (auto *w = MVFormsPropertiesWindowController::existingShare(); w && w->isVisible())
        w->showFormsPropertiesWindowPageView(field, pageView);
}

void MVFormModeEventHandler::endRubberBand(MVDocumentViewController *controller, MVPageView *pageView)
{
    // Without a selecting view an empty rectangle is passed, so a stale band cannot select
    // anything.
    pageView->selectFieldViewAtRect(m_selectingView ? m_bandRect : QRectF());
    const auto selected = pageView->selectedField();
    if (MVToolBox *box = controller->toolBox()) {
        // With nothing selected the panel is emptied, and the tool box is then restored instead of
        // switched.
        if (MVFormItemController *panel = box->formItemController())
            panel->reloadWithForms(selected);
        if (selected)
            box->switchViewAtIndex(2);
        else
            box->restoreView();
    }
    if (selected)
        GXPDFHeapLog::info(kFormDesignLogModule, QStringLiteral("Edit Form"), formDesignLogParam(*selected));
}

// Gives the clicked field the next number, m_fieldViewTab, and hands its former number to the
// field that held it, so the numbers stay unique. With fields 1, 2, 3 and next number 1, clicking
// field 3 makes it 1 and the old 1 becomes 3; the next click assigns 2.
void MVFormModeEventHandler::clickForTabOrder(MVPageView *pageView)
{
    const QList<MVFieldBaseView *> views = pageView->fieldViews();
    const qint64 count = views.size();
    // Tests the press point, so releasing the button elsewhere still numbers the field that was
    // pressed.
    MVFieldBaseView *hit = pageView->fieldViewAtPoint(m_mouseDownPoint);
    if (hit && m_fieldViewTab <= count) {
        // Saved before any renumbering, since the field losing the number takes this one over.
        const QString former = hit->tabNumber();
        for (MVFieldBaseView *v : views)
            if (v->tabNumber().toLongLong() == m_fieldViewTab) {
                v->setTabNumberStringOnEditMode(former);
                v->setNeedsDisplay();
                break;
            }
        hit->setTabNumberStringOnEditMode(QString::number(m_fieldViewTab));
        hit->setNeedsDisplay();
        ++m_fieldViewTab;
    }
    // Asks only when every number has been given out, and not while the question is already open:
    // the modal loop still handles events, so this method can be entered again.
    if (m_fieldViewTab <= count || m_tabOrderAlert)
        return;
    auto box = MVMessageBox::messageBoxMessageFirstButtonSecondButtonThirdButton(
        QString(),
        getLocalizedString(
            QStringLiteral("You have completed setting the order for all fields, end the ordering process or not?")),
        getLocalizedString(QStringLiteral("NO")), getLocalizedString(QStringLiteral("YES")), QString());
    m_tabOrderAlert = box.get();
    const int answer = box->runModal();
    // Cleared before the box is destroyed, so the pointer never outlives it.
    m_tabOrderAlert = nullptr;
    box.reset();
    // This answer ends the ordering tool; any other starts again from 1 and leaves the numbers
    // already assigned in place.
    if (answer == 1001)
        MVStatusCenter::share()->setHandleType(MVHandleTypeSelect);
    else
        m_fieldViewTab = 1;
}

void MVFormModeEventHandler::pageViewRightMouseDownPageIndexEvent(MVDocumentViewController *controller,
                                                                  MVPageViewController *pages, qint64 index,
                                                                  QMouseEvent *event)
{
    MVPageView *pageView = formPageViewOf(pages, index);
    if (!pageView || !event || !controller)
        return;
    const QPointF point = formPointIn(pageView, event);
    // A right click on a field that is already selected keeps the whole selection for the menu; on
    // another field it selects that one alone, and on empty page area it clears the selection.
    if (MVFieldBaseView *under = pageView->fieldViewAtPoint(point)) {
        if (!pageView->selectedFieldViews().contains(under)) {
            pageView->removeAllSelectedFieldViews();
            pageView->addSelectedFieldView(under);
        }
    } else {
        pageView->removeAllSelectedFieldViews();
    }
    const bool selected = !pageView->selectedFieldViews().isEmpty();
    QMenu *menu = selected ? MVRightMenu::fieldSelectedMenu() : MVRightMenu::fieldUnselectedMenu();
    if (!menu)
        return;
    // Retargeted before the items are examined, because the tab order check below accepts only
    // items aimed at this controller.
    MVRightMenu::reassignMenuTargetTarget(menu, controller);
    // The edit commands follow their validators in both menus: with fields
    // selected they answer once the field clipboard is there.
    formEnableMenuItems(menu, controller,
                        {{"cut:", controller->isCutEnable()},
                         {"copy:", controller->isCopyEnabled()},
                         {"paste:", controller->isPasteEnable()},
                         {"delete:", controller->isDeleteEnabled()},
                         {"selectAll:", controller->isSelectAllEnabled()}});
    const bool tabOrder = MVStatusCenter::share()->handleType() == MVHandleTypeTabOrder;
    for (QAction *item : menu->actions())
        if (MVMenuItemAction(item) == "setTabOrder:" && MVRightMenu::itemTarget(item) == controller) {
            item->setCheckable(true);
            item->setChecked(tabOrder);
        }
    // popup returns at once, so the menu has to outlive this call.
    menu->popup(event->globalPosition().toPoint());
}

void MVFormModeEventHandler::pageViewKeyDownPageIndexEvent(MVDocumentViewController *controller,
                                                           MVPageViewController *pages, qint64 index,
                                                           QKeyEvent *event)
{
    MVPageView *pageView = formPageViewOf(pages, index);
    if (!pageView || !event)
        return;
    const char16_t c = formKeyCharacter(event);
    if ((c == 127 || c == kFormForwardDelete) && !pageView->selectedFieldViews().isEmpty()) {
        // Taken as a separate list before the removal, which may change the page view's selection.
        const GXPDFPageFieldList fields = pageView->selectedField().value_or(GXPDFPageFieldList());
        const auto &page = pageView->pdfPage();
        if (auto list = page ? GXPDFPageFields::pdfObject(page) : nullptr) {
            list->removePageFields(fields);
            list->modifyPageFields({});
        }
        if (controller)
            controller->setFormToolBarButtonStatus();
        MVCursors::setCursorWithName(MVPDF_CURSOR_SYSTEM_ARROW);
    }
    // Reached for every key, not just the delete keys, so the page view also has the focus after a
    // deleted field's view held it.
    pageView->setFocus(Qt::OtherFocusReason);
}
