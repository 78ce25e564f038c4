#pragma once
// The signature check window: the verdict of one signature field's
// signature, the verification's details and whether the document changed
// after signing.

#include "DocumentView/MVWindowController.h"

#include <QVariantMap>

#include <memory>

class GXPDFPageField;
class MVSheetTitleBar;
class QLabel;
class QPushButton;

class MVSignCheckStatusWindowController : public MVWindowController {
    Q_OBJECT
public:
    MVSignCheckStatusWindowController();
    ~MVSignCheckStatusWindowController() override;

    static MVSignCheckStatusWindowController *share();

    void showSignCheckStatusWindow(const std::shared_ptr<GXPDFPageField> &pageField);
    void clickCloseButton();

    // The whole text for a verification result and a modification status.
    static QString verdictText(const QVariantMap &result, quint32 modify);
    static QString modifyText(quint32 modify);

    QLabel *showInfo() const { return m_showInfo; }
    QPushButton *closeButton() const { return m_closeBtn; }

    bool windowShouldClose(QWidget *sender) override;

protected:
    QWidget *windowFromNib(const QString &nibName) override;

private:
    MVSheetTitleBar *m_titleBar = nullptr;
    QLabel *m_showInfo = nullptr;
    QPushButton *m_closeBtn = nullptr;
};
