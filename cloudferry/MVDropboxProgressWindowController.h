#pragma once
// The sheet shown while a file goes up or comes down: the file's name, what
// happens to it, a bar from 0 to 100 and Cancel.

#include "controllers/WindowController.h"

class MVProgressDelegate;
class QDialog;
class QLabel;
class QProgressBar;
class QPushButton;

class MVDropboxProgressWindowController : public cocoa::WindowController {
    Q_OBJECT
public:
    MVDropboxProgressWindowController();
    ~MVDropboxProgressWindowController() override;

    void setDelegate(MVProgressDelegate *delegate) { m_delegate = delegate; }
    MVProgressDelegate *delegate() const { return m_delegate; }
    // 0 to 100.
    void setProgress(double value);
    double progress() const;
    void setLabelText(const QString &path, bool isUpload);
    void clickCancel();

    QDialog *sheet();
    QLabel *labelText() const { return m_label; }
    QLabel *introduceTxt() const { return m_intro; }
    QProgressBar *progressBar() const { return m_bar; }
    QPushButton *cancelBtn() const { return m_cancel; }

protected:
    QWidget *windowFromNib(const QString &nibName) override;

private:
    MVProgressDelegate *m_delegate = nullptr;
    QLabel *m_label = nullptr;
    QLabel *m_intro = nullptr;
    QProgressBar *m_bar = nullptr;
    QPushButton *m_cancel = nullptr;
};
