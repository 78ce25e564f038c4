// The annotation side of the edit commands: copy, cut, paste, delete, select
// all and deselect all of annotations, and the offset of a pasted one.
// Copies stay in the process-wide cache; the clipboard only announces them.
// Nothing here changes a document whose rights forbid changing notes.

#include "DocumentView/MVDocumentViewController.h"

#include "document/GXPDFDocSecurity.h"
#include "page/GXPDFPage.h"
#include "annotation/GXPDFPageAnnot.h"
#include "annotation/GXPDFPageAnnots.h"
#include "MVAnnotBaseView.h"
#include "MVAnnotCalloutController.h"
#include "MVAnnotPermission.h"
#include "MVAnnotWriterController.h"
#include "Shell/Documents/MVDocument.h"
#include "MVGraphicObject.h"
#include "MVGraphicObjectFactory.h"
#include "DocumentView/PageList/MVPageListView.h"
#include "DocumentView/PageList/MVPageView.h"
#include "DocumentView/PageList/MVPageViewController.h"
#include "DocumentView/MVPasteboardCache.h"
#include "Shell/MVStatusCenter.h"
#include "DocumentView/MVTextSelector.h"
#include "undo/UndoManager.h"
#include "Shell/MVStatusCodes.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>


namespace {

// The one format name that copy and paste put on the clipboard. Its payload is empty, so a reader
// learns that annotations were copied and has to take them from gPasteboardCache.
const QString kAnnotPBoard = QStringLiteral("MVAnnotPBoard");

// Announces copied annotations: the one type, with empty data.
void declareAnnotPasteboard()
{
    // No delete is needed: the clipboard takes ownership of the object in setMimeData. The call
    // also replaces whatever the clipboard held before, text included.
    auto *data = new QMimeData;
    data->setData(kAnnotPBoard, QByteArray());
    QGuiApplication::clipboard()->setMimeData(data);
}

bool isTextMarkupKind(quint32 kind)
{
    return kind == GXPDFPageAnnotKindHighlight || kind == GXPDFPageAnnotKindUnderline ||
           kind == GXPDFPageAnnotKindStrikeOut;
}

// Kinds whose point list is a list of quadrilaterals or strokes.
bool hasPointGroups(quint32 kind)
{
    // Decides how offsetAnnotPointsOffsize unpacks a point list: for these kinds an item holds a
    // QList<QPointF>, for others a single QPointF. A kind put on the wrong side would not fail
    // loudly, because QVariant hands back an empty or zero value when it cannot convert.
    return isTextMarkupKind(kind) || kind == GXPDFPageAnnotKindInk || kind == GXPDFPageAnnotKindRedaction;
}

// The status bus's rights bit of the focused document.
bool mayChangeNotes() { return MVStatusCenter::share()->currentStatus() && MVAnnotPermission::canChangeAnnots(); }

qint64 currentMainMode()
{
    // Without a status the answer is -1, which matches neither mode tested in selectAllForAnnot,
    // so nothing is selected then.
    MVStatusCenter *center = MVStatusCenter::share();
    return center->currentStatus() ? center->mainMode() : -1;
}

} // namespace

// Works in two ways. With no annotation selected on the focus page it copies the selected text as
// plain text; otherwise it clones the selected annotations into the cache that pasteForAnnot
// reads.
void MVDocumentViewController::copyForAnnot()
{
    MVPageView *pageView = focusPageView();
    if (!pageView || pageView->selectedAnnotViews().isEmpty()) {
        const QString text = m_textSelector ? m_textSelector->selectedString() : QString();
        auto document = m_document.lock();
        // A document without a security object counts as allowing the text copy; one that has it
        // must grant canCopy.
        auto security = document ? document->docSecurity() : nullptr;
        if (!text.isEmpty() && (!security || security->canCopy()))
            QGuiApplication::clipboard()->setText(text);
        return;
    }
    // The copies go to a private document of their own, not to the page's.
    std::shared_ptr<GXPDFPage> store = gPasteboardCache.newAnnotStorePage();
    if (!store)
        return;
    QList<std::shared_ptr<GXPDFPageAnnot>> copies;
    for (MVAnnotBaseView *view : pageView->selectedAnnotViews())
        if (const auto &annot = view->pdfPageAnnot())
            if (auto copy = annot->clone(store))
                copies.append(copy);
    // Up to here neither clipboard nor cache has been touched, so a copy that yields no clone
    // leaves the earlier one ready to paste.
    if (copies.isEmpty())
        return;
    declareAnnotPasteboard();
    gPasteboardCache.annots = copies;
    // The local reference to the store page ends with this method, so the cache receives the page
    // together with the clones that were made on it.
    gPasteboardCache.keepAnnotStore(store);
    // Restarts the stagger: the next paste is again offset by a single step.
    gPasteCount = 0;
}

void MVDocumentViewController::cutForAnnot()
{
    // Tested before copying, so a refused cut leaves clipboard and cache as they were. The copy
    // has to come before the deletion, since it works from the selection that deleteForAnnot
    // clears.
    if (!mayChangeNotes())
        return;
    copyForAnnot();
    deleteForAnnot();
}

// Clones the cached annotations a second time, now onto the focus page. The cache keeps its own
// copies, so the same set can be pasted repeatedly and on different pages.
void MVDocumentViewController::pasteForAnnot()
{
    if (!mayChangeNotes())
        return;
    MVPageView *pageView = focusPageView();
    auto document = m_document.lock();
    const std::shared_ptr<GXPDFPage> page = pageView ? pageView->pdfPage() : nullptr;
    auto list = GXPDFPageAnnots::pdfObject(page);
    if (!list || !document)
        return;
    declareAnnotPasteboard();
    const QList<std::shared_ptr<GXPDFPageAnnot>> cached = gPasteboardCache.annots;
    // The counter rises before it is used: the first paste after a copy moves by 5, the second by
    // 10, the third by 15, so that repeated pastes on a page do not cover one another.
    const double step = 5.0 * double(++gPasteCount);

    QList<std::shared_ptr<GXPDFPageAnnot>> pasted;
    cocoa::UndoManager *undo = document->undoManager();
    // Groups the additions so that one undo takes back the whole paste. The early returns all lie
    // above and the loop leaves an item with continue, which keeps begin and end paired.
    undo->beginUndoGrouping();
    for (const auto &cachedAnnot : cached) {
        auto annot = cachedAnnot ? cachedAnnot->clone(page) : nullptr;
        if (!annot)
            continue;
        // Placing the copy is part of its addition, the one step it makes.
        annot->closeUndoRedo();
        // Text markups stay on their text.
        if (!isTextMarkupKind(annot->kind()))
            offsetAnnotPointsOffsize(annot, QSizeF(step, step));
        // The path is built after the offset, from the points as they now stand; built earlier it
        // would describe the place of the original. A graphic without a path clears the stored
        // one.
        if (auto graphic = MVGraphicObjectFactory::MVGraphicWithAnnotationItem(annot)) {
            const std::optional<cocoa::BezierPath> path = graphic->getBezierPathGraphicObj();
            annot->setPath(path ? std::make_shared<cocoa::BezierPath>(*path) : nullptr);
        }
        // Recording has to be open again before addAnnot, or the addition would be missing from
        // the undo group.
        annot->openUndoRedo();
        if (list->addAnnot(annot))
            pasted.append(annot);
    }
    undo->endUndoGrouping();

    // The pasted annotations replace the former selection, ready to be moved or deleted at once.
    removeAllPageViewSelectedAnnotViews();
    for (const auto &annot : pasted)
        if (MVAnnotBaseView *view = pageView->annotView(annot))
            pageView->addSelectedAnnotView(view);
    list->updateAnnotsAppearance(pasted);
    // A callout or typewriter text pasted alone is ready for its editor.
    if (pasted.size() == 1) {
        const std::shared_ptr<GXPDFPageAnnot> &only = pasted.first();
        if (only->kind() == GXPDFPageAnnotKindCallout && m_annotCalloutCtrl) {
            m_annotCalloutCtrl->endOperation();
            m_annotCalloutCtrl->startSelectOperatePageView(only, pageView);
        } else if (only->kind() == GXPDFPageAnnotKindTypewriter && m_annotWriterCtrl) {
            m_annotWriterCtrl->endOperation();
            m_annotWriterCtrl->startSelectOperatePageView(only, pageView);
        }
    }
    resetCommentToolView(pageView->selectedAnnotViews());
    updateCommentListView();
}

// Moves the rectangle and the points by the same offset, so the two keep agreeing. Returns false
// for a null annotation and true otherwise.
bool MVDocumentViewController::offsetAnnotPointsOffsize(const std::shared_ptr<GXPDFPageAnnot> &annot,
                                                        const QSizeF &offset)
{
    if (!annot)
        return false;
    const QPointF by(offset.width(), offset.height());
    // Read before a setter runs, so the result is the old rectangle plus the offset, whatever
    // setting the points may do to it.
    const QRectF rect = annot->rect().translated(by);
    const quint32 kind = annot->kind();
    if (kind == GXPDFPageAnnotKindCallout) {
        // The model's setter stores the points it is given in reverse order:
        // hand them over reversed, so that the stored leader only moves.
        QList<QPointF> points;
        // For stored points A, B, C the list becomes C', B', A', which the setter turns back into
        // A', B', C'.
        for (const QPointF &p : annot->calloutPoints())
            points.prepend(p + by);
        const QRectF textRect = annot->calloutTextRect().translated(by);
        // Rectangle, text box and leader belong together; the group makes them one step when
        // recording is open.
        annot->beginUndoRedoGroup();
        annot->setRect(rect);
        annot->setCalloutTextRect(textRect);
        annot->setCalloutPoints(points);
        annot->endUndoRedoGroup();
        return true;
    }
    // annotPoints gives a list to work on, which is changed item by item and written back as a
    // whole.
    QVariantList points = annot->annotPoints();
    for (QVariant &item : points) {
        if (hasPointGroups(kind)) {
            QList<QPointF> group = item.value<QList<QPointF>>();
            for (QPointF &p : group)
                p += by;
            item = QVariant::fromValue(group);
        } else {
            item = item.toPointF() + by;
        }
    }
    annot->setAnnotPoints(points);
    annot->setRect(rect);
    return true;
}

void MVDocumentViewController::deleteForAnnot()
{
    if (!mayChangeNotes())
        return;
    MVPageListView *pages = m_pageViewController ? m_pageViewController->pageListView() : nullptr;
    auto document = m_document.lock();
    if (!pages || !document)
        return;
    // Collected from all existing page views, not just the focus page, and before an editor is
    // ended, so later changes to the selection do not alter what gets removed.
    QList<std::pair<MVPageView *, GXPDFPageAnnotList>> doomed;
    for (MVPageView *pageView : pages->existingPageViews())
        if (!pageView->selectedAnnotViews().isEmpty())
            doomed.append({pageView, pageView->selectedAnnots()});
    // An editor on a doomed annotation writes its text first.
    const auto doomedHas = [&doomed](const std::shared_ptr<GXPDFPageAnnot> &annot) {
        for (const auto &entry : doomed)
            if (annot && entry.second.contains(annot))
                return true;
        return false;
    };
    // An editor whose annotation is not among the doomed ones keeps running.
    if (m_annotWriterCtrl && m_annotWriterCtrl->hasOperation() && doomedHas(m_annotWriterCtrl->pdfPageAnnot()))
        m_annotWriterCtrl->endOperation();
    if (m_annotCalloutCtrl && m_annotCalloutCtrl->hasOperation() && doomedHas(m_annotCalloutCtrl->pdfPageAnnot()))
        m_annotCalloutCtrl->endOperation();
    // With nothing to delete no group is opened, so no empty undo step can arise.
    if (!doomed.isEmpty()) {
        // One step for the whole deletion, whatever pages it spans.
        cocoa::UndoManager *undo = document->undoManager();
        undo->beginUndoGrouping();
        for (const auto &[pageView, annots] : doomed) {
            auto list = GXPDFPageAnnots::pdfObject(pageView->pdfPage());
            if (!list)
                continue;
            list->removePageAnnots(annots);
            list->updateAnnotsAppearance({});
        }
        undo->endUndoGrouping();
    }
    removeAllPageViewSelectedAnnotViews();
    // While a create tool is active its tool view is left alone.
    if (MVStatusCenter::share()->currentStatus() && MVStatusCenter::share()->handleType() != MVHandleTypeCreate)
        resetCommentToolView({});
}

void MVDocumentViewController::selectAllForAnnot()
{
    removeAllPageViewSelectedAnnotViews();
    MVPageView *pageView = focusPageView();
    if (!pageView)
        return;
    const qint64 mode = currentMainMode();
    for (MVAnnotBaseView *view : pageView->annotViews()) {
        const quint32 kind = view->pdfPageAnnot() ? view->pdfPageAnnot()->kind() : 0;
        const bool link = kind == GXPDFPageAnnotKindLink;
        // Links are selected in mode 4 and the other annotations in mode 1. In another mode the
        // command just clears the selection.
        if ((mode == 4 && link) || (mode == 1 && !link))
            pageView->addSelectedAnnotView(view);
    }
    pageView->update();
    updateCommentListView();
}

void MVDocumentViewController::deselectAllForAnnot()
{
    // Comes before the look-up of the focus page, so the selection goes even when no page view has
    // the focus.
    removeAllPageViewSelectedAnnotViews();
    if (MVPageView *pageView = focusPageView())
        pageView->update();
}
