#pragma once
// The notice shown when marking for redaction is switched on: what a mark
// does, with a do-not-show-again box that takes effect at each click.

#include "DocumentView/MVWindowController.h"

#include <QColor>
#include <QImage>
#include <QPointer>

#include <memory>

class MVImageButton;
class MVRedactMessageBoxDelegate;
class QCheckBox;
class QLabel;

class MVRedactMessageBox : public MVWindowController {
    Q_OBJECT
public:
    MVRedactMessageBox();
    ~MVRedactMessageBox() override;

    // A fresh notice with its window loaded.
    static std::unique_ptr<MVRedactMessageBox> redactMessageBox();

    void setDelegate(MVRedactMessageBoxDelegate *delegate) { m_delegate = delegate; }
    // Centred, application-modal.
    int runModal();

    void clickOkButton();
    void clickCloseBtn();
    void clickShowButton();

    MVImageButton *okButton() const { return m_okButton; }
    MVImageButton *closeBtn() const { return m_closeBtn; }
    MVImageButton *minimizeBtn() const { return m_minimizeBtn; }
    MVImageButton *resizeBtn() const { return m_resizeBtn; }
    QCheckBox *showButton() const { return m_showButton; }
    QLabel *messageLabel() const { return m_message; }

    // A rounded (radius 3) button picture the button's size with the title
    // centred, in the system font at `pointSize`.
    static QImage drawButtonImage(const QSize &size, const QString &title, const QColor &text, const QColor &back,
                                  double pointSize = 12);
    // Gives the button its normal (40,40,40) and pressed (200,200,200)
    // pictures with a white title; grows it to fit the title first.
    static void setDrawnButtonImages(MVImageButton *button, const QString &title, double pointSize = 12);

protected:
    QWidget *windowFromNib(const QString &nibName) override;
    void windowDidLoad() override;
    bool windowShouldClose(QWidget *sender) override;

private:
    void finish();

    MVRedactMessageBoxDelegate *m_delegate = nullptr;
    MVImageButton *m_okButton = nullptr;
    MVImageButton *m_closeBtn = nullptr;
    MVImageButton *m_minimizeBtn = nullptr;
    MVImageButton *m_resizeBtn = nullptr;
    QCheckBox *m_showButton = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_message = nullptr;
};
