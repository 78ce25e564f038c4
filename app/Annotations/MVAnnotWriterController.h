#pragma once
// Creates and edits one typewriter text in place: the editor view lies over
// the page view while the text's own appearance is off; the text and its
// rectangle go back to the annotation when the operation ends. Creating and
// editing open the text for typing.

#include "MVAnnotEditorController.h"
#include "MVAnnotWriterViewDelegate.h"

class MVAnnotWriterView;

class MVAnnotWriterController : public MVAnnotEditorController, public MVAnnotWriterViewDelegate {
public:
    MVAnnotWriterController();
    ~MVAnnotWriterController() override;

    MVAnnotWriterView *annotWriterView() const;

    void pdfPageAnnotUpdateAttribute(GXPDFPageAnnot *annot, QString selector) override;
    void writerViewTextRegionDidChange(MVAnnotWriterView *view, const QRectF &region) override;

protected:
    // A new text wraps at the page's right edge less 10; an existing one
    // keeps its width.
    QWidget *makeCreatingView(const std::shared_ptr<GXPDFPageAnnot> &annot, const QPointF &position,
                              MVPageView *pageView) override;
    QWidget *makeEditingView(const std::shared_ptr<GXPDFPageAnnot> &annot, MVPageView *pageView) override;
    void prepareView() override;
    void setViewEditable(bool editable) override;
    void didStartCreating() override;
    void rescaleView(double factor) override;
    void commitView(QWidget *view, const std::shared_ptr<GXPDFPageAnnot> &annot, bool onPage) override;
};
