/*
 * Runs one editor widget at a time over a page view, from its start to the write-back. A start
 * goes through beginWith, which ends a running operation and records annotation, page view and
 * scale; a subclass then makes the widget and attachView fills, shows and registers it.
 * updateOperation keeps the widget at the display scale, and endOperation moves the state into
 * locals before the subclass commits. Widget and views are held by QPointer, so one destroyed
 * meanwhile reads as null.
 */
#include "MVAnnotEditorController.h"

#include "MVAnnotBaseView.h"
#include "MVAnnotEditing.h"
#include "MVEditorTextView.h"
#include "DocumentView/PageList/MVPageView.h"

#include <QWidget>

MVAnnotEditorController::MVAnnotEditorController(quint32 kind, bool opensForTyping, bool silencesAnnotView)
    : m_kind(kind), m_opensForTyping(opensForTyping), m_silencesAnnotView(silencesAnnotView)
{
}

// Only unregisters from the annotation. Nothing is committed here: the subclass part is already
// gone, so its commitView can no longer be reached.
MVAnnotEditorController::~MVAnnotEditorController()
{
    if (m_pdfPageAnnot)
        m_pdfPageAnnot->removeDelegate(this);
}

MVPageView *MVAnnotEditorController::pageView() const { return m_pageView; }

void MVAnnotEditorController::setPageView(MVPageView *pageView) { m_pageView = pageView; }

// Scales the origin along with the size: (10, 20, 30 x 40) by 2 becomes (20, 40, 60 x 80).
void MVAnnotEditorController::scaleRectScale(QRectF &rect, double factor)
{
    rect = QRectF(rect.topLeft() * factor, rect.size() * factor);
}

QFont MVAnnotEditorController::annotFont() const
{
    return MVEditorTextView::fontNamedSize(m_pdfPageAnnot->fontName(), m_pdfPageAnnot->fontSize() * m_scale);
}

bool MVAnnotEditorController::showViewForRect(const QRectF &rect)
{
    if (!m_editorView)
        return false;
    if (rect.width() == 0 || rect.height() == 0) {
        m_editorView->hide();
        return false;
    }
    m_editorView->show();
    return true;
}

bool MVAnnotEditorController::beginWith(const std::shared_ptr<GXPDFPageAnnot> &annot, MVPageView *pageView)
{
    // Checked before the running operation is ended, so a refused start leaves that one as it was.
    if (!annot || annot->kind() != m_kind || !pageView || !MVAnnotEditing::canChangeComments())
        return false;
    // Has to precede the assignments below, because ending clears these same fields.
    endOperation();
    m_pdfPageAnnot = annot;
    m_pageView = pageView;
    m_scale = MVAnnotEditing::displayScale(annot);
    return true;
}

void MVAnnotEditorController::dropOperation()
{
    m_pdfPageAnnot.reset();
    m_pageView = nullptr;
}

void MVAnnotEditorController::claimAnnotView()
{
    // The assignment inside the condition leaves m_annotView null when the page has no view for
    // the annotation yet; a creation relies on that to try again after the add.
    if (!m_pageView || !m_pdfPageAnnot || !(m_annotView = m_pageView->annotView(m_pdfPageAnnot)))
        return;
    m_annotView->setIsEditMode(true);
    if (m_silencesAnnotView)
        m_pdfPageAnnot->removeDelegate(m_annotView);
    m_annotView->update();
}

void MVAnnotEditorController::attachView()
{
    QWidget *view = m_editorView;
    prepareView();
    if (view->parentWidget() != m_pageView)
        view->setParent(m_pageView);
    // Qt hides a widget when its parent changes, so showing has to follow setParent.
    view->show();
    view->raise();
    claimAnnotView();
    m_hasOperation = true;
    m_pdfPageAnnot->addDelegate(this);
    m_pdfPageAnnot->setCanDrawAppearance(false);
    setViewEditable(m_opensForTyping);
}

void MVAnnotEditorController::startCreateOperatePositionPageView(const std::shared_ptr<GXPDFPageAnnot> &annot,
                                                                 const QPointF &position, MVPageView *pageView)
{
    if (!beginWith(annot, pageView))
        return;
    m_editorView = makeCreatingView(annot, position, pageView);
    if (!m_editorView) {
        dropOperation();
        return;
    }
    attachView();
    if (auto list = MVAnnotEditing::pageAnnots(annot))
        list->addAnnot(annot);
    // The page may make the annotation's view only now that it is on the page.
    if (!m_annotView)
        claimAnnotView();
    // Tested again because the pointer is null if the operation ended or the widget was destroyed
    // during the add.
    if (m_editorView) {
        m_editorView->raise();
        didStartCreating();
    }
}

void MVAnnotEditorController::startEditOperatePageView(const std::shared_ptr<GXPDFPageAnnot> &annot,
                                                       MVPageView *pageView)
{
    if (!beginWith(annot, pageView))
        return;
    m_editorView = makeEditingView(annot, pageView);
    if (!m_editorView) {
        dropOperation();
        return;
    }
    attachView();
    didStartEditing();
    // With drawing off, the page no longer shows the annotation under the editor.
    if (auto list = MVAnnotEditing::pageAnnots(annot))
        list->updateAnnotsAppearance({annot});
}

void MVAnnotEditorController::startSelectOperatePageView(const std::shared_ptr<GXPDFPageAnnot> &annot,
                                                         MVPageView *pageView)
{
    startEditOperatePageView(annot, pageView);
    // After a refused start an earlier operation may still be running on another annotation;
    // comparing the annotations keeps that editor's state untouched.
    if (m_editorView && m_pdfPageAnnot == annot)
        setViewEditable(false);
}

void MVAnnotEditorController::updateOperation()
{
    if (!m_editorView || !m_pdfPageAnnot)
        return;
    const double s1 = MVAnnotEditing::displayScale(m_pdfPageAnnot);
    if (m_scale <= 0 || s1 <= 0 || s1 == m_scale)
        return;
    // The factor is relative to the last scale applied: opened at 1.5 and now at 3, the view grows
    // by 2, and m_scale moves to 3 for the next call.
    rescaleView(s1 / m_scale);
    m_scale = s1;
}

void MVAnnotEditorController::endOperation()
{
    // This copy keeps the annotation alive after the member is reset below.
    const std::shared_ptr<GXPDFPageAnnot> annot = m_pdfPageAnnot;
    if (!annot || annot->kind() != m_kind) {
        m_hasOperation = false;
        return;
    }
    annot->setCanDrawAppearance(true);
    annot->removeDelegate(this);
    const bool onPage = MVAnnotEditing::isOnItsPage(annot);
    // What is written is in the current scale throughout.
    if (onPage)
        updateOperation();
    QPointer<QWidget> view = m_editorView;
    QPointer<MVPageView> pageView = m_pageView;
    QPointer<MVAnnotBaseView> annotView = m_annotView;
    // Released first: a change of the tool below ends the editors again.
    m_pdfPageAnnot.reset();
    m_editorView = nullptr;
    m_annotView = nullptr;
    m_pageView = nullptr;
    m_hasOperation = false;
    if (view)
        commitView(view, annot, onPage);
    // Puts back the delegate that claimAnnotView may have removed, after the commit so that a
    // silenced view does not hear of the commit's changes. The test avoids a second registration
    // for kinds that never removed it.
    if (annotView && !annot->delegateHasExist(annotView))
        annot->addDelegate(annotView);
    MVAnnotEditing::closeEditor(annot, annotView, view, pageView, m_kind);
}
