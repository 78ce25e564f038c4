// The document view's annotation tool set: the tools, new annotations with
// the properties panel's values, the annotation selection across page
// views, appearances, and what a change of tool mode finishes or resets.

#include "DocumentView/MVDocumentViewController.h"

#include "common/GXPDFCommon.h"
#include "document/GXPDFDocument.h"
#include "log/GXPDFHeapLog.h"
#include "page/GXPDFPage.h"
#include "annotation/GXPDFPageAnnot.h"
#include "annotation/GXPDFPageAnnots.h"
#include "MVAnnotBaseView.h"
#include "MVAnnotCalloutController.h"
#include "MVAnnotTextBoxController.h"
#include "MVAnnotTextMarkup.h"
#include "PageTools/MVAnnotRedactController.h"
#include "MVAnnotWriterController.h"
#include "MVAnnotationModeEventHandler.h"
#include "EditMode/MVTextElementModeEventHandler.h"
#include "Properties/MVAnnotItemController.h"
#include "Panels/Comments/MVCommentViewController.h"
#include "Stamps/MVPageViewAnnotStamp.h"
#include "MVGraphicDrawing.h"
#include "MVGraphicEraser.h"
#include "MVGraphicSelection.h"
#include "MVGraphicObject.h"
#include "DocumentView/PageList/MVPageListView.h"
#include "DocumentView/PageList/MVPageView.h"
#include "DocumentView/PageList/MVPageViewController.h"
#include "Shell/MVStatus.h"
#include "Shell/MVStatusCenter.h"
#include "DocumentView/MVTextSelector.h"
#include "DocumentView/ToolBox/MVToolBox.h"
#include "Shell/MVStatusCodes.h"

#include <QDateTime>

namespace {

void logAnnotMode(const char *message) { GXPDFHeapLog::info(5, QString::fromLatin1(message), QVariant()); }

bool isMarkupTool(qint64 handleObject) { return handleObject == 62 || handleObject == 63 || handleObject == 65; }

} // namespace

void MVDocumentViewController::initAnnotTool()
{
    if (!m_graphicDraw)
        m_graphicDraw = std::make_unique<MVGraphicDrawing>();
    if (!m_textSelector)
        m_textSelector = std::make_unique<MVTextSelector>();
    if (!m_annotStamp)
        m_annotStamp = std::make_shared<MVPageViewAnnotStamp>(this);
    if (!m_graphicSeletion)
        m_graphicSeletion = std::make_shared<MVGraphicSelection>();
    if (!m_textMarkup)
        m_textMarkup = std::make_shared<MVAnnotTextMarkup>();
    if (!m_annotRedactCtrl)
        m_annotRedactCtrl = std::make_shared<MVAnnotRedactController>();
    if (!m_graphicEraser)
        m_graphicEraser = std::make_shared<MVGraphicEraser>();
    if (!pageEventHandler(MVPageEventFamily::Annotation))
        setPageEventHandler(MVPageEventFamily::Annotation, std::make_shared<MVAnnotationModeEventHandler>());
    if (!pageEventHandler(MVPageEventFamily::TextElement))
        setPageEventHandler(MVPageEventFamily::TextElement, std::make_shared<MVTextElementModeEventHandler>());
    if (!m_textBoxCtrl)
        m_textBoxCtrl = std::make_shared<MVAnnotTextBoxController>();
    if (!m_annotWriterCtrl)
        m_annotWriterCtrl = std::make_shared<MVAnnotWriterController>();
    if (!m_annotCalloutCtrl)
        m_annotCalloutCtrl = std::make_shared<MVAnnotCalloutController>();
}

void MVDocumentViewController::endAnnotEditors()
{
    if (m_textBoxCtrl && m_textBoxCtrl->isEditing())
        m_textBoxCtrl->exitTextBoxEditMode();
    if (m_annotWriterCtrl && m_annotWriterCtrl->hasOperation())
        m_annotWriterCtrl->endOperation();
    if (m_annotCalloutCtrl && m_annotCalloutCtrl->hasOperation())
        m_annotCalloutCtrl->endOperation();
}

MVAnnotItemController *MVDocumentViewController::annotItemController() const
{
    MVAnnotItemController *panel = m_toolBox ? m_toolBox->annotItemController() : nullptr;
    // Its controls exist once its view is loaded.
    if (panel)
        panel->view();
    return panel;
}

void MVDocumentViewController::statusWillChangedNewStatus(MVStatusCenter *center,
                                                          const std::shared_ptr<MVStatus> &status)
{
    const auto current = center ? center->currentStatus() : nullptr;
    if (status && current && !current->isEqualToStatus(*status)) {
        updateAnnotMode(status);
        updateFormMode(status);
        updateElementMode(status);
    }
}

// ---- new annotations ----

MVAnnotBaseView *MVDocumentViewController::createAnnotKind(MVPageView *pageView, qint64 kind)
{
    auto list = pageView && pageView->pdfPage() ? GXPDFPageAnnots::pdfObject(pageView->pdfPage()) : nullptr;
    auto annot = list ? list->createAnnot(quint32(kind)) : nullptr;
    MVAnnotBaseView *view = nullptr;
    if (annot) {
        // Everything up to the addition is part of the addition's one step.
        annot->closeUndoRedo();
        setPageAnnotByToolBoxData(annot);
        view = MVAnnotBaseView::initWithPageAnnot(annot, pageView);
        pageView->addAnnotSubview(view);
        if (view && view->graphicObject()) {
            view->graphicObject()->setComplete(false);
            view->graphicObject()->setPoints(std::make_shared<QVariantList>());
        }
    }
    removeAllPageViewSelectedAnnotViews();
    if (view)
        pageView->addSelectedAnnotView(view);
    updateCommentListView();
    return view;
}

void MVDocumentViewController::setPageAnnotByToolBoxData(const std::shared_ptr<GXPDFPageAnnot> &annot)
{
    if (!annot)
        return;
    MVAnnotItemController *panel = annotItemController();
    if (!panel) {
        MVPageView::setPageAnnotDefaultData(annot);
        return;
    }
    const quint32 kind = annot->kind();
    const auto &page = annot->pdfPage();
    const double scale = page && page->pdfDocument() ? page->pdfDocument()->scale() : 1.0;
    const int rotate = page ? page->rotate() % 360 : 0;
    const QString now = GXPDFCommon::convertNSDateToPdfString(QDateTime::currentDateTime());
    const double opacity = panel->opactiy() / 100.0;
    if (kind == GXPDFPageAnnotKindRedaction) {
        annot->setCreateDate(now);
        annot->setModifyDate(now);
        annot->setOverlayText(panel->overlayText());
        annot->setOverlayColor(panel->color());
        annot->setNormalFillColor(panel->fillColor());
        annot->setNormalStrokeColor(panel->borderColor());
        annot->setNormalOpacity(opacity);
        annot->setOpacity(opacity);
        annot->setTextRepeat(panel->textRepeat());
        annot->setTextAlign(0);
        annot->setTextFontColor(panel->textFontColor());
        annot->setTextFontSize(panel->textFontSize());
        annot->setTextFontName(panel->textFontName());
        annot->setRotate(rotate);
        return;
    }
    annot->setBorderWidth(panel->thickness() * scale);
    annot->setFillColor(panel->fillColor());
    annot->setBorderColor(panel->borderColor());
    annot->setDashStyle(long(panel->dashStyle()));
    annot->setOpacity(opacity);
    annot->setSubject(panel->subject());
    annot->setCreateDate(now);
    annot->setModifyDate(now);
    const QString author = panel->author();
    annot->setAuthor(author.isEmpty() ? MVPageView::annotationsAuthor() : author);
    switch (kind) {
    case GXPDFPageAnnotKindNote:
    case GXPDFPageAnnotKindHighlight:
    case GXPDFPageAnnotKindUnderline:
    case GXPDFPageAnnotKindStrikeOut:
    case GXPDFPageAnnotKindStamp: annot->setColor(panel->color()); break;
    case GXPDFPageAnnotKindFreeText:
    case GXPDFPageAnnotKindCallout:
    case GXPDFPageAnnotKindTypewriter:
        annot->setFontColor(panel->fontColor());
        annot->setFontSize(panel->fontSize());
        annot->setFontName(panel->fontName());
        if (kind == GXPDFPageAnnotKindCallout)
            annot->setCalloutEndStyle(quint32(panel->calloutEndStyle()));
        annot->setRotate(rotate);
        break;
    case GXPDFPageAnnotKindLine:
    case GXPDFPageAnnotKindArrow:
        annot->setBeginStyle(quint32(panel->lineStartStyle()));
        annot->setEndStyle(quint32(panel->lineEndStyle()));
        break;
    default: break;
    }
}

// ---- properties and comments panels ----

void MVDocumentViewController::resetCommentToolView(const QList<MVAnnotBaseView *> &views)
{
    QList<std::shared_ptr<GXPDFPageAnnot>> annots;
    for (MVAnnotBaseView *view : views)
        if (view && view->pdfPageAnnot())
            annots.append(view->pdfPageAnnot());
    if (m_toolBox) {
        if (annots.isEmpty())
            m_toolBox->restoreView();
        else
            m_toolBox->switchViewAtIndex(3);
    }
    if (MVAnnotItemController *panel = annotItemController()) {
        panel->reloadWithAnnots(annots);
        panel->expandRootItemAtIndex(-1);
    }
}

void MVDocumentViewController::updateCommentListView()
{
    QList<std::shared_ptr<GXPDFPageAnnot>> annots;
    for (MVAnnotBaseView *view : allPageViewSelectedAnnotViews())
        annots.append(view->pdfPageAnnot());
    if (m_commentViewController)
        m_commentViewController->selectComments(annots);
}

// ---- the selection across page views ----

// Pages without a view have no selection: only the views made are visited,
// so that a long document makes no view for it.
void MVDocumentViewController::removeAllPageViewSelectedAnnotViews()
{
    endAnnotEditors();
    if (!m_pageViewController)
        return;
    MVPageListView *list = m_pageViewController->pageListView();
    if (!list)
        return;
    const QList<MVPageView *> visible = list->visiblePageViews();
    for (MVPageView *pageView : list->existingPageViews()) {
        pageView->removeAllSelectedAnnotViews();
        if (visible.contains(pageView))
            pageView->update();
    }
}

QList<MVAnnotBaseView *> MVDocumentViewController::allPageViewSelectedAnnotViews() const
{
    QList<MVAnnotBaseView *> views;
    MVPageListView *list = m_pageViewController ? m_pageViewController->pageListView() : nullptr;
    if (!list)
        return views;
    for (MVPageView *pageView : list->existingPageViews())
        views += pageView->selectedAnnotViews();
    return views;
}

void MVDocumentViewController::updateSelectedAnnotAppearance(MVPageView *pageView)
{
    auto list = pageView && pageView->pdfPage() ? GXPDFPageAnnots::pdfObject(pageView->pdfPage()) : nullptr;
    if (list)
        list->updateAnnotsAppearance(pageView->selectedAnnots());
}

void MVDocumentViewController::updatePencilAnnotAppearance(MVPageView *pageView)
{
    auto list = pageView && pageView->pdfPage() ? GXPDFPageAnnots::pdfObject(pageView->pdfPage()) : nullptr;
    if (!list)
        return;
    GXPDFPageAnnotList inks;
    for (const auto &annot : list->annots())
        if (annot && annot->kind() == GXPDFPageAnnotKindInk)
            inks.append(annot);
    if (!inks.isEmpty())
        list->updateAnnotsAppearance(inks);
}

void MVDocumentViewController::clearDirectingAreaDrawing(MVPageView *pageView)
{
    if (!pageView)
        return;
    for (MVAnnotBaseView *view : pageView->annotViews())
        if (view->isDrawDirectingArea())
            view->clearDirectingAreaDrawing();
}

// ---- mode changes ----

void MVDocumentViewController::resetAnnotMode()
{
    MVStatusCenter *center = MVStatusCenter::share();
    const qint64 kind = MVStatus::annotKind(center->handleObject());
    MVPageListView *list = m_pageViewController ? m_pageViewController->pageListView() : nullptr;
    const std::shared_ptr<MVGraphicObject> current = m_graphicDraw ? m_graphicDraw->currentGraphic() : nullptr;
    if (kind >= GXPDFPageAnnotKindPolygon && kind <= GXPDFPageAnnotKindCloud && center->handleType() == MVHandleTypeCreate && current && list) {
        // The page that holds the shape, wherever the focus went since.
        if (MVPageView *pageView = MVGraphicDrawing::pageViewHolding(current, list->existingPageViews())) {
            const QList<MVAnnotBaseView *> selected = pageView->selectedAnnotViews();
            bool dropped = false;
            for (MVAnnotBaseView *view : selected) {
                const std::shared_ptr<MVGraphicObject> graphic = view->graphicObject();
                if (!graphic || graphic->isComplete() || !graphic->points())
                    continue;
                graphic->points()->append(current->endPoint());
                graphic->setComplete(true);
                if (!MVGraphicDrawing::addGraphicToPage(graphic, pageView)) {
                    pageView->removeAnnotSubview(view);
                    dropped = true;
                }
            }
            updateSelectedAnnotAppearance(pageView);
            pageView->update();
            // A shape of one point is not added; the lists forget it.
            if (dropped)
                updateCommentListView();
        }
        m_graphicDraw->setCurrentGraphic(nullptr);
    }
    endAnnotEditors();
    if (MVPageView *focus = list ? list->existingPageViewAtIndex(list->indexOfFocusPageView()) : nullptr)
        focus->update();
}

void MVDocumentViewController::updateAnnotMode(const std::shared_ptr<MVStatus> &newStatus)
{
    MVStatusCenter *center = MVStatusCenter::share();
    const std::shared_ptr<MVStatus> old = center->currentStatus();
    if (!old)
        return;
    MVAnnotItemController *panel = annotItemController();
    MVToolBox *box = m_toolBox.get();
    const qint64 oldMode = old->mainMode();
    const qint64 newMode = newStatus ? newStatus->mainMode() : -1;
    // A chosen stamp lasts as long as its tool: a change of tool or mode
    // drops it, a change of focus page or zoom (no new status) does not, or
    // the next click would draw an empty stamp box instead.
    if (m_annotStamp && newStatus &&
        (newMode != oldMode || newStatus->handleType() != old->handleType() ||
         newStatus->handleObject() != old->handleObject()))
        m_annotStamp->setStampData(nullptr);
    const qint64 newKind = newStatus ? MVStatus::annotKind(newStatus->handleObject()) : 0;
    auto restore = [box] {
        if (box)
            box->restoreView();
    };
    auto reload = [panel](qint64 kind) {
        if (panel)
            panel->reloadWithKind(kind);
    };

    // Comment mode.
    if (oldMode == MVMainModeComment) {
        if (!newStatus) {
            resetAnnotMode();
        } else if (newMode != MVMainModeComment) {
            resetAnnotMode();
            restore();
            reload(0);
            removeAllPageViewSelectedAnnotViews();
            logAnnotMode("Exit Annot Main Mode");
        } else {
            const bool toolChanged = old->handleObject() != newStatus->handleObject();
            if (toolChanged || old->handleObject() == MVHandleObjectNone || old->handleType() == MVHandleTypeEraser) {
                resetAnnotMode();
                removeAllPageViewSelectedAnnotViews();
                updateCommentListView();
            }
            if (toolChanged)
                reload(newKind);
            if (newStatus->handleType() == MVHandleTypeCreate && box)
                box->switchViewAtIndex(3);
        }
    } else if (newMode == MVMainModeComment) {
        reload(newKind);
        restore();
        logAnnotMode("Enter Annot Main Mode");
    }

    // Link mode.
    if (oldMode == MVMainModeLink) {
        if (!newStatus) {
            resetAnnotMode();
        } else if (newMode != MVMainModeLink) {
            resetAnnotMode();
            if (newMode == MVMainModeView)
                restore();
            removeAllPageViewSelectedAnnotViews();
            logAnnotMode("Exit Link Main Mode");
        }
    } else if (newMode == MVMainModeLink) {
        reload(2);
        logAnnotMode("Enter Link Main Mode");
    }

    // Text chosen before a markup tool stays chosen for it.
    if (m_textSelector &&
        !(newMode == MVMainModeComment && newStatus->handleType() == MVHandleTypeCreate && isMarkupTool(newStatus->handleObject())))
        m_textSelector->reset();

    if (newMode == MVMainModeComment || newMode == MVMainModeLink) {
        MVPageListView *list = m_pageViewController ? m_pageViewController->pageListView() : nullptr;
        MVPageView *focus = list ? list->existingPageViewAtIndex(list->indexOfFocusPageView()) : nullptr;
        if (newStatus->handleType() != MVHandleTypeCreate && (!focus || focus->selectedAnnotViews().isEmpty())) {
            restore();
        } else {
            if (box)
                box->switchViewAtIndex(3);
            if (panel) {
                panel->expandRootItemAtIndex(-1);
                panel->reloadWithKind(newKind);
            }
        }
    }
}
