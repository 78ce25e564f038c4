/*
 * Builds the About window in code and fills it from the bundle's information, the product and a
 * credits resource. windowFromNib() places the widgets at fixed positions, windowDidLoad() sets
 * their fonts and texts, and fitTexts() then enlarges what is too small. That order matters,
 * because the fitting measures the finished texts. Links and the button leave the program through
 * the workspace.
 */
#include "MVAboutWindowController.h"

#include "bundle/Bundle.h"
#include "localization/MVLocalization.h"
#include "Shell/MVProduct.h"
#include "Shell/Update/MVUpdateReserve.h"
#include "workspace/Workspace.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTextBrowser>

#include <algorithm>

namespace {

QString infoValue(const QString &key)
{
    // Without a main bundle, or without the key, the text is empty and the labels simply lack that
    // part.
    const auto bundle = cocoa::Bundle::mainBundle();
    return bundle ? bundle->objectForInfoDictionaryKey(key).toString() : QString();
}

} // namespace

QWidget *MVAboutWindowController::windowFromNib(const QString &)
{
    auto *window = new QWidget(nullptr, Qt::Window);
    window->setObjectName(QStringLiteral("MVAboutWindowController"));
    window->setFixedSize(460, 400);
    iconView = new QLabel(window);
    iconView->setGeometry(20, 20, 64, 64);
    productNameTxt = new QLabel(window);
    productNameTxt->setGeometry(100, 18, 340, 40);
    lblCompany = new QLabel(window);
    lblCompany->setGeometry(100, 58, 340, 28);
    lblVersion = new QLabel(window);
    lblVersion->setGeometry(100, 90, 340, 20);
    lblCopyRight = new QLabel(window);
    lblCopyRight->setGeometry(20, 360, 300, 20);
    webView = new QTextBrowser(window);
    webView->setGeometry(20, 122, 420, 224);
    // With both settings off the view does not follow a link itself but still emits anchorClicked,
    // which hands the address to webViewCreateWebViewWithRequest(). The credits page therefore
    // stays in place.
    webView->setOpenLinks(false);
    webView->setOpenExternalLinks(false);
    btnMoreInfo = new QPushButton(window);
    btnMoreInfo->setGeometry(320, 354, 120, 28);
    connect(btnMoreInfo, &QPushButton::clicked, this, &MVAboutWindowController::clickMoreInfo);
    // Escape closes the window, as its close button does.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), window);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, [this] { close(); });
    connect(webView, &QTextBrowser::anchorClicked, this, &MVAboutWindowController::webViewCreateWebViewWithRequest);
    return window;
}

void MVAboutWindowController::windowDidLoad()
{
    QWidget *w = window();
    const QIcon icon = QApplication::windowIcon();
    if (!icon.isNull())
        iconView->setPixmap(icon.pixmap(64, 64));

    QFont bold = productNameTxt->font();
    bold.setBold(true);
    bold.setPixelSize(30);
    productNameTxt->setFont(bold);
    productNameTxt->setText(
        QStringLiteral("%1 %2").arg(MVProduct::displayCompanyName(), infoValue(QStringLiteral("CFBundleName"))));
    QFont company = lblCompany->font();
    company.setPixelSize(20);
    lblCompany->setFont(company);
    lblCompany->setText(MVProduct::displayCompanyName());
    lblVersion->setText(QStringLiteral("%1 %2(%3)").arg(getLocalizedString(QStringLiteral("Version:")),
                                                       infoValue(QStringLiteral("CFBundleShortVersionString")),
                                                       infoValue(QStringLiteral("MVBundleVersion"))));
    QString copyright = infoValue(QStringLiteral("NSHumanReadableCopyright"));
    // The fallback is completed with the company name before the translation lookup, so the lookup
    // gets the whole sentence.
    if (copyright.isEmpty())
        copyright = QStringLiteral("Copyright \u00a9 %1. All rights reserved.").arg(MVProduct::displayCompanyName());
    lblCopyRight->setText(getLocalizedString(copyright));
    QFile credits(QStringLiteral(":/about/Credits.html"));
    // If the resource cannot be opened, the view stays empty and the rest of the window still
    // works.
    if (credits.open(QIODevice::ReadOnly))
        webView->setHtml(QString::fromUtf8(credits.readAll()));

    w->setWindowTitle(getLocalizedString(QStringLiteral("About")));
    btnMoreInfo->setText(getLocalizedString(QStringLiteral("More Info...")));
    // The button goes from x 320 and width 120 to x 350 and width 40, so its right edge moves from
    // 440 to 390. fitTexts() then widens it to the left of that edge as far as the title needs.
    if (MVProduct::defaultProduct()->localLanguage() == QLatin1String("en")) {
        const QRect r = btnMoreInfo->geometry();
        btnMoreInfo->setGeometry(r.x() + 30, r.y(), r.width() - 80, r.height());
    }
    // Has to come last: the size hints depend on the fonts and texts set above.
    fitTexts();
}

void MVAboutWindowController::fitTexts()
{
    // Nothing clipped, whatever the fonts: the labels grow to their texts and
    // the window with them; the button is at least as wide as its title and
    // keeps its right edge.
    QWidget *w = window();
    // The labels' right edge as laid out, 100 + 340. Starting from it keeps the window at least
    // 460 wide.
    int right = 440;
    for (QLabel *label : {productNameTxt, lblCompany, lblVersion}) {
        const QSize hint = label->sizeHint();
        QRect r = label->geometry();
        r.setWidth(std::max(r.width(), hint.width()));
        r.setHeight(std::max(r.height(), hint.height()));
        label->setGeometry(r);
        // QRect::right() is x + width - 1, hence the 1. A version text needing 400 pixels ends at
        // 100 + 400 = 500, which makes the window 520 and the credits view 480 wide.
        right = std::max(right, r.right() + 1);
    }
    const int width = right + 20;
    webView->setGeometry(20, webView->y(), width - 40, webView->height());
    QRect button = btnMoreInfo->geometry();
    // The button moves by as much as the window grew, 60 pixels for a width of 520.
    const int buttonRight = button.right() + (width - 460);
    button.setWidth(std::max(button.width(), btnMoreInfo->sizeHint().width()));
    button.setHeight(std::max(button.height(), btnMoreInfo->sizeHint().height()));
    // setWidth() keeps the left edge and pushes out the right one, so the right edge is put back
    // only after the width is final.
    button.moveRight(buttonRight);
    btnMoreInfo->setGeometry(button);
    w->setFixedSize(width, 400);
}

bool MVAboutWindowController::windowShouldClose(QWidget *sender)
{
    // The window is hidden here and the answer false refuses the real close, so its widgets remain
    // for the next showing.
    if (sender)
        sender->hide();
    return false;
}

void MVAboutWindowController::clickMoreInfo()
{
    const QUrl url = MVUpdateReserve::share()->homePageURL();
    if (!url.isEmpty())
        cocoa::Workspace::sharedWorkspace().openURL(url);
}

void MVAboutWindowController::webViewCreateWebViewWithRequest(const QUrl &request)
{
    cocoa::Workspace::sharedWorkspace().openURL(request);
}

#include "moc_MVAboutWindowController.cpp"
