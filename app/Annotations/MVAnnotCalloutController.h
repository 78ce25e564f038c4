#pragma once
// Creates and edits one callout in place: the editor view lies over the page
// view while the callout's own appearance is off, and everything goes back
// to the annotation when the operation ends.

#include "GXPDFPageAnnotDelegate.h"
#include "MVAnnotCalloutViewDelegate.h"

#include <QPointF>
#include <QPointer>
#include <QRectF>

#include <memory>

class GXPDFPageAnnot;
class MVAnnotBaseView;
class MVAnnotCalloutView;
class MVPageView;

class MVAnnotCalloutController : public GXPDFPageAnnotDelegate, public MVAnnotCalloutViewDelegate {
public:
    MVAnnotCalloutController();
    ~MVAnnotCalloutController() override;
    MVAnnotCalloutController(const MVAnnotCalloutController &) = delete;
    MVAnnotCalloutController &operator=(const MVAnnotCalloutController &) = delete;

    // A callout the tool just made, at a page-view point: it follows the
    // pointer until the next press and is then added to its page.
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
    MVAnnotCalloutView *annotCalloutView() const;
    double scale() const { return m_scale; }

    static void scaleRectScale(QRectF &rect, double factor);

    void pdfPageAnnotUpdateAttribute(GXPDFPageAnnot *annot, QString selector) override;
    void calloutViewTextRegionDidChange(MVAnnotCalloutView *view, const QRectF &textRegion) override;

private:
    // Steps every start shares; false when the callout may not be edited.
    bool beginWith(const std::shared_ptr<GXPDFPageAnnot> &annot, MVPageView *pageView);
    void attachView();
    void writeGeometry();

    QPointer<MVPageView> m_pageView;
    std::shared_ptr<GXPDFPageAnnot> m_pdfPageAnnot;
    QPointer<MVAnnotCalloutView> m_annotCalloutView;
    // The page view's own view of the callout, out of the way while editing.
    QPointer<MVAnnotBaseView> m_annotView;
    bool m_hasOperation = false;
    double m_scale = 1;
};
