#pragma once
// The run of an in-place editor that lies over a page view while its
// annotation's own appearance is off: starting on a new, an existing or a
// selected annotation of the editor's kind, following the display scale, and
// ending, which writes the edit back. The kinds supply the editor view, what
// it takes from the annotation and what goes back.

#include "annotation/GXPDFPageAnnotDelegate.h"

#include <QFont>
#include <QPointF>
#include <QPointer>
#include <QRectF>

#include <memory>

class GXPDFPageAnnot;
class MVAnnotBaseView;
class MVPageView;
class QWidget;

class MVAnnotEditorController : public GXPDFPageAnnotDelegate {
public:
    ~MVAnnotEditorController() override;
    MVAnnotEditorController(const MVAnnotEditorController &) = delete;
    MVAnnotEditorController &operator=(const MVAnnotEditorController &) = delete;

    // An annotation the tool just made, at a page-view point; it is added to
    // its page once the editor is on it.
    void startCreateOperatePositionPageView(const std::shared_ptr<GXPDFPageAnnot> &annot, const QPointF &position,
                                            MVPageView *pageView);
    void startEditOperatePageView(const std::shared_ptr<GXPDFPageAnnot> &annot, MVPageView *pageView);
    // As an edit, left not editable (the selected state).
    void startSelectOperatePageView(const std::shared_ptr<GXPDFPageAnnot> &annot, MVPageView *pageView);
    // Commits and closes; harmless without an operation.
    void endOperation();
    bool hasOperation() const { return m_hasOperation; }
    // The editor at the document's current display scale.
    void updateOperation();

    // Out of line: the guarded classes are only declared here.
    MVPageView *pageView() const;
    void setPageView(MVPageView *pageView);
    const std::shared_ptr<GXPDFPageAnnot> &pdfPageAnnot() const { return m_pdfPageAnnot; }
    void setPdfPageAnnot(const std::shared_ptr<GXPDFPageAnnot> &annot) { m_pdfPageAnnot = annot; }
    double scale() const { return m_scale; }

    static void scaleRectScale(QRectF &rect, double factor);

protected:
    // `opensForTyping`: whether a start leaves the view editable;
    // `silencesAnnotView`: whether the page view's own view of the
    // annotation stops hearing of its changes while it is edited.
    MVAnnotEditorController(quint32 kind, bool opensForTyping, bool silencesAnnotView);

    // The editor views of a creation and of an edit, on the page view; none
    // when the annotation gives no view.
    virtual QWidget *makeCreatingView(const std::shared_ptr<GXPDFPageAnnot> &annot, const QPointF &position,
                                      MVPageView *pageView) = 0;
    virtual QWidget *makeEditingView(const std::shared_ptr<GXPDFPageAnnot> &annot, MVPageView *pageView) = 0;
    // What the view takes from the annotation, the controller its delegate.
    virtual void prepareView() = 0;
    virtual void setViewEditable(bool editable) = 0;
    // After the annotation went on its page, and after an edit's view is attached.
    virtual void didStartCreating() {}
    virtual void didStartEditing() {}
    virtual void rescaleView(double factor) = 0;
    // Ends the view's own work and, when the annotation is still on its
    // page, writes the edit back as one undo step; the view then drops the
    // controller as its delegate.
    virtual void commitView(QWidget *view, const std::shared_ptr<GXPDFPageAnnot> &annot, bool onPage) = 0;

    // The annotation's font at the editor's scale.
    QFont annotFont() const;
    // A model rectangle of zero size hides the view; any other shows it.
    bool showViewForRect(const QRectF &rect);
    QWidget *editorView() const { return m_editorView; }

private:
    bool beginWith(const std::shared_ptr<GXPDFPageAnnot> &annot, MVPageView *pageView);
    void attachView();
    // The page view's own view of the annotation goes out of the way.
    void claimAnnotView();
    void dropOperation();

    const quint32 m_kind;
    const bool m_opensForTyping;
    const bool m_silencesAnnotView;
    QPointer<MVPageView> m_pageView;
    std::shared_ptr<GXPDFPageAnnot> m_pdfPageAnnot;
    QPointer<QWidget> m_editorView;
    QPointer<MVAnnotBaseView> m_annotView;
    bool m_hasOperation = false;
    double m_scale = 1;
};
