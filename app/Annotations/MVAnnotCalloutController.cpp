#include "MVAnnotCalloutController.h"

#include "MVAnnotBaseView.h"
#include "MVAnnotCalloutView.h"
#include "MVAnnotEditing.h"
#include "MVEditorTextView.h"
#include "MVGraphicObject.h"
#include "MVPageView.h"

MVAnnotCalloutController::MVAnnotCalloutController() = default;

MVPageView *MVAnnotCalloutController::pageView() const { return m_pageView; }

void MVAnnotCalloutController::setPageView(MVPageView *pageView) { m_pageView = pageView; }

MVAnnotCalloutView *MVAnnotCalloutController::annotCalloutView() const { return m_annotCalloutView; }

MVAnnotCalloutController::~MVAnnotCalloutController()
{
    if (m_pdfPageAnnot)
        m_pdfPageAnnot->removeDelegate(this);
    if (m_annotCalloutView)
        m_annotCalloutView->setDelegate(nullptr);
}

void MVAnnotCalloutController::scaleRectScale(QRectF &rect, double factor)
{
    rect = QRectF(rect.topLeft() * factor, rect.size() * factor);
}

bool MVAnnotCalloutController::beginWith(const std::shared_ptr<GXPDFPageAnnot> &annot, MVPageView *pageView)
{
    if (!annot || annot->kind() != GXPDFPageAnnotKindCallout || !pageView || !MVAnnotEditing::canChangeComments())
        return false;
    endOperation();
    m_pdfPageAnnot = annot;
    m_pageView = pageView;
    m_scale = MVAnnotEditing::displayScale(annot);
    return true;
}

void MVAnnotCalloutController::attachView()
{
    MVAnnotCalloutView *view = m_annotCalloutView;
    const auto &annot = m_pdfPageAnnot;
    view->setTextColor(annot->fontColor());
    view->setBorderColor(annot->borderColor());
    view->setFillColor(annot->fillColor());
    view->setBorderWidth(annot->borderWidth());
    view->setBorderStyle(int(annot->dashStyle()));
    view->setArrowStyle(int(annot->calloutEndStyle()));
    view->setOpacity(annot->opacity());
    view->setDelegate(this);
    view->setParent(m_pageView);
    view->show();
    view->raise();
    view->setEditable(false);
    if ((m_annotView = m_pageView->annotView(annot))) {
        m_annotView->setIsEditMode(true);
        annot->removeDelegate(m_annotView);
        m_annotView->update();
    }
    m_hasOperation = true;
    annot->addDelegate(this);
    annot->setCanDrawAppearance(false);
}

void MVAnnotCalloutController::startCreateOperatePositionPageView(const std::shared_ptr<GXPDFPageAnnot> &annot,
                                                                  const QPointF &position, MVPageView *pageView)
{
    if (!beginWith(annot, pageView))
        return;
    const QFont font = MVEditorTextView::fontNamedSize(annot->fontName(), annot->fontSize() * m_scale);
    m_annotCalloutView = MVAnnotCalloutView::calloutViewFontBorderWidthRotate(
        position, font, annot->borderWidth(), MVAnnotEditing::textRotation(annot), pageView);
    if (!m_annotCalloutView)
        return;
    attachView();
    if (auto list = MVAnnotEditing::pageAnnots(annot))
        list->addAnnot(annot);
    // The page may make the callout's view only now that it is on the page.
    if (!m_annotView && m_pageView && (m_annotView = m_pageView->annotView(annot))) {
        m_annotView->setIsEditMode(true);
        annot->removeDelegate(m_annotView);
    }
    if (m_annotCalloutView) {
        m_annotCalloutView->raise();
        m_annotCalloutView->trackPointerWhileCreating();
    }
}

void MVAnnotCalloutController::startEditOperatePageView(const std::shared_ptr<GXPDFPageAnnot> &annot,
                                                        MVPageView *pageView)
{
    if (!beginWith(annot, pageView))
        return;
    const QFont font = MVEditorTextView::fontNamedSize(annot->fontName(), annot->fontSize() * m_scale);
    m_annotCalloutView = MVAnnotCalloutView::initWithTextRegionTextFontArrowPointsBorderWidthRotate(
        annot->calloutTextRect(), annot->contents(), font, annot->calloutPoints(), annot->borderWidth(),
        MVAnnotEditing::textRotation(annot), pageView);
    if (!m_annotCalloutView) {
        m_pdfPageAnnot.reset();
        m_pageView = nullptr;
        return;
    }
    attachView();
    m_annotCalloutView->updateDisplay();
    if (auto list = MVAnnotEditing::pageAnnots(annot))
        list->updateAnnotsAppearance({annot});
}

void MVAnnotCalloutController::startSelectOperatePageView(const std::shared_ptr<GXPDFPageAnnot> &annot,
                                                          MVPageView *pageView)
{
    startEditOperatePageView(annot, pageView);
    if (m_annotCalloutView && m_pdfPageAnnot == annot)
        m_annotCalloutView->setEditable(false);
}

void MVAnnotCalloutController::updateOperation()
{
    if (!m_annotCalloutView || !m_pdfPageAnnot)
        return;
    const double s1 = MVAnnotEditing::displayScale(m_pdfPageAnnot);
    if (m_scale <= 0 || s1 <= 0 || s1 == m_scale)
        return;
    // The whole editor follows the zoom, leader and border included, so
    // that what is committed is in the new scale throughout.
    m_annotCalloutView->scaleBy(s1 / m_scale);
    m_scale = s1;
}

void MVAnnotCalloutController::writeGeometry()
{
    MVAnnotCalloutView *view = m_annotCalloutView;
    const auto &annot = m_pdfPageAnnot;
    annot->beginUndoRedoGroup();
    annot->setRect(view->calloutRegion());
    annot->setCalloutTextRect(view->textRegion());
    annot->setCalloutPoints(view->arrowPoints());
    annot->endUndoRedoGroup();
}

void MVAnnotCalloutController::endOperation()
{
    const std::shared_ptr<GXPDFPageAnnot> annot = m_pdfPageAnnot;
    if (!annot || annot->kind() != GXPDFPageAnnotKindCallout) {
        m_hasOperation = false;
        return;
    }
    annot->setCanDrawAppearance(true);
    annot->removeDelegate(this);
    QPointer<MVAnnotCalloutView> view = m_annotCalloutView;
    QPointer<MVPageView> pageView = m_pageView;
    QPointer<MVAnnotBaseView> annotView = m_annotView;
    // Released first: a change of the tool below ends the editors again.
    m_pdfPageAnnot.reset();
    m_annotCalloutView = nullptr;
    m_annotView = nullptr;
    m_pageView = nullptr;
    m_hasOperation = false;
    if (view && view->isCreating())
        view->setIsCreating(false);
    if (view && MVAnnotEditing::isOnItsPage(annot)) {
        const double s1 = MVAnnotEditing::displayScale(annot);
        if (s1 > 0 && m_scale > 0 && s1 != m_scale)
            view->scaleBy(s1 / m_scale);
        annot->beginUndoRedoGroup();
        annot->setRect(view->calloutRegion());
        annot->setCalloutTextRect(view->textRegion());
        annot->setContents(view->text());
        annot->setCalloutPoints(view->arrowPoints());
        annot->endUndoRedoGroup();
    }
    if (annotView && !annot->delegateHasExist(annotView))
        annot->addDelegate(annotView);
    if (view)
        view->setDelegate(nullptr);
    MVAnnotEditing::closeEditor(annot, annotView, view, pageView, GXPDFPageAnnotKindCallout);
}

void MVAnnotCalloutController::pdfPageAnnotUpdateAttribute(GXPDFPageAnnot *annot, QString selector)
{
    MVAnnotCalloutView *view = m_annotCalloutView;
    if (!view || !annot || annot != m_pdfPageAnnot.get())
        return;
    if (selector == QLatin1String("setRect:")) {
        const QRectF rect = annot->rect();
        if (rect.width() == 0 || rect.height() == 0) {
            view->hide();
        } else {
            view->show();
            view->setCalloutRegion(rect);
        }
    } else if (selector == QLatin1String("setOpacity:")) {
        view->setOpacity(annot->opacity());
    } else if (selector == QLatin1String("setContents:")) {
        view->setText(annot->contents());
    } else if (selector == QLatin1String("setFontSize:") || selector == QLatin1String("setFontName:")) {
        view->setFont(MVEditorTextView::fontNamedSize(annot->fontName(), annot->fontSize() * m_scale));
    } else if (selector == QLatin1String("setFontColor:")) {
        view->setTextColor(annot->fontColor());
    } else if (selector == QLatin1String("setBorderColor:")) {
        view->setBorderColor(annot->borderColor());
    } else if (selector == QLatin1String("setFillColor:")) {
        view->setFillColor(annot->fillColor());
        view->update();
    } else if (selector == QLatin1String("setBorderWidth:")) {
        view->setBorderWidth(annot->borderWidth());
    } else if (selector == QLatin1String("setDashStyle:")) {
        view->setBorderStyle(int(annot->dashStyle()));
    } else if (selector == QLatin1String("setCalloutEndStyle:")) {
        view->setArrowStyle(int(annot->calloutEndStyle()));
        // A new head changes the region the callout covers.
        writeGeometry();
    }
}

void MVAnnotCalloutController::calloutViewTextRegionDidChange(MVAnnotCalloutView *view, const QRectF &)
{
    if (view == m_annotCalloutView && m_pdfPageAnnot)
        writeGeometry();
}
