/*
 * Shows a picture of 600 by 300 with a download and a close button on it, as a modal window.
 * windowFromNib() lays the widgets out and windowDidLoad() gives them their images. doModel() then
 * blocks until clickButtonClose() stops the run; the download button opens the store page and
 * leaves the window up.
 */
#include "MVForIOSPopularizeWindowController.h"

#include "windows/Application.h"
#include "controls/ImageNamed.h"
#include "Controls/MVImageButton.h"
#include "refreshbay/Refreshbay.h"
#include "workspace/Workspace.h"

#include <QLabel>
#include <QPixmap>

QWidget *MVForIOSPopularizeWindowController::windowFromNib(const QString &)
{
    auto *window = new QWidget(nullptr, Qt::Window);
    window->setObjectName(QStringLiteral("MVForIOSPopularizeWindowController"));
    window->setFixedSize(600, 300);
    imageView = new QLabel(window);
    imageView->setGeometry(0, 0, 600, 300);
    imageView->setScaledContents(true);
    // The buttons are made after the picture because later children lie above earlier ones, and
    // the picture covers the whole window.
    btnDownload = new MVImageButton(window);
    btnDownload->setGeometry(40, 220, 160, 48);
    btnClose = new MVImageButton(window);
    btnClose->setGeometry(568, 8, 24, 24);
    connect(btnDownload, &QAbstractButton::clicked, this, &MVForIOSPopularizeWindowController::clickButtonDownload);
    connect(btnClose, &QAbstractButton::clicked, this, &MVForIOSPopularizeWindowController::clickButtonClose);
    return window;
}

void MVForIOSPopularizeWindowController::windowDidLoad()
{
    imageView->setPixmap(QPixmap::fromImage(cocoa::imageNamed(QStringLiteral("banner"))));
    btnDownload->setNormalImage(cocoa::imageNamed(QStringLiteral("appstore_on")));
    btnDownload->setMouseOnImage(cocoa::imageNamed(QStringLiteral("appstore_up")));
    btnDownload->setMouseDownImage(cocoa::imageNamed(QStringLiteral("appstore_down")));
    btnClose->setNormalImage(cocoa::imageNamed(QStringLiteral("banner_close_on")));
    btnClose->setMouseOnImage(cocoa::imageNamed(QStringLiteral("banner_close_up")));
    btnClose->setMouseDownImage(cocoa::imageNamed(QStringLiteral("banner_close_down")));
}

int MVForIOSPopularizeWindowController::doModel()
{
    QWidget *w = window();
    // Qt hides a visible window when its flags change, so the flag is set before the modal run
    // starts.
    w->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    return cocoa::Application::runModalForWindow(w);
}

void MVForIOSPopularizeWindowController::clickButtonClose()
{
    // The 0 is the response that doModel() returns.
    cocoa::Application::stopModalWithCode(0);
    MVWindowController::close();
}

void MVForIOSPopularizeWindowController::clickButtonDownload()
{
    const QUrl page = url();
    if (!page.isEmpty())
        cocoa::Workspace::sharedWorkspace().openURL(page);
}

QUrl MVForIOSPopularizeWindowController::url() const
{
    // A missing setting gives empty text, and blanks around the address are dropped so that they
    // are not escaped into it.
    const QString address = Refreshbay::productSetting(Refreshbay::CompanionStoreURLKey).toString().trimmed();
    if (address.isEmpty())
        return QUrl();
    // The listed characters stay as they are, so the address keeps its structure. As "%" is among
    // them, existing escapes are not escaped twice: "a b%20c" becomes "a%20b%20c".
    return QUrl::fromEncoded(QUrl::toPercentEncoding(address, "!#$&'()*+,/:;=?@[]~%"));
}

#include "moc_MVForIOSPopularizeWindowController.cpp"
