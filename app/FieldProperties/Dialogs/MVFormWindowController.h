#pragma once
// Base of the small modal dialogs of field actions: the field being edited,
// the button the dialog was ended with (1 confirms, 0 cancels), and the
// run: centred, modal, ordered out when it ends. The window's close button
// counts as Cancel; the controller and its window stay for the next use.

#include "DocumentView/MVWindowController.h"

#include <memory>

class GXPDFPageField;

class MVFormWindowController : public MVWindowController {
    Q_OBJECT
public:
    MVFormWindowController();
    ~MVFormWindowController() override;

    std::shared_ptr<GXPDFPageField> pdfPageField() const { return m_pdfPageField; }
    void setPdfPageField(const std::shared_ptr<GXPDFPageField> &field) { m_pdfPageField = field; }
    int buttonType() const { return m_buttonType; }

    // Ends the modal run and orders the window out.
    void closeWindow();
    bool windowShouldClose(QWidget *sender) override;

protected:
    void centerWindow();
    // Runs the window modally; answers the button it was ended with.
    int runModal();
    void endWithButton(int buttonType);

    std::shared_ptr<GXPDFPageField> m_pdfPageField;
    int m_buttonType = 0;

private:
    bool m_running = false;
};
