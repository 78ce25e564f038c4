#pragma once
// The camera window of custom stamps: a live picture of the default camera,
// Back and Accept. Accept takes one 320 x 240 still and opens the
// create-stamp-image window's image tab with it. Answers -1 for the close
// box, 0 for Back (and for a still without picture data), else what the
// create-stamp-image window answered. Without a camera Accept stays off and
// the window says so.

#include "DocumentView/MVWindowController.h"

#include <QImage>
#include <QPointer>

class MVCaptureSource;
class QDialog;
class QLabel;
class QPushButton;
class QVideoWidget;

class MVCaptureWindowController : public MVWindowController {
    Q_OBJECT
public:
    MVCaptureWindowController();
    ~MVCaptureWindowController() override;
    static MVCaptureWindowController *share();

    int showCaptureWindow();
    void clickOKBtn();
    void clickCancelBtn();
    bool windowShouldClose(QWidget *) override;

    // While the window is shown, else null.
    MVCaptureSource *captureSource() const;
    QDialog *dialog() const;
    QPushButton *btnBack() const { return m_btnBack; }
    QPushButton *btnAceept() const { return m_btnAceept; }
    QLabel *noCameraLabel() const { return m_noCameraLabel; }
    int buttonType() const { return m_buttonType; }

protected:
    QWidget *windowFromNib(const QString &nibName) override;

private:
    void startCapture();
    void closeWindow();
    void stillArrived(const QImage &image);

    QWidget *m_mCaptureView = nullptr;
    QVideoWidget *m_preview = nullptr;
    QLabel *m_noCameraLabel = nullptr;
    QPushButton *m_btnBack = nullptr;
    QPushButton *m_btnAceept = nullptr;
    QPointer<MVCaptureSource> m_source;
    int m_buttonType = -1;
    bool m_stillArrived = false;
    QImage m_still;
};
