#pragma once
// The About window: product name, company, version, copyright and a credits
// page whose links open in the browser. Closing hides it; it is kept.

#include "DocumentView/MVWindowController.h"

#include <QUrl>

class QLabel;
class QPushButton;
class QTextBrowser;

class MVAboutWindowController : public MVWindowController {
    Q_OBJECT
public:
    MVAboutWindowController() = default;

    bool windowShouldClose(QWidget *sender) override;
    void clickMoreInfo();
    // A link of the credits page: opened in the browser, never in the view.
    void webViewCreateWebViewWithRequest(const QUrl &request);

    QLabel *iconView = nullptr;
    QLabel *productNameTxt = nullptr;
    QLabel *lblCompany = nullptr;
    QLabel *lblVersion = nullptr;
    QLabel *lblCopyRight = nullptr;
    QTextBrowser *webView = nullptr;
    QPushButton *btnMoreInfo = nullptr;

protected:
    QWidget *windowFromNib(const QString &nibName) override;
    void windowDidLoad() override;

private:
    void fitTexts();
};
