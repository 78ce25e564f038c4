#pragma once
// The application's modal message box: a frameless white window with its own
// title strip (dragging it moves the window), an optional icon, a heading, a
// message, an optional do-not-show-again check box and up to three buttons.
// It answers 1000, 1001 or 1002 for the first, second or third button; the
// title strip's close button answers 1001.

#include "DocumentView/MVWindowController.h"

#include <QImage>
#include <QPointer>

#include <functional>
#include <memory>

class MVImageButton;
class MVMessageBoxDelegate;
class QCheckBox;
class QDialog;
class QFrame;
class QLabel;

class MVMessageBox : public MVWindowController {
    Q_OBJECT
public:
    MVMessageBox();
    ~MVMessageBox() override;

    static int showMessageBoxMessageFirstButtonSecondButtonThirdButton(const QString &title, const QString &message,
                                                                     const QString &first, const QString &second,
                                                                     const QString &third);
    static int showMessageBoxOkCancelMessage(const QString &title, const QString &message);
    static int showMessageBoxOkMessage(const QString &title, const QString &message);
    static int showMessageBoxOkMessageDelegateDonotShowAgainState(const QString &title, const QString &message,
                                                                MVMessageBoxDelegate *delegate,
                                                                bool donotShowAgain, int state);
    // The prepared box, not shown; the caller owns it.
    static std::unique_ptr<MVMessageBox> messageBoxMessageFirstButtonSecondButtonThirdButton(
        const QString &title, const QString &message, const QString &first, const QString &second,
        const QString &third);

    // Lays out, centres and runs application-modal; answers the code.
    int runModal();
    // Runs as a sheet on the parent's window, without the title strip; the
    // completion receives the code.
    void beginSheetModalForWindow(QWidget *parent, std::function<void(int)> completion);

    void setDonotShowAgainButtonState(int state);
    void setIsDonotShowAgainButtonHide(bool hide);
    QCheckBox *suppressionButton() const { return m_donotShowAgainButton; }

    MVMessageBoxDelegate *delegate() const { return m_delegate; }
    void setDelegate(MVMessageBoxDelegate *delegate) { m_delegate = delegate; }
    QImage icon() const { return m_icon; }
    void setIcon(const QImage &icon);
    // Kept only; the box shows the heading and message given at creation.
    QString title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }
    QString message() const { return m_message; }
    void setMessage(const QString &message) { m_message = message; }

    void clickFirstBtn();
    void clickSecondBtn();
    void clickThirdBtn();
    void clickClostBtn();
    void clickDonotShowAgainBtn();

    // Heights and positions from the texts, check box and icon.
    void relayout();
    void initButtonSecondButtonThirdButton(const QString &first, const QString &second, const QString &third);

    bool sheetModal() const { return m_sheetModal; }
    MVImageButton *firstBtn() const { return m_firstBtn; }
    MVImageButton *secondBtn() const { return m_secondBtn; }
    MVImageButton *thirdBtn() const { return m_thirdBtn; }
    MVImageButton *closeBtn() const { return m_closeBtn; }
    QFrame *toolBar() const { return m_toolBar; }
    QLabel *toolBarTitle() const { return m_toolBarTitle; }
    QLabel *titleTxt() const { return m_titleTxt; }
    QLabel *contentTxt() const { return m_contentTxt; }
    QLabel *iconImage() const { return m_iconImage; }

    bool windowShouldClose(QWidget *sender) override;

protected:
    QWidget *windowFromNib(const QString &nibName) override;
    void windowDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void awakeFromNib();
    void setTexts(const QString &title, const QString &message);
    void finish(int code);
    void setUpButton(MVImageButton *button, const QString &title, int normalGrey);

    MVImageButton *m_firstBtn = nullptr;
    MVImageButton *m_secondBtn = nullptr;
    MVImageButton *m_thirdBtn = nullptr;
    MVImageButton *m_closeBtn = nullptr;
    MVImageButton *m_minimizeBtn = nullptr;
    MVImageButton *m_resizeBtn = nullptr;
    QFrame *m_toolBar = nullptr;
    QLabel *m_toolBarTitle = nullptr;
    QLabel *m_titleTxt = nullptr;
    QLabel *m_contentTxt = nullptr;
    QCheckBox *m_donotShowAgainButton = nullptr;
    QLabel *m_iconImage = nullptr;
    QImage m_icon;
    bool m_sheetModal = false;
    MVMessageBoxDelegate *m_delegate = nullptr;
    QString m_title;
    QString m_message;
    QPoint m_dragOffset;
    bool m_dragging = false;
};
