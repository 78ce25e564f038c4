#pragma once
// The tip shown when the OCR plug-in is there but does not open: reinstall
// the program. One shared instance, run as a sheet.

#include "DocumentView/MVWindowController.h"

class QDialog;
class QLabel;

class MVOCRTipInstallWindowController : public MVWindowController {
    Q_OBJECT
public:
    MVOCRTipInstallWindowController();
    ~MVOCRTipInstallWindowController() override;

    void showSheetWindow(QWidget *parent);
    void clickOkBtn();
    QDialog *dialog() const;
    QLabel *txtTitle() const { return m_txtTitle; }
    QLabel *txtStep2Contnet() const { return m_txtStep2Contnet; }
    QLabel *txtStep3Contnet() const { return m_txtStep3Contnet; }
    QLabel *txtProductName() const { return m_txtProductName; }

protected:
    QWidget *windowFromNib(const QString &nibName) override;
    void windowDidLoad() override;

private:
    QLabel *m_txtTitle = nullptr;
    QLabel *m_txtStep2Contnet = nullptr;
    QLabel *m_txtStep3Contnet = nullptr;
    QLabel *m_txtProductName = nullptr;
};
