#pragma once
// Creates and edits one typewriter text in place: the editor view lies over
// the page view while the text's own appearance is off; the text and its
// rectangle go back to the annotation when the operation ends.

#include "GXPDFPageAnnotDelegate.h"
#include "MVAnnotWriterViewDelegate.h"

#include <QPointF>
#include <QPointer>
#include <QRectF>

#include <memory>

class GXPDFPageAnnot;
class MVAnnotBaseView;
class MVAnnotWriterView;
class MVPageView;

class MVAnnotWriterController : public GXPDFPageAnnotDelegate, public MVAnnotWriterViewDelegate {
public:
    MVAnnotWriterController();
    ~MVAnnotWriterController() override;
    MVAnnotWriterController(const MVAnnotWriterController &) = delete;
    MVAnnotWriterController &operator=(const MVAnnotWriterController &) = delete;

    // A text the tool just made at a page-view point, open for typing and
    // then added to its page.
    void startCreateOperatePositionPageView(const std::shared_ptr<GXPDFPageAnnot> &annot, const QPointF &position,
                                            MVPageView *pageView);
    void startEditOperatePageView(const std::shared_ptr<GXPDFPageAnnot> &annot, MVPageView *pageView);
    // As an edit, left not editable (the selected state).
    void startSelectOperatePageView(const std::shared_ptr<GXPDFPageAnnot> &annot, MVPageView *pageView);
    void endOperation();
    bool hasOperation() const { return m_hasOperation; }
    void updateOperation();

    // Out of line: the guarded classes are only declared here.
    MVPageView *pageView() const;
    void setPageView(MVPageView *pageView);
    const std::shared_ptr<GXPDFPageAnnot> &pdfPageAnnot() const { return m_pdfPageAnnot; }
    void setPdfPageAnnot(const std::shared_ptr<GXPDFPageAnnot> &annot) { m_pdfPageAnnot = annot; }
    MVAnnotWriterView *annotWriterView() const;
    double scale() const { return m_scale; }
    static void scaleRectScale(QRectF &rect, double factor);

    void pdfPageAnnotUpdateAttribute(GXPDFPageAnnot *annot, QString selector) override;
    void writerViewTextRegionDidChange(MVAnnotWriterView *view, const QRectF &region) override;

private:
    bool beginWith(const std::shared_ptr<GXPDFPageAnnot> &annot, MVPageView *pageView);
    // Shows the view and hands the annotation over to the controller.
    void attachView(bool editable);

    QPointer<MVPageView> m_pageView;
    std::shared_ptr<GXPDFPageAnnot> m_pdfPageAnnot;
    QPointer<MVAnnotWriterView> m_annotWriterView;
    QPointer<MVAnnotBaseView> m_annotView;
    bool m_hasOperation = false;
    double m_scale = 1;
};
