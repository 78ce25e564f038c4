// The notice bar in the document view's message bar.

#include "MVDocumentViewController.h"

#include "Shell/NoticeBar/MVFormHightLightDelegate.h"
#include "Shell/NoticeBar/MVFormToolBarController.h"

#include <QVBoxLayout>

namespace {

// The document view as the notice bar's delegate.
class NoticeBarDelegate : public MVFormHightLightDelegate {
public:
    // The controller is kept as a plain pointer. It owns this object through
    // m_formToolBarDelegate, so the callbacks below rely on it being alive.
    explicit NoticeBarDelegate(MVDocumentViewController *controller) : m_controller(controller) {}
    void reSetClipViewSize(double height) override { m_controller->reSetClipViewSize(height); }
    QWidget *window() override { return m_controller->window(); }
    bool respondsToRequireOwnerpassword() const override { return true; }
    void clickRequireOwnerpassword(QObject *sender) override { m_controller->clickRequireOwnerpassword(sender); }

private:
    MVDocumentViewController *m_controller;
};

} // namespace

void MVDocumentViewController::makeNoticeBar()
{
    m_formtoolbarController = std::make_unique<MVFormToolBarController>();
    m_formToolBarDelegate = std::make_unique<NoticeBarDelegate>(this);
    m_formtoolbarController->setDelegate(m_formToolBarDelegate.get());
    auto *layout = new QVBoxLayout(m_messaegView);
    layout->setContentsMargins(0, 0, 0, 0);
    // Keeps the layout from imposing the bar's minimum size on the strip, whose height
    // showMessageView() and hideMessageView() set.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    layout->addWidget(m_formtoolbarController->view());
}

// Puts the flags found by setFormToolBarButtonStatus() on the bar. All three are switched off
// first, so a notice whose flag has since gone false does not linger. Set flags are then applied
// in rising priority, and the last call decides the type: a scanned document with form fields
// passes type 2, then 1, and ends on 1.
void MVDocumentViewController::showNotices()
{
    MVFormToolBarController *bar = m_formtoolbarController.get();
    if (!bar)
        return;
    bar->setIsCanSecurity(false);
    bar->setIsCanForm(false);
    bar->setIsCanOCR(false);
    bar->showFormToolBarShowType(false, -1);
    // The permissions notice wins over the form notice, which wins over OCR.
    if (m_formCanOCR) {
        bar->setIsCanOCR(true);
        bar->showFormToolBarShowType(true, 2);
    }
    if (m_formCanForm) {
        bar->setIsCanForm(true);
        bar->showFormToolBarShowType(true, 1);
    }
    if (m_formCanSecurity) {
        bar->setIsCanSecurity(true);
        bar->showFormToolBarShowType(true, 0);
    }
}
