/*
 * Builds a fixed-width dialog in code and fills it with localized reinstall steps that name the
 * product. windowFromNib makes the labels and the OK button, and windowDidLoad writes the texts
 * into the stored labels, so it needs them built first. showSheetWindow runs the dialog as a sheet
 * on a parent; OK ends that sheet, and the sheet's callback then hides the dialog.
 */
#include "MVOCRTipInstallWindowController.h"

#include "Controls/MVGeneralButton.h"
#include "Shell/MVProduct.h"
#include "localization/MVLocalization.h"
#include "windows/Application.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

MVOCRTipInstallWindowController::MVOCRTipInstallWindowController() = default;

MVOCRTipInstallWindowController::~MVOCRTipInstallWindowController() = default;

// Null when nothing is loaded or the loaded window is no QDialog, as qobject_cast yields null for
// both.
QDialog *MVOCRTipInstallWindowController::dialog() const { return qobject_cast<QDialog *>(loadedWindow()); }

QWidget *MVOCRTipInstallWindowController::windowFromNib(const QString &nibName)
{
    auto *w = new QDialog;
    w->setObjectName(nibName);
    w->setFixedWidth(480);
    auto *layout = new QVBoxLayout(w);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(10);
    // Each label joins the layout as it is made, so the order of the calls below is the order on
    // screen. Word wrap lets a long translation grow downwards, since the width is fixed.
    auto label = [&](const char *name, bool bold = false) {
        auto *l = new QLabel(w);
        l->setObjectName(QString::fromLatin1(name));
        l->setWordWrap(true);
        if (bold) {
            QFont f = l->font();
            f.setBold(true);
            l->setFont(f);
        }
        layout->addWidget(l);
        return l;
    };
    m_txtTitle = label("txtTitle", true);
    m_txtProductName = label("txtProductName");
    m_txtStep2Contnet = label("txtStep2Contnet");
    m_txtStep3Contnet = label("txtStep3Contnet");
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    auto *ok = new MVGeneralButton(w);
    ok->setObjectName(QStringLiteral("okBtn"));
    ok->setFixedSize(96, 28);
    ok->awakeFromNib();
    ok->setTitleAlignment(cocoa::Button::CenterAlignment);
    ok->setTitle(getLocalizedString(QStringLiteral("OK")));
    ok->setStyleSheet(QStringLiteral("background: #282828; color: white; border-radius: 3px;"));
    row->addWidget(ok);
    layout->addLayout(row);
    connect(ok, &cocoa::Button::action, this, [this] { clickOkBtn(); });
    return w;
}

void MVOCRTipInstallWindowController::windowDidLoad()
{
    const QString product = MVProduct::defaultProduct()->productName();
    // The lookup takes the text with its %@ still in it; the product name goes in afterwards, at
    // each %@ of the translation.
    const auto fill = [&product](const char *text) {
        return getLocalizedString(QString::fromLatin1(text)).replace(QStringLiteral("%@"), product);
    };
    m_txtTitle->setText(fill("The OCR plugin fails to function due to incorrect installation of %@. Please reinstall "
                             "the program and try again."));
    m_txtStep2Contnet->setText(fill("Drag and drop %@ into the Applications folder in the install window."));
    m_txtStep3Contnet->setText(fill("Go to the Applications folder to start %@. Now, you can enjoy."));
    m_txtProductName->setText(MVProduct::defaultProduct()->fullProductName());
}

void MVOCRTipInstallWindowController::showSheetWindow(QWidget *parent)
{
    QDialog *sheet = qobject_cast<QDialog *>(window());
    // The callback may outlive the dialog; the QPointer is null then and the hide is skipped.
    QPointer<QDialog> guard(sheet);
    cocoa::Application::beginSheet(sheet, parent, [guard](int) {
        if (guard)
            guard->hide();
    });
}

void MVOCRTipInstallWindowController::clickOkBtn() { cocoa::Application::endSheet(dialog(), 0); }

#include "moc_MVOCRTipInstallWindowController.cpp"
