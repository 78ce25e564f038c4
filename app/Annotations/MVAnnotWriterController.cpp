#include "MVAnnotWriterController.h"

#include "MVAnnotBaseView.h"
#include "MVAnnotEditing.h"
#include "MVAnnotWriterView.h"
#include "MVEditorTextView.h"
#include "MVGraphicObject.h"
#include "MVPageView.h"

#include <algorithm>

namespace {

QColor textColorOf(const std::shared_ptr<GXPDFPageAnnot> &annot)
{
    QColor color = annot->fontColor();
    color.setAlphaF(float(std::clamp(annot->opacity(), 0.0, 1.0)));
    return color;
}

} // namespace

MVAnnotWriterController::MVAnnotWriterController() = default;

MVPageView *MVAnnotWriterController::pageView() const { return m_pageView; }

void MVAnnotWriterController::setPageView(MVPageView *pageView) { m_pageView = pageView; }

MVAnnotWriterView *MVAnnotWriterController::annotWriterView() const { return m_annotWriterView; }

MVAnnotWriterController::~MVAnnotWriterController()
{
    if (m_pdfPageAnnot)
        m_pdfPageAnnot->removeDelegate(this);
    if (m_annotWriterView)
        m_annotWriterView->setDelegate(nullptr);
}

void MVAnnotWriterController::scaleRectScale(QRectF &rect, double factor)
{
    rect = QRectF(rect.topLeft() * factor, rect.size() * factor);
}

bool MVAnnotWriterController::beginWith(const std::shared_ptr<GXPDFPageAnnot> &annot, MVPageView *pageView)
{
    if (!annot || annot->kind() != GXPDFPageAnnotKindTypewriter || !pageView || !MVAnnotEditing::canChangeComments())
        return false;
    endOperation();
    m_pdfPageAnnot = annot;
    m_pageView = pageView;
    m_scale = MVAnnotEditing::displayScale(annot);
    return true;
}

void MVAnnotWriterController::attachView(bool editable)
{
    const auto &annot = m_pdfPageAnnot;
    m_annotWriterView->setDelegate(this);
    m_annotWriterView->setTextColor(textColorOf(annot));
    m_annotWriterView->show();
    m_annotWriterView->raise();
    if ((m_annotView = m_pageView->annotView(annot)))
        m_annotView->setIsEditMode(true);
    m_hasOperation = true;
    annot->addDelegate(this);
    annot->setCanDrawAppearance(false);
    m_annotWriterView->setEditable(editable);
}

void MVAnnotWriterController::startCreateOperatePositionPageView(const std::shared_ptr<GXPDFPageAnnot> &annot,
                                                                 const QPointF &P, MVPageView *pageView)
{
    if (!beginWith(annot, pageView))
        return;
    const QFont font = MVEditorTextView::fontNamedSize(annot->fontName(), annot->fontSize() * m_scale);
    const auto &page = annot->pdfPage();
    const double showWidth = page ? page->showRect().width() : pageView->width();
    m_annotWriterView = new MVAnnotWriterView(QRectF(P.x(), P.y(), 10, 10), QString(), font,
                                              MVAnnotEditing::textRotation(annot), pageView);
    m_annotWriterView->setInputWidth(showWidth - P.x() - 10);
    attachView(true);
    if (auto list = MVAnnotEditing::pageAnnots(annot))
        list->addAnnot(annot);
    if (!m_annotView && m_pageView && (m_annotView = m_pageView->annotView(annot)))
        m_annotView->setIsEditMode(true);
    if (m_annotWriterView) {
        m_annotWriterView->raise();
        m_annotWriterView->setEditable(true);
    }
}

void MVAnnotWriterController::startEditOperatePageView(const std::shared_ptr<GXPDFPageAnnot> &annot,
                                                       MVPageView *pageView)
{
    if (!beginWith(annot, pageView))
        return;
    const QFont font = MVEditorTextView::fontNamedSize(annot->fontName(), annot->fontSize() * m_scale);
    // No input width: an existing text keeps its width and wraps inside it.
    m_annotWriterView = new MVAnnotWriterView(annot->rect(), annot->contents(), font,
                                              MVAnnotEditing::textRotation(annot), pageView);
    attachView(true);
    if (auto list = MVAnnotEditing::pageAnnots(annot))
        list->updateAnnotsAppearance({annot});
}

void MVAnnotWriterController::startSelectOperatePageView(const std::shared_ptr<GXPDFPageAnnot> &annot,
                                                         MVPageView *pageView)
{
    startEditOperatePageView(annot, pageView);
    if (m_annotWriterView && m_pdfPageAnnot == annot)
        m_annotWriterView->setEditable(false);
}

void MVAnnotWriterController::updateOperation()
{
    if (!m_annotWriterView || !m_pdfPageAnnot)
        return;
    const double s1 = MVAnnotEditing::displayScale(m_pdfPageAnnot);
    if (m_scale <= 0 || s1 <= 0 || s1 == m_scale)
        return;
    const double k = s1 / m_scale;
    QRectF region = m_annotWriterView->textRegion();
    scaleRectScale(region, k);
    QFont font = m_annotWriterView->font();
    font.setPointSizeF(font.pointSizeF() * k);
    // Sizes are in the new scale from here on: a wider input width too.
    m_annotWriterView->setInputWidth(m_annotWriterView->inputWidth() * k);
    m_annotWriterView->setFont(font);
    m_annotWriterView->setTextRegion(region);
    m_scale = s1;
}

void MVAnnotWriterController::endOperation()
{
    const std::shared_ptr<GXPDFPageAnnot> annot = m_pdfPageAnnot;
    if (!annot || annot->kind() != GXPDFPageAnnotKindTypewriter) {
        m_hasOperation = false;
        return;
    }
    annot->setCanDrawAppearance(true);
    annot->removeDelegate(this);
    if (MVAnnotEditing::isOnItsPage(annot) && m_annotWriterView) {
        updateOperation();
        annot->beginUndoRedoGroup();
        annot->setRect(m_annotWriterView->textRegion());
        annot->setContents(m_annotWriterView->text());
        annot->endUndoRedoGroup();
    }
    QPointer<MVAnnotWriterView> view = m_annotWriterView;
    QPointer<MVPageView> pageView = m_pageView;
    QPointer<MVAnnotBaseView> annotView = m_annotView;
    m_pdfPageAnnot.reset();
    m_annotWriterView = nullptr;
    m_annotView = nullptr;
    m_pageView = nullptr;
    m_hasOperation = false;
    if (view)
        view->setDelegate(nullptr);
    MVAnnotEditing::closeEditor(annot, annotView, view, pageView, GXPDFPageAnnotKindTypewriter);
}

void MVAnnotWriterController::pdfPageAnnotUpdateAttribute(GXPDFPageAnnot *annot, QString selector)
{
    MVAnnotWriterView *view = m_annotWriterView;
    if (!view || !annot || annot != m_pdfPageAnnot.get())
        return;
    if (selector == QLatin1String("setRect:")) {
        const QRectF rect = annot->rect();
        if (rect.width() == 0 || rect.height() == 0) {
            view->hide();
        } else {
            view->show();
            if (rect != view->textRegion())
                view->setTextRegion(rect);
        }
    } else if (selector == QLatin1String("setOpacity:")) {
        view->setTextColor(textColorOf(m_pdfPageAnnot));
    } else if (selector == QLatin1String("setContents:")) {
        view->setText(annot->contents());
    } else if (selector == QLatin1String("setFontSize:") || selector == QLatin1String("setFontName:")) {
        view->setFont(MVEditorTextView::fontNamedSize(annot->fontName(), annot->fontSize() * m_scale));
    } else if (selector == QLatin1String("setFontColor:")) {
        view->setTextColor(annot->fontColor());
    }
}

void MVAnnotWriterController::writerViewTextRegionDidChange(MVAnnotWriterView *view, const QRectF &region)
{
    if (view == m_annotWriterView && m_pdfPageAnnot)
        m_pdfPageAnnot->setRect(region);
}
