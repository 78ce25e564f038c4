#pragma once
// Types into a free text (or a callout's box) in place. The box belongs to
// one annotation and its view, held from opening to closing: whatever
// becomes of the page's selection meanwhile, the typing goes back to them.

#include "annotation/GXPDFPageAnnotDelegate.h"

#include <QPointer>
#include <QRectF>

#include <memory>

class GXPDFPageAnnot;
class MVAnnotBaseView;
class MVAnnotTextBoxView;
class MVPageView;
class QObject;

class MVAnnotTextBoxController : public GXPDFPageAnnotDelegate {
public:
    MVAnnotTextBoxController();
    ~MVAnnotTextBoxController() override;
    MVAnnotTextBoxController(const MVAnnotTextBoxController &) = delete;
    MVAnnotTextBoxController &operator=(const MVAnnotTextBoxController &) = delete;

    // Opens a box for the page view's last selected annotation.
    void editTextBoxAnnot(MVPageView *pageView);
    // The sender's represented object (a QAction's data) is the page view.
    void editTextBoxAnnotClick(QObject *sender);
    // Commits and closes the open box.
    void exitTextBoxEditMode();
    bool isEditing() const;
    QRectF frame() const;

    // Out of line: the guarded classes are only declared here.
    MVPageView *pageView() const;
    MVAnnotTextBoxView *textBoxView() const;
    const std::shared_ptr<GXPDFPageAnnot> &pdfPageAnnot() const { return m_pdfPageAnnot; }

    void pdfPageAnnotUpdateAttribute(GXPDFPageAnnot *annot, QString selector) override;

private:
    void closeBox();

    QPointer<MVPageView> m_pageView;
    QPointer<MVAnnotTextBoxView> m_textBoxView;
    std::shared_ptr<GXPDFPageAnnot> m_pdfPageAnnot;
    QPointer<MVAnnotBaseView> m_annotView;
};
