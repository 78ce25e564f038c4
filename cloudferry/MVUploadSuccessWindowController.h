#pragma once
// The sheet that says the file is in the cloud: a count-down over a turning
// ring, the file's name, and Close; it ends itself when the count reaches 0.

#include "MVAnimationViewDelegate.h"
#include "controllers/WindowController.h"

class MVAnimationView;
class QDialog;
class QLabel;
class QPushButton;

class MVUploadSuccessWindowController : public cocoa::WindowController, public MVAnimationViewDelegate {
    Q_OBJECT
public:
    static MVUploadSuccessWindowController *defaultWindowCtrl();

    void setFilePath(const QString &path);
    QString fileName() const { return m_fileName; }
    void initBeforeShow();
    void clickClose();
    void countDownEnd(MVAnimationView *view) override;

    QDialog *sheet();
    MVAnimationView *animationView() const { return m_animation; }
    QLabel *lblText() const { return m_label; }
    QLabel *messageTxt() const { return m_message; }
    QPushButton *closeBtn() const { return m_close; }

protected:
    QWidget *windowFromNib(const QString &nibName) override;

private:
    MVUploadSuccessWindowController();
    void finish();
    MVAnimationView *m_animation = nullptr;
    QLabel *m_label = nullptr;
    QLabel *m_message = nullptr;
    QPushButton *m_close = nullptr;
    QString m_fileName;
};
