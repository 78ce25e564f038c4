#pragma once
// The sheet that asks for a page number. Typing keeps the field a plain
// number of at most six digits; OK accepts 1 to the page count (else an alert
// sheet on this sheet says the range is invalid and the sheet stays); the
// owner, the document view controller, jumps when the sheet ends with 1.

#include "DocumentView/MVWindowController.h"

#include <memory>

class MVDocumentViewController;
class MVMessageBox;
class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;

class MVGoToPageWindowController : public MVWindowController {
    Q_OBJECT
public:
    MVGoToPageWindowController();
    ~MVGoToPageWindowController() override;

    void setViewController(MVDocumentViewController *controller) { m_viewController = controller; }
    MVDocumentViewController *viewController() const { return m_viewController; }

    // Offers the current page and begins the sheet on the view controller's window.
    void showGotoPageWindowPageCount(qint64 pageNum, qint64 pageCount);
    void clickOKBtn();
    void clickCancelBtn();
    qint64 gotoPageNum() const;
    void txtPageNumDidChange();

    QLineEdit *txtPageNum() const { return m_txtPageNum; }
    QLabel *txtLabGotoPage() const { return m_txtLabGotoPage; }
    QPushButton *btnOK() const { return m_btnOK; }
    QPushButton *btnCancel() const { return m_btnCancel; }
    // The range alert while it is shown, else null.
    MVMessageBox *rangeAlert() const { return m_alert.get(); }
    QDialog *sheet() const;

    bool windowShouldClose(QWidget *) override { return true; }

    // The leading integer of the text as a C integer reading takes it:
    // blanks, a sign, digits; 0 when there is none; clamped to 32 bits.
    static qint64 intValue(const QString &text);

protected:
    QWidget *windowFromNib(const QString &nibName) override;
    void windowDidLoad() override;

private:
    MVDocumentViewController *m_viewController = nullptr;
    qint64 m_pageNum = 0;
    qint64 m_pageCount = 0;
    QLineEdit *m_txtPageNum = nullptr;
    QLabel *m_txtLabGotoPage = nullptr;
    QPushButton *m_btnOK = nullptr;
    QPushButton *m_btnCancel = nullptr;
    std::unique_ptr<MVMessageBox> m_alert;
};
