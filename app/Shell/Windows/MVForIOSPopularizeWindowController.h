#pragma once
// The banner for the companion mobile application.

#include "DocumentView/MVWindowController.h"

#include <QUrl>

class QLabel;
class MVImageButton;

class MVForIOSPopularizeWindowController : public MVWindowController {
    Q_OBJECT
public:
    MVForIOSPopularizeWindowController() = default;

    // Runs the window modally above other windows; answers the modal response.
    int doModel();
    void clickButtonClose();
    void clickButtonDownload();
    // The store page (a product setting), percent-escaped; empty when none.
    QUrl url() const;

    QLabel *imageView = nullptr;
    MVImageButton *btnDownload = nullptr;
    MVImageButton *btnClose = nullptr;

protected:
    QWidget *windowFromNib(const QString &nibName) override;
    void windowDidLoad() override;
};
