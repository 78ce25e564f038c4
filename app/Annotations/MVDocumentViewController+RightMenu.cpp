// The annotation commands of the context menus (annotation, polygon drawing,
// selected text, blank page area, comments panel), acting on the focus page
// view, and the markup made when a markup tool is picked over selected text.

#include "DocumentView/MVDocumentViewController.h"

#include "document/GXPDFDocSecurity.h"
#include "document/GXPDFDocument.h"
#include "page/GXPDFPage.h"
#include "annotation/GXPDFPageAnnot.h"
#include "annotation/GXPDFPageAnnots.h"
#include "MVAnnotBaseView.h"
#include "Properties/MVAnnotItemController.h"
#include "MVAnnotPermission.h"
#include "Shell/MVDefaultDataManager.h"
#include "Shell/Documents/MVDocument.h"
#include "MVGraphicComm.h"
#include "MVGraphicDrawing.h"
#include "MVGraphicObject.h"
#include "DocumentView/PageList/MVPageView.h"
#include "Shell/MVStatus.h"
#include "Shell/MVStatusCenter.h"
#include "DocumentView/MVTextSelector.h"
#include "undo/UndoManager.h"
#include "Shell/MVStatusCodes.h"
#include "Shell/MVMessageBox.h"
#include "redaction/GXPDFRedaction.h"
#include "notifications/NotificationCenter.h"
#include "localization/MVLocalization.h"

#include <QHash>
#include <QMouseEvent>
#include <QPointer>

#include <cmath>

namespace {

using Command = void (MVDocumentViewController::*)(QAction *);
using Button = void (MVDocumentViewController::*)(QObject *);

// Maps action names to the handlers that take a QAction. The key must match the incoming name
// exactly, with its colon and its spelling, as in "hightlightText:". A new menu command needs an
// entry here, or answersAnnotCommand and performAnnotCommand will not know it. The table is built
// on the first call and shared from then on.
const QHash<QByteArray, Command> &commands()
{
    using C = MVDocumentViewController;
    static const QHash<QByteArray, Command> table = {
        {"openPopUp:", &C::openPopUp},
        {"openAllPopUps:", &C::openAllPopUps},
        {"minimizePopUps:", &C::minimizePopUps},
        {"makePropertiesDefault:", &C::makePropertiesDefault},
        {"applyRedactions:", &C::applyRedactions},
        {"cancel:", &C::cancel},
        {"complete:", &C::complete},
        {"hightlightText:", &C::hightlightText},
        {"strikethroughText:", &C::strikethroughText},
        {"underlineText:", &C::underlineText},
        {"createLink:", &C::createLink},
        {"addStickyNote:", &C::addStickyNote},
        {"selectCurrent:", &C::selectCurrent},
    };
    return table;
}

// Kept apart from commands() because these handlers take a QObject, and the two member pointer
// types cannot share a table. A name entered in both would run the handler from commands(), which
// is searched first.
const QHash<QByteArray, Button> &buttons()
{
    using C = MVDocumentViewController;
    static const QHash<QByteArray, Button> table = {
        {"clickAnnotateText:", &C::clickAnnotateText},
        {"clickAnnotateTextCallout:", &C::clickAnnotateTextCallout},
        {"clickAnnotateArrow:", &C::clickAnnotateArrow},
        {"clickAnnotateLine:", &C::clickAnnotateLine},
        {"clickAnnotateOval:", &C::clickAnnotateOval},
        {"clickAnnotateRect:", &C::clickAnnotateRect},
        {"clickAnnotatePolygonUnclosed:", &C::clickAnnotatePolygonUnclosed},
        {"clickAnnotatePolygon:", &C::clickAnnotatePolygon},
        {"clickAnnotateCloud:", &C::clickAnnotateCloud},
        {"clickAnnotatePencil:", &C::clickAnnotatePencil},
        {"clickAnnotateEraser:", &C::clickAnnotateEraser},
        {"clickAnnotateSticky:", &C::clickAnnotateSticky},
        {"clickAnnotateHighlight:", &C::clickAnnotateHighlight},
        {"clickAnnotateStrikethrough:", &C::clickAnnotateStrikethrough},
        {"clickAnnotateUnderline:", &C::clickAnnotateUnderline},
        {"clickAnnotateStamp:", &C::clickAnnotateStamp},
        {"clickAnnotateTextComment:", &C::clickAnnotateTextComment},
        {"clickAnnotateReplaceText:", &C::clickAnnotateReplaceText},
        {"clickAnnotateInsertText:", &C::clickAnnotateInsertText},
        {"clickAnnotateNoteText:", &C::clickAnnotateNoteText},
        {"clickAppearanceIcon:", &C::clickAppearanceIcon},
        {"clickAppearanceColor:", &C::clickAppearanceColor},
        {"clickAppearanceOpacity:", &C::clickAppearanceOpacity},
        {"clickAppearanceStyle:", &C::clickAppearanceStyle},
        {"clickAppearanceStyleColor:", &C::clickAppearanceStyleColor},
        {"clickAppearanceThickness:", &C::clickAppearanceThickness},
        {"clickAppearanceFillColor:", &C::clickAppearanceFillColor},
        {"clickAppearanceStar:", &C::clickAppearanceStar},
        {"clickAppearanceEnd:", &C::clickAppearanceEnd},
        {"clickAppearanceLineEnding:", &C::clickAppearanceLineEnding},
        {"clickAppearanceFont:", &C::clickAppearanceFont},
        {"clickAppearanceFontStyle:", &C::clickAppearanceFontStyle},
        {"clickAppearanceFontSize:", &C::clickAppearanceFontSize},
        {"clickAppearanceFontColor:", &C::clickAppearanceFontColor},
        {"clickGeneralEvan:", &C::clickGeneralEvan},
        {"clickGeneralLine:", &C::clickGeneralLine},
    };
    return table;
}

// A range test on the enum values, both ends included, so it depends on the order in which the
// kinds are declared. The two pop-up commands below leave out the kinds in this range.
bool isTextLike(quint32 kind) { return kind >= GXPDFPageAnnotKindLink && kind <= GXPDFPageAnnotKindTypewriter; }

// Folds a missing page view and a missing page into one null result, so that addToPage needs a
// single test for the list.
std::shared_ptr<GXPDFPageAnnots> annotsOf(MVPageView *pageView)
{
    return pageView && pageView->pdfPage() ? GXPDFPageAnnots::pdfObject(pageView->pdfPage()) : nullptr;
}

// Adds a new annotation set up with recording closed: the addition is its one step.
void addToPage(MVPageView *pageView, const std::shared_ptr<GXPDFPageAnnot> &annot)
{
    auto list = annotsOf(pageView);
    if (!list || !annot)
        return;
    // Recording is opened before addAnnot because the addition is the step that undo must take
    // back. What callers set on the annotation earlier is not recorded separately.
    annot->openUndoRedo();
    list->addAnnot(annot);
    list->updateAnnotsAppearance({annot});
}

// The tool stays for another shape only when the kind's style says so.
void applyKeepToolRule(qint64 kind)
{
    // Read from the kind's stored style, the same map that makePropertiesDefault writes. A style
    // without this entry gives an invalid QVariant, which reads as false, so the select tool comes
    // back.
    const bool keep =
        MVDefaultDataManager::defaultManager()->readAnntoDefaultData(kind).value(MVInspectorContinueAppend).toBool();
    MVStatusCenter *center = MVStatusCenter::share();
    // Type and object are changed inside one group because they describe the tool together; the
    // select type with the old shape still set as object would be a mixed state.
    center->beginStatusGroup();
    center->setHandleType(keep ? MVHandleTypeCreate : MVHandleTypeSelect);
    if (!keep)
        center->setHandleObject(MVHandleObjectNone);
    center->endStatusGroup();
}

} // namespace

// Tells whether performAnnotCommand would find a handler, without running it. Rights and selection
// are not looked at here; the handlers test what they need themselves.
bool MVDocumentViewController::answersAnnotCommand(const QByteArray &action)
{
    return commands().contains(action) || buttons().contains(action);
}

bool MVDocumentViewController::performAnnotCommand(const QByteArray &action, QAction *sender)
{
    // For an unknown name QHash::value returns a null member pointer, so the search goes on to the
    // button table and ends in false. A true result means that a handler was called, not that it
    // changed something, since many return early.
    if (Command command = commands().value(action)) {
        (this->*command)(sender);
        return true;
    }
    // The QAction is passed on as its QObject base.
    if (Button button = buttons().value(action)) {
        (this->*button)(sender);
        return true;
    }
    return false;
}

// ---- pop-up notes ----

void MVDocumentViewController::openPopUp(QAction *)
{
    MVPageView *pageView = focusPageView();
    if (!pageView)
        return;
    auto document = m_document.lock();
    auto security = document ? document->docSecurity() : nullptr;
    // Both flags come from the document's rights: selecting text in the note needs canCopy,
    // editing it needs canChangeDoc. Without a document or a security object both are off, unlike
    // in copyForAnnot, where a missing security object permits the copy.
    for (MVAnnotBaseView *view : pageView->selectedAnnotViews()) {
        view->popTextView();
        view->setSelectable(security && security->canCopy());
        view->setEditable(security && security->canChangeDoc());
    }
}

// Works on all annotations of the focus page, whether selected or not, and sets the open state on
// the annotation rather than on its view.
void MVDocumentViewController::openAllPopUps(QAction *)
{
    if (MVPageView *pageView = focusPageView())
        for (MVAnnotBaseView *view : pageView->annotViews())
            if (view->pdfPageAnnot() && !isTextLike(view->pdfPageAnnot()->kind()))
                view->pdfPageAnnot()->setIsInitialOpenStatus(true);
}

// The counterpart of openAllPopUps. Both need the same kind filter, or one would change notes that
// the other cannot set back.
void MVDocumentViewController::minimizePopUps(QAction *)
{
    if (MVPageView *pageView = focusPageView())
        for (MVAnnotBaseView *view : pageView->annotViews())
            if (view->pdfPageAnnot() && !isTextLike(view->pdfPageAnnot()->kind()))
                view->pdfPageAnnot()->setIsInitialOpenStatus(false);
}

// ---- styles ----

void MVDocumentViewController::makePropertiesDefault(QAction *)
{
    MVPageView *pageView = focusPageView();
    // Exactly one annotation must be selected, because several could differ and give no single
    // style to store.
    if (!pageView || pageView->selectedAnnotViews().size() != 1)
        return;
    const std::shared_ptr<GXPDFPageAnnot> annot = pageView->selectedAnnotViews().first()->pdfPageAnnot();
    if (!annot)
        return;
    const qint64 kind = annot->kind();
    MVDefaultDataManager *manager = MVDefaultDataManager::defaultManager();
    // Starts from the stored style and overwrites single entries, so settings not taken from the
    // annotation survive. MVInspectorContinueAppend, which applyKeepToolRule reads, is one of
    // them.
    QVariantMap style = manager->readAnntoDefaultData(kind);
    // The border width is read in display units: back to points before the
    // fraction goes, with room for the rounding of the scale.
    const auto &page = annot->pdfPage();
    // A missing page or document, or a scale that is zero or negative, falls back to 1.0, which
    // keeps the division below valid.
    const double scale = page && page->pdfDocument() && page->pdfDocument()->scale() > 0
                             ? page->pdfDocument()->scale()
                             : 1.0;
    style.insert(MVInspectorFillColor, annot->fillColor());
    style.insert(MVInspectorBorderColor, annot->borderColor());
    // At scale 1.5 a width of 3 points reads as 4.5, and 4.5 / 1.5 gives 3. Should the division
    // land at 2.9999999, the added 1e-6 lifts it over 3 before floor cuts it, where plain floor
    // would store 2. A real fraction such as 2.5 is still cut to 2.
    style.insert(MVInspectorBorderWidth, qint64(std::floor(annot->borderWidth() / scale + 1e-6)));
    style.insert(MVInspectorBorderStyle, qint64(annot->dashStyle()));
    style.insert(MVInspectorOpacity, float(annot->opacity()));
    // Font entries are written just for the kinds that carry text, and line endings below just for
    // the open line kinds, so the stored styles of other kinds gain no entries from here.
    if (kind == GXPDFPageAnnotKindFreeText || kind == GXPDFPageAnnotKindTypewriter ||
        kind == GXPDFPageAnnotKindCallout) {
        style.insert(MVInspectorAddTextFontColor, annot->fontColor());
        style.insert(MVInspectorAddTextFontSize, double(annot->fontSize()));
        style.insert(MVInspectorAddTextFontName, annot->fontName());
    }
    if (kind == GXPDFPageAnnotKindPolyLine || kind == GXPDFPageAnnotKindLine) {
        style.insert(MVInspectorLineBeginStyle, qint64(annot->beginStyle()));
        style.insert(MVInspectorLineEndStyle, qint64(annot->endStyle()));
    }
    manager->writeAnnotDefaultDataType(style, kind);
}

void MVDocumentViewController::applyRedactions(QAction *)
{
    const int answer = MVMessageBox::showMessageBoxMessageFirstButtonSecondButtonThirdButton(
        getLocalizedString(QStringLiteral("You are about to permanently remove all content that has been marked for "
                                          "redaction. Once the document is saved, this operation cannot be undone.")),
        getLocalizedString(QStringLiteral("Are you sure you want to continue?")),
        getLocalizedString(QStringLiteral("OK")), getLocalizedString(QStringLiteral("Cancel")), QString());
    // Looked up after the message box has closed, not before: the page view is a raw pointer, and
    // the focus may have changed while the question was open.
    MVPageView *pageView = focusPageView();
    auto runner = GXPDFRedaction::share();
    // 1000 is the answer that lets the command go on; with another one nothing has been touched
    // yet.
    if (answer != 1000 || !pageView || !runner)
        return;
    // Applying a mark removes its view: take the marks first.
    QList<std::shared_ptr<GXPDFPageAnnot>> marks;
    // Other selected annotations are passed over. The list holds shared pointers, so a mark stays
    // valid here after its view has gone.
    for (MVAnnotBaseView *view : pageView->selectedAnnotViews())
        if (view && view->pdfPageAnnot() && view->pdfPageAnnot()->kind() == GXPDFPageAnnotKindRedaction)
            marks.append(view->pdfPageAnnot());
    // Deselects while the views still exist, so the selection does not keep pointers to views that
    // the runner's work removes.
    removeAllPageViewSelectedAnnotViews();
    // A mark the engine could not apply stays on its page: the user is told.
    bool failed = false;
    auto &center = cocoa::NotificationCenter::defaultCenter();
    // The address of the local flag serves as the observer's key, and the handler writes to that
    // local. The observer must therefore be removed before this method returns. The result also
    // relies on the notification arriving while applyWithRedactAnnot runs, since the flag is read
    // right after the loop.
    center.addObserver(&failed, GXPDFRedactionFailedNotification, [&failed](const cocoa::Notification &) { failed = true; });
    for (const auto &mark : marks)
        runner->applyWithRedactAnnot(mark, false, nullptr);
    center.removeObserver(&failed, GXPDFRedactionFailedNotification);
    updateCommentListView();
    resetCommentToolView({});
    if (failed && pageView->pdfPage())
        MVMessageBox::showMessageBoxOkMessage(
            QString(), getLocalizedString(QStringLiteral("Some redaction marks could not be applied and were kept: pages %@."))
                           .replace(QStringLiteral("%@"), QString::number(pageView->pdfPage()->pageNum())));
}

// ---- the polygon under way ----

void MVDocumentViewController::cancel(QAction *)
{
    MVStatusCenter *center = MVStatusCenter::share();
    // The kind under way comes from the current tool. Cancel and complete act just in create mode
    // and for kinds from polygon to cloud, a range that depends on the enum's order.
    const qint64 kind = MVStatus::annotKind(center->handleObject());
    MVPageView *pageView = focusPageView();
    if (center->handleType() != MVHandleTypeCreate || kind < GXPDFPageAnnotKindPolygon || kind > GXPDFPageAnnotKindCloud || !pageView || !m_graphicDraw)
        return;
    // Only the shape under way: a finished one selected there stays.
    if (const auto current = m_graphicDraw->currentGraphic()) {
        // Compared by identity with the drawer's current graphic, and just for the view selected
        // last.
        if (!pageView->selectedAnnotViews().isEmpty() &&
            pageView->selectedAnnotViews().last()->graphicObject() == current)
            pageView->removeAnnotSubview(pageView->selectedAnnotViews().last());
    }
    m_graphicDraw->setCurrentGraphic(nullptr);
    pageView->update();
    updateCommentListView();
    // Comes last and uses the kind read at the top, because the rule may reset the handle object
    // from which that kind was derived.
    applyKeepToolRule(kind);
}

void MVDocumentViewController::complete(QAction *)
{
    MVStatusCenter *center = MVStatusCenter::share();
    const qint64 kind = MVStatus::annotKind(center->handleObject());
    MVPageView *pageView = focusPageView();
    if (center->handleType() != MVHandleTypeCreate || kind < GXPDFPageAnnotKindPolygon || kind > GXPDFPageAnnotKindCloud || !pageView || !m_graphicDraw ||
        pageView->selectedAnnotViews().isEmpty())
        return;
    // The view selected last is taken as the shape being drawn; the tests below make sure that it
    // is still unfinished.
    MVAnnotBaseView *view = pageView->selectedAnnotViews().last();
    const std::shared_ptr<MVGraphicObject> current = m_graphicDraw->currentGraphic();
    const std::shared_ptr<MVGraphicObject> graphic = view->graphicObject();
    if (graphic && !graphic->isComplete() && current && graphic->points()) {
        // The end point of the drawer's graphic becomes the last vertex: a shape with three stored
        // points ends with four. points() is a shared pointer, so this changes the graphic's own
        // list.
        graphic->points()->append(current->endPoint());
        graphic->setComplete(true);
        // Carries the finished points over to the annotation, so it has to run after the append
        // and before the annotation is added to the page.
        graphic->updateAnnotation();
        addToPage(pageView, view->pdfPageAnnot());
        m_graphicDraw->setCurrentGraphic(nullptr);
    }
    // Changing the status can set off other code that deletes the view. QPointer turns null in
    // that case, so the view is selected again just when it still exists.
    QPointer<MVAnnotBaseView> guard(view);
    applyKeepToolRule(kind);
    if (guard)
        pageView->addSelectedAnnotView(guard);
    updateCommentListView();
    pageView->update();
}

// ---- text markup and links from the text selection ----

void MVDocumentViewController::hightlightText(QAction *)
{
    // The selection is tested first, as addTextMarkupAnnot does not check for empty rectangles
    // itself. It is reset afterwards, because the markup is built from it. The strikethrough and
    // underline commands keep the same order.
    if (!m_textSelector || m_textSelector->selectedRects().isEmpty())
        return;
    addTextMarkupAnnot(GXPDFPageAnnotKindHighlight);
    m_textSelector->reset();
}

void MVDocumentViewController::strikethroughText(QAction *)
{
    if (!m_textSelector || m_textSelector->selectedRects().isEmpty())
        return;
    addTextMarkupAnnot(GXPDFPageAnnotKindStrikeOut);
    m_textSelector->reset();
}

void MVDocumentViewController::underlineText(QAction *)
{
    if (!m_textSelector || m_textSelector->selectedRects().isEmpty())
        return;
    addTextMarkupAnnot(GXPDFPageAnnotKindUnderline);
    m_textSelector->reset();
}

// Shared by the three markup commands. It builds one annotation for the whole text selection,
// however many lines that covers, and checks the right to change notes on behalf of its callers.
void MVDocumentViewController::addTextMarkupAnnot(qint64 kind)
{
    MVPageView *pageView = focusPageView();
    if (!pageView || !m_textSelector || !MVAnnotPermission::canChangeAnnots())
        return;
    MVAnnotBaseView *view = pageView->newAnnotBaseView(quint32(kind));
    if (!view)
        return;
    const QList<QList<QPointF>> rects = m_textSelector->selectedRects();
    // One item per selected rectangle, each a list of points: the grouped form that
    // offsetAnnotPointsOffsize expects for text markups.
    const QVariantList points = MVGraphicObject::variantsOfPointLists(rects);
    MVAnnotItemController *panel = annotItemController();
    // The graphic and the annotation are filled separately here, without updateAnnotation, so both
    // must get the same points. The drag origin starts out equal to them.
    if (const auto &graphic = view->graphicObject()) {
        if (panel) {
            graphic->setLineColor(panel->borderColor());
            graphic->setFillColor(panel->fillColor());
        }
        graphic->setPoints(std::make_shared<QVariantList>(points));
        graphic->setDragOriginPoints(points);
        graphic->setComplete(true);
    }
    const std::shared_ptr<GXPDFPageAnnot> annot = view->pdfPageAnnot();
    annot->setAnnotPoints(points);
    annot->setRect(MVGraphicComm::maxRectWithArrayPoints(rects));
    annot->setAuthor(MVPageView::annotationsAuthor());
    // A missing panel leaves a default QColor, which is invalid. An invalid colour and a fully
    // transparent one both lead to the stored default, since a markup with alpha 0 could not be
    // seen.
    QColor color = panel ? panel->color() : QColor();
    // A panel showing another kind has no markup colour: the kind's own default.
    if (!color.isValid() || color.alpha() == 0)
        color = MVDefaultDataManager::defaultManager()->readAnntoDefaultData(kind).value(MVInspectorColor).value<QColor>();
    annot->setColor(color);
    // Called once points, rectangle, author and colour are set, because addToPage opens recording
    // and makes the addition the undo step.
    addToPage(pageView, annot);
    pageView->update();
}

void MVDocumentViewController::createLink(QAction *)
{
    MVPageView *pageView = focusPageView();
    if (!pageView || !m_textSelector || m_textSelector->selectedRects().isEmpty() ||
        !MVAnnotPermission::canChangeAnnots())
        return;
    MVAnnotBaseView *view = pageView->newAnnotBaseView(GXPDFPageAnnotKindLink);
    if (!view || !view->graphicObject())
        return;
    // One rectangle is worked out over the whole selection, so text running over three lines gives
    // a single link box instead of three.
    const QRectF box = MVGraphicComm::maxRectWithArrayPoints(m_textSelector->selectedRects());
    const std::shared_ptr<MVGraphicObject> &graphic = view->graphicObject();
    // A link is described by two opposite corners, not by the point groups that the markups use.
    graphic->setPoints(std::make_shared<QVariantList>(QVariantList{box.topLeft(), box.bottomRight()}));
    graphic->setComplete(true);
    graphic->updateAnnotation();
    addToPage(pageView, view->pdfPageAnnot());
    // The box was read from the selection above, so the selection can be dropped now.
    m_textSelector->reset();
    pageView->update();
}

// ---- notes and the comments panel ----

void MVDocumentViewController::addStickyNote(QAction *)
{
    // The switch to the comment mode and the note object comes before the checks, so the tool
    // changes even when no note can be placed.
    MVStatusCenter *center = MVStatusCenter::share();
    center->beginStatusGroup();
    center->setMainMode(MVMainModeComment);
    center->setHandleType(MVHandleTypeSelect);
    center->setHandleObject(MVHandleObjectNote);
    center->endStatusGroup();
    MVPageView *pageView = focusPageView();
    if (!m_mouseEvent || !pageView || !MVAnnotPermission::canChangeAnnots())
        return;
    MVAnnotBaseView *view = pageView->newAnnotBaseView(GXPDFPageAnnotKindNote);
    if (!view || !view->graphicObject())
        return;
    // Makes the new note the sole selection, on whichever page the old one was.
    removeAllPageViewSelectedAnnotViews();
    pageView->addSelectedAnnotView(view);
    // The kept event is in the coordinates of the page view it came from.
    const QPointF at = pageView->mapFromGlobal(m_mouseEvent->globalPosition());
    // Press and release share one point, so the graphic's own mouse code sees a click without a
    // drag and places the note there. The press reports the left button as held, the release
    // reports none. Both events live on the stack and are valid just for these calls.
    QMouseEvent press(QEvent::MouseButtonPress, at, m_mouseEvent->globalPosition(), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, m_mouseEvent->globalPosition(), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    const std::shared_ptr<MVGraphicObject> &graphic = view->graphicObject();
    graphic->mouseDownInView(&press, pageView);
    graphic->mouseUpInView(&release, pageView);
    // The mouse calls change the graphic; this hands the result to the annotation before it is
    // added to the page.
    graphic->updateAnnotation();
    addToPage(pageView, view->pdfPageAnnot());
    pageView->update();
    updateCommentListView();
}

void MVDocumentViewController::selectCurrent(QAction *)
{
    MVPageView *pageView = focusPageView();
    if (!pageView)
        return;
    // Clears the selection of this page view alone, where selectAllForAnnot clears that of the
    // other page views too. Links are left out whatever the main mode is.
    pageView->removeAllSelectedAnnotViews();
    for (MVAnnotBaseView *view : pageView->annotViews())
        if (view->pdfPageAnnot() && view->pdfPageAnnot()->kind() != GXPDFPageAnnotKindLink)
            pageView->addSelectedAnnotView(view);
    updateCommentListView();
    pageView->update();
}

// ---- a markup tool picked over selected text ----

bool MVDocumentViewController::statusDidChangedMarkupTool(MVStatusCenter *center)
{
    // The return value tells whether the picked tool was used up on selected text. With false the
    // tool stays active.
    const qint64 object = center->handleObject();
    if (center->mainMode() != MVMainModeComment || center->handleType() != MVHandleTypeCreate || (object != MVHandleObjectHighlight && object != MVHandleObjectUnderline && object != MVHandleObjectStrikeOut))
        return false;
    // Must run before the markup is made, since addTextMarkupAnnot takes its colour from the
    // panel. It also runs when no text is selected, so the panel shows the tool's colour in that
    // case too.
    if (MVAnnotItemController *panel = annotItemController(); panel && center->currentStatus() &&
                                                                center->currentStatus()->highlightColor().isValid())
        panel->setColor(center->currentStatus()->highlightColor());
    if (!m_textSelector || m_textSelector->selectedRects().isEmpty())
        return false;
    // One status group: the markup, then the select tool again.
    center->beginStatusGroup();
    // The first test has narrowed the object to three tools, which is why the last branch needs no
    // test of its own. The handlers ignore their sender, so null will do.
    if (object == 62)
        hightlightText(nullptr);
    else if (object == 63)
        underlineText(nullptr);
    else
        strikethroughText(nullptr);
    // With the type no longer set to create, another call of this method for the new status ends
    // at its first test and adds no second markup.
    center->setHandleType(MVHandleTypeSelect);
    center->setHandleObject(MVHandleObjectNone);
    center->endStatusGroup();
    return true;
}

// ---- rights ----

void MVDocumentViewController::showPermissionsNotice()
{
    if (m_formCanSecurity)
        return;
    // Set before showNotices runs, so the notice appears once and a call coming in meanwhile
    // returns at the test above.
    m_formCanSecurity = true;
    m_formShowType = 0;
    showNotices();
}
