#pragma once
// Creates and edits one callout in place: the editor view lies over the page
// view while the callout's own appearance is off, and everything goes back
// to the annotation when the operation ends. A new callout follows the
// pointer until the next press; every start leaves it selected, not typing.

#include "MVAnnotCalloutViewDelegate.h"
#include "MVAnnotEditorController.h"

class MVAnnotCalloutView;

class MVAnnotCalloutController : public MVAnnotEditorController, public MVAnnotCalloutViewDelegate {
public:
    MVAnnotCalloutController();
    ~MVAnnotCalloutController() override;

    MVAnnotCalloutView *annotCalloutView() const;

    void pdfPageAnnotUpdateAttribute(GXPDFPageAnnot *annot, QString selector) override;
    void calloutViewTextRegionDidChange(MVAnnotCalloutView *view, const QRectF &textRegion) override;

protected:
    QWidget *makeCreatingView(const std::shared_ptr<GXPDFPageAnnot> &annot, const QPointF &position,
                              MVPageView *pageView) override;
    QWidget *makeEditingView(const std::shared_ptr<GXPDFPageAnnot> &annot, MVPageView *pageView) override;
    void prepareView() override;
    void setViewEditable(bool editable) override;
    void didStartCreating() override;
    void didStartEditing() override;
    void rescaleView(double factor) override;
    void commitView(QWidget *view, const std::shared_ptr<GXPDFPageAnnot> &annot, bool onPage) override;

private:
    void writeGeometry();
};
