// Page events by tool mode: 0 view, 1 comment, 2 edit text and images,
// 3 form, 4 link. View mode follows links itself.

#include "MVDocumentViewController.h"
#include "PageTools/Redaction/MVRedactionViewController.h"

#include "action/GXPDFAction.h"
#include "log/GXPDFHeapLog.h"
#include "page/GXPDFPage.h"
#include "annotation/GXPDFPageAnnot.h"
#include "annotation/GXPDFPageAnnots.h"
#include "MVCursors.h"
#include "DocumentView/PageList/MVPageView.h"
#include "DocumentView/PageList/MVPageViewController.h"
#include "DocumentView/RightMenu/MVRightMenu.h"
#include "Shell/MVStatusCenter.h"
#include "document/GXPDFDocSecurity.h"
#include "Shell/Documents/MVDocument.h"
#include "Shell/MVStatusCodes.h"

#include <QMenu>

#include <QAction>
#include <QKeyEvent>

#include <optional>

namespace {

using Family = MVPageEventFamily;

// Starts from the global position, so the result does not depend on which widget received the
// event. It is compared with annotation rectangles without further conversion.
QPointF pointInPageView(MVPageView *pageView, QMouseEvent *event)
{
    return pageView->mapFromGlobal(event->globalPosition());
}

// The family that takes an event other than a press or a move in each mode:
// none in view mode and outside the tool modes.
std::optional<MVPageEventFamily> familyOfMode(qint64 mode)
{
    switch (mode) {
    case MVMainModeComment:
    case MVMainModeLink:
        return Family::Annotation;
    case MVMainModeEdit:
        return Family::TextElement;
    case MVMainModeForm:
        return Family::Form;
    default:
        return std::nullopt;
    }
}

} // namespace

// Each family has one slot, so a new handler replaces the former one and a null handler empties
// the slot. The enum value is used directly as the array index, and a new family needs room in the
// array.
void MVDocumentViewController::setPageEventHandler(MVPageEventFamily family,
                                                   std::shared_ptr<MVPageEventHandler> handler)
{
    m_pageEventHandlers[int(family)] = std::move(handler);
}

// The pointer does not keep the handler alive and may dangle once the slot is replaced. To call
// into a handler, go through handleToFamily(), which holds a reference.
MVPageEventHandler *MVDocumentViewController::pageEventHandler(MVPageEventFamily family) const
{
    return m_pageEventHandlers[int(family)].get();
}

// The result tells whether a handler was installed, not whether it made use of the event.
bool MVDocumentViewController::handleToFamily(MVPageEventFamily family,
                                              const std::function<void(MVPageEventHandler *)> &call) const
{
    // Held for the call: a handler may replace itself while it works.
    std::shared_ptr<MVPageEventHandler> handler = m_pageEventHandlers[int(family)];
    if (!handler)
        return false;
    call(handler.get());
    return true;
}

std::shared_ptr<GXPDFPageAnnot> MVDocumentViewController::detectLinkAnnotAtPositionPage(
    const QPointF &point, const std::shared_ptr<GXPDFPage> &page)
{
    if (!page)
        return nullptr;
    auto annots = GXPDFPageAnnots::pdfObject(page);
    if (!annots)
        return nullptr;
    // The first match in list order wins where links overlap. normalized() turns a negative width
    // or height round: a rectangle at x 100 with width -40 becomes one from 60 to 100.
    for (const auto &annot : annots->annots())
        if (annot && annot->kind() == GXPDFPageAnnotKindLink && annot->rect().normalized().contains(point))
            return annot;
    return nullptr;
}

std::shared_ptr<GXPDFPageAnnot> MVDocumentViewController::linkAtPoint(MVPageView *pageView, const QPointF &point)
{
    // A form field lying over a link hides it, so a press there reaches the field. The page view
    // must not be null; both callers check it first.
    if (pageView->fieldViewAtPoint(point))
        return nullptr;
    return detectLinkAnnotAtPositionPage(point, pageView->pdfPage());
}

void MVDocumentViewController::followLink(const std::shared_ptr<GXPDFPageAnnot> &link)
{
    // A link without an action still counts as followed: the cursor and the log line come
    // regardless, and the press goes to no handler. The open hand replaces the pointing hand that
    // hovering had set.
    if (auto action = link->linkAction())
        action->trigger();
    MVCursors::setCursorWithName(MVPDF_CURSOR_SYSTEM_HANDOPEN);
    GXPDFHeapLog::info(5, QStringLiteral("Link Action Response"), link->rect());
}

// Qt's event is valid only while it is being delivered, so a clone is kept for commands chosen
// later from a menu. Passing in the stored event itself is ignored, because reset() would delete
// the very object the caller is still using.
void MVDocumentViewController::recordMouseEvent(QMouseEvent *event)
{
    if (!event || event == m_mouseEvent.get())
        return;
    m_mouseEvent.reset(static_cast<QMouseEvent *>(event->clone()));
}

// Reads the mode afresh for each event and drops the event if the mode has no family or the family
// no handler. The lambda captures by reference, which works because handleToFamily() calls it
// before returning. The text ends in its own semicolon, so uses carry none.
#define MV_PASS_TO_MODE_FAMILY(method, ...)                                                                            \
    if (auto family = familyOfMode(MVStatusCenter::share()->mainMode()))                                               \
        handleToFamily(*family, [&](MVPageEventHandler *h) { h->method(this, __VA_ARGS__); });

void MVDocumentViewController::pageViewMouseDownPageIndexEvent(MVPageViewController *controller, qint64 index,
                                                               QMouseEvent *event)
{
    MVPageView *pageView = controller ? controller->pageViewAtIndex(index) : nullptr;
    if (!pageView || !event)
        return;
    MVStatusCenter *center = MVStatusCenter::share();
    // Read once for the whole press. If the first handler switches the mode, the second one in the
    // same case still gets the event.
    const qint64 mode = center->mainMode();
    auto pass = [&](Family family) {
        handleToFamily(family, [&](MVPageEventHandler *h) {
            h->pageViewMouseDownPageIndexEvent(this, controller, index, event);
        });
    };
    // A press may go to two families, whereas the events after it go to the single family of the
    // mode. In comment mode, for example, both Annotation and Form see the press, but only
    // Annotation sees the drag and the release.
    switch (mode) {
    case MVMainModeView:
        // Three takers are tried in order and the first one ends the search: a link, then a
        // signature field, then the form handler.
        if (auto link = linkAtPoint(pageView, pointInPageView(pageView, event)))
            followLink(link);
        else if (!openSignatureFieldAtPoint(pageView, pointInPageView(pageView, event)))
            pass(Family::Form);
        break;
    case MVMainModeComment:
        // Links are followed only with the select handle type. With any other tool the press
        // belongs to the tool, even when it lands on a link.
        if (auto link = center->handleType() == MVHandleTypeSelect ? linkAtPoint(pageView, pointInPageView(pageView, event)) : nullptr)
            followLink(link);
        else {
            pass(Family::Annotation);
            pass(Family::Form);
        }
        break;
    case MVMainModeEdit:
        pass(Family::TextElement);
        pass(Family::Form);
        break;
    case MVMainModeForm:
        pass(Family::Form);
        break;
    // No link is followed in this mode. The press goes to the annotation handler, which can then
    // work on the link itself.
    case MVMainModeLink:
        pass(Family::Annotation);
        break;
    default:
        break;
    }
}

void MVDocumentViewController::pageViewMouseMovedPageIndexEvent(MVPageViewController *controller, qint64 index,
                                                                QMouseEvent *event)
{
    MVPageView *pageView = controller ? controller->pageViewAtIndex(index) : nullptr;
    if (!pageView || !event)
        return;
    MVStatusCenter *center = MVStatusCenter::share();
    const qint64 mode = center->mainMode();
    // The cursor is set on every move, so it changes back as soon as the pointer leaves a link. No
    // handler sees moves in view mode.
    if (mode == MVMainModeView) {
        MVCursors::setCursorWithName(linkAtPoint(pageView, pointInPageView(pageView, event))
                                         ? MVPDF_CURSPR_SYSTEM_HANDPOINTING
                                         : MVPDF_CURSOR_SYSTEM_HANDOPEN);
        return;
    }
    // Returning here keeps the annotation handler from seeing the move and replacing the pointing
    // hand. Away from links, the handler gets the move as usual.
    if (mode == MVMainModeComment && center->handleType() == MVHandleTypeSelect && linkAtPoint(pageView, pointInPageView(pageView, event))) {
        MVCursors::setCursorWithName(MVPDF_CURSPR_SYSTEM_HANDPOINTING);
        return;
    }
    MV_PASS_TO_MODE_FAMILY(pageViewMouseMovedPageIndexEvent, controller, index, event)
}

// Unlike press and move, this and the following events are passed on without checking the
// controller, page view or event, so handlers must be ready for null.
void MVDocumentViewController::pageViewMouseUpPageIndexEvent(MVPageViewController *controller, qint64 index,
                                                             QMouseEvent *event)
{
    MV_PASS_TO_MODE_FAMILY(pageViewMouseUpPageIndexEvent, controller, index, event)
}

void MVDocumentViewController::pageViewMouseDraggedPageIndexEvent(MVPageViewController *controller, qint64 index,
                                                                  QMouseEvent *event)
{
    MV_PASS_TO_MODE_FAMILY(pageViewMouseDraggedPageIndexEvent, controller, index, event)
}

void MVDocumentViewController::pageViewMouseEnteredPageIndexEvent(MVPageViewController *controller, qint64 index,
                                                                  QMouseEvent *event)
{
    MV_PASS_TO_MODE_FAMILY(pageViewMouseEnteredPageIndexEvent, controller, index, event)
}

void MVDocumentViewController::pageViewMouseExitedPageIndexEvent(MVPageViewController *controller, qint64 index,
                                                                 QMouseEvent *event)
{
    MV_PASS_TO_MODE_FAMILY(pageViewMouseExitedPageIndexEvent, controller, index, event)
}

void MVDocumentViewController::pageViewKeyDownPageIndexEvent(MVPageViewController *controller, qint64 index,
                                                             QKeyEvent *event)
{
    MV_PASS_TO_MODE_FAMILY(pageViewKeyDownPageIndexEvent, controller, index, event)
}

void MVDocumentViewController::pageViewWillDrawRectPageIndexRect(MVPageViewController *controller, qint64 index,
                                                                 const QRectF &rect)
{
    MV_PASS_TO_MODE_FAMILY(pageViewWillDrawRectPageIndexRect, controller, index, rect)
}

void MVDocumentViewController::pageViewDidDrawRectPageIndexRect(MVPageViewController *controller, qint64 index,
                                                                const QRectF &rect)
{
    // The mode's handler paints first, so that the hit below ends up on top of its drawing.
    MV_PASS_TO_MODE_FAMILY(pageViewDidDrawRectPageIndexRect, controller, index, rect)
    // The Search & Redact hit is painted over every mode.
    MVRedactionViewController *redaction = m_redactionViewController.get();
    if (redaction && redaction->isViewLoaded() && redaction->needToDraw() && controller) {
        MVPageView *pageView = controller->pageViewAtIndex(index);
        // Without a current painter there is nothing to draw on, and the hit is skipped. Indexes
        // count from 0 but the redaction panel takes page numbers from 1, so index 0 is passed as
        // 1.
        if (QPainter *painter = pageView ? pageView->currentPainter() : nullptr)
            redaction->drawRectPageAt(*painter, index + 1);
    }
}

void MVDocumentViewController::pageViewRightMouseDownPageIndexEvent(MVPageViewController *controller, qint64 index,
                                                                    QMouseEvent *event)
{
    // Kept in every mode: context commands place things where the user clicked.
    recordMouseEvent(event);
    // View mode has no family, so the macro below would drop the click; the blank-area menu is
    // opened here instead. In the other modes, the handler decides what a right click does.
    if (MVStatusCenter::share()->currentStatus() && MVStatusCenter::share()->mainMode() == MVMainModeView && event) {
        popUpBlankAreaMenu(event->globalPosition().toPoint());
        return;
    }
    MV_PASS_TO_MODE_FAMILY(pageViewRightMouseDownPageIndexEvent, controller, index, event)
}

#undef MV_PASS_TO_MODE_FAMILY

// The answer depends on the action alone, not on the page clicked. A null action counts as
// disabled.
bool MVDocumentViewController::pageViewValidateMenuItemPageIndexMenuItem(MVPageViewController *, qint64,
                                                                         QAction *item)
{
    if (!item)
        return false;
    return validateAction(MVMenuItemAction(item));
}

void MVDocumentViewController::popUpBlankAreaMenu(const QPoint &globalPoint)
{
    QMenu *menu = MVRightMenu::blankAreaMenu();
    // The menu's actions must point at this controller before it is shown, or a chosen command
    // could reach another document's controller.
    MVRightMenu::retargetMenu(menu, this);
    MVRightMenu::updatePagesBlankAreaMenu(this);
    auto document = m_document.lock();
    auto security = document ? document->docSecurity() : nullptr;
    const long number = currentPageNumber();
    const long count = document ? document->pageCount() : 0;
    // Page numbers count from 1 here: in a document of 12 pages, page 1 turns off the previous
    // command and page 12 the next one.
    MVRightMenu::resetMenuEnableActionEnable(menu, "previousPage:", number != 1);
    MVRightMenu::resetMenuEnableActionEnable(menu, "nextPage:", number != count);
    // A missing security object disables printing, the reverse of the copy rule, where it counts
    // as permission.
    MVRightMenu::resetMenuEnableActionEnable(menu, "print:", security && security->canPrint());
    // Comes last because popup() returns without waiting for a choice, so the enabled states have
    // to be in place beforehand.
    menu->popup(globalPoint);
}
