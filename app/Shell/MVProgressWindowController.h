#pragma once
// The progress sheet of saving and of the document operations: a label, a
// bar, Cancel (0) and OK (1). The bar and label repaint at once, as the
// operation often holds the main thread; endSheetInSafelyWay may be called
// from any thread and returns once the sheet is gone.

#include "DocumentView/MVWindowController.h"

class MVProgressWindowDelegate;
class QDialog;
class QLabel;
class QProgressBar;
class QPushButton;

class MVProgressWindowController : public MVWindowController {
    Q_OBJECT
public:
    // Builds the window from "MVProgressWindow" at once.
    MVProgressWindowController();

    void initProgressWindowData();

    void setWindowController(cocoa::WindowController *controller) { m_windowController = controller; }
    cocoa::WindowController *windowController() const { return m_windowController; }
    void setDelegate(MVProgressWindowDelegate *delegate) { m_delegate = delegate; }

    void setMinValue(double value);
    void setMaxValue(double value);
    double minValue() const { return m_min; }
    double maxValue() const { return m_max; }
    void setProgressValue(double value);
    double progressValue() const { return m_value; }
    void setLabTxtValue(const QString &text);

    void setCancelHidden(bool hidden);
    void setOKBtnHidden(bool hidden);
    void setProgressHidden(bool hidden);
    void setOKEnable(bool enabled);
    void setCancelEnalbe(bool enabled);
    void setNSProgressIndicator(bool indeterminate);
    void setStartAnimation();

    void showMVProgressWindow();
    void clickCancelBtn();
    void clickOKBtn();
    void progressWindowEndSheetReturnCode(qint64 code);
    void endSheetInSafelyWay();

    QLabel *txtValue() const { return m_txtValue; }
    QProgressBar *progress() const { return m_progress; }
    QPushButton *btnCancel() const { return m_btnCancel; }
    QPushButton *btnOK() const { return m_btnOK; }

protected:
    QWidget *windowFromNib(const QString &nibName) override;
    void windowDidLoad() override;

private:
    void updateBar();
    void endSheetOnMainThread();
    QDialog *sheet();

    cocoa::WindowController *m_windowController = nullptr;
    MVProgressWindowDelegate *m_delegate = nullptr;
    QLabel *m_txtValue = nullptr;
    QProgressBar *m_progress = nullptr;
    QPushButton *m_btnCancel = nullptr;
    QPushButton *m_btnOK = nullptr;
    double m_min = 0;
    double m_max = 100;
    double m_value = 0;
    bool m_indeterminate = false;
    bool m_animating = false;
};
