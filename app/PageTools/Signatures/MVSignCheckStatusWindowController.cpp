/*
 * Verifies the signature of a form field and shows the outcome as text in a modal window.
 * showSignCheckStatusWindow() walks from the page field to the signature and the document path,
 * passes both to the signature manager and gives the returned map to verdictText(). The session
 * then runs until clickCloseButton() stops it, which the buttons, Escape and the window's close
 * request all reach. The window is hidden rather than destroyed, and its text is replaced on the
 * next call.
 */
#include "MVSignCheckStatusWindowController.h"

#include "PageTools/MVSheetTitleBar.h"

#include "Controls/MVImageButton.h"
#include "document/GXPDFDocument.h"
#include "form/GXPDFPageField.h"
#include "localization/MVLocalization.h"
#include "page/GXPDFPage.h"
#include "signature/GXPDFSignature.h"
#include "signature/GXPDFSignatureManager.h"
#include "windows/Application.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Escape calls reject(), which by default would hide the dialog and leave the modal session
// running. Passing it to the close handler ends both.
class CheckDialog : public QDialog {
public:
    explicit CheckDialog(MVSignCheckStatusWindowController *owner) : m_owner(owner) {}
    void reject() override { m_owner->clickCloseButton(); }

private:
    MVSignCheckStatusWindowController *m_owner;
};

} // namespace

MVSignCheckStatusWindowController::MVSignCheckStatusWindowController() = default;
MVSignCheckStatusWindowController::~MVSignCheckStatusWindowController() = default;

MVSignCheckStatusWindowController *MVSignCheckStatusWindowController::share()
{
    return shareWindowController<MVSignCheckStatusWindowController>();
}

QWidget *MVSignCheckStatusWindowController::windowFromNib(const QString &)
{
    auto *dialog = new CheckDialog(this);
    dialog->setObjectName(QStringLiteral("MVSignCheckStatusWindowController"));
    QVBoxLayout *content = nullptr;
    m_titleBar = MVSheetTitleBar::install(dialog, getLocalizedString(QStringLiteral("Signature Validation Status")),
                                          &content);
    connect(m_titleBar->closeBtn(), &cocoa::Button::action, this, &MVSignCheckStatusWindowController::clickCloseButton);
    m_showInfo = new QLabel;
    m_showInfo->setObjectName(QStringLiteral("showInfo"));
    // Result values are shown literally; without this, QLabel could take a value containing tags
    // for rich text.
    m_showInfo->setTextFormat(Qt::PlainText);
    m_showInfo->setWordWrap(true);
    m_showInfo->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_showInfo->setMinimumWidth(420);
    content->addWidget(m_showInfo, 1);
    auto *buttons = new QHBoxLayout;
    m_closeBtn = new QPushButton(getLocalizedString(QStringLiteral("Close")));
    m_closeBtn->setObjectName(QStringLiteral("closeButton"));
    m_closeBtn->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(m_closeBtn);
    content->addLayout(buttons);
    connect(m_closeBtn, &QPushButton::clicked, this, &MVSignCheckStatusWindowController::clickCloseButton);
    return dialog;
}

// The texts say, in order, not modified, permitted changes and document damaged. A value that
// matches none of the three constants ends in the default text.
QString MVSignCheckStatusWindowController::modifyText(quint32 modify)
{
    switch (modify) {
    case GXPDFSignatureModifyNone:
        return QStringLiteral("未修改");
    case GXPDFSignatureModifyAllowed:
        return QStringLiteral("允许的修改");
    case GXPDFSignatureModifyBroken:
        return QStringLiteral("文档被破坏.");
    default:
        return QStringLiteral("unknown error.");
    }
}

QString MVSignCheckStatusWindowController::verdictText(const QVariantMap &result, quint32 modify)
{
    // A missing key yields an invalid QVariant, which converts to false, so an empty map reads as
    // an invalid signature.
    const bool intact = result.value(QStringLiteral("result")).toBool();
    const bool trusted = result.value(QStringLiteral("trusted")).toBool();
    QString verdict;
    // Intactness decides first: trusted alone never rescues a signature whose result is false.
    // With result true, trusted false and trustError "expired", the verdict says the signature is
    // intact but its signer is not trusted, giving "expired" as the reason.
    if (intact && trusted)
        verdict = QStringLiteral("签名有效");
    else if (intact)
        verdict = getLocalizedString(QStringLiteral("The signature is intact, but its signer is not trusted: %@."))
                      .replace(QStringLiteral("%@"), result.value(QStringLiteral("trustError")).toString());
    else
        verdict = QStringLiteral("签名无效");
    QStringList lines;
    // QVariantMap iterates in key order, so the lines keep a stable order, such as "result = true"
    // before "trusted = false". The two-argument arg() fills both places in one pass, so a "%1"
    // inside a value stays as it is.
    for (auto it = result.cbegin(); it != result.cend(); ++it)
        lines << QStringLiteral("%1 = %2").arg(it.key(), it.value().toString());
    const QString first = QStringLiteral("%1 \n%2").arg(verdict, lines.join(QLatin1Char('\n')));
    return QStringLiteral("%1 \n -%2").arg(first, modifyText(modify));
}

void MVSignCheckStatusWindowController::showSignCheckStatusWindow(const std::shared_ptr<GXPDFPageField> &pageField)
{
    // Fetched first because m_showInfo is null until windowFromNib() has created it.
    QWidget *w = window();
    // Each step tolerates a null from the one before. A missing field or page therefore still
    // leads to a verification call, with a null signature or an empty path, and the window opens
    // with that result.
    const auto field = pageField ? pageField->field() : nullptr;
    const auto signature = field ? field->signatureValue() : nullptr;
    const auto page = pageField ? pageField->pdfPage() : nullptr;
    GXPDFDocument *document = page ? page->pdfDocument() : nullptr;
    const QString path = document ? document->filePath() : QString();
    const QVariantMap result = GXPDFSignatureManager::share()->verifyPDFSignature(path, signature.get());
    // Without a signature there is no modification state to ask for, so 0xffffffff is passed in
    // its place.
    m_showInfo->setText(verdictText(result, signature ? signature->signVerifyModify() : 0xffffffffu));
    MVSheetTitleBar::centre(w);
    cocoa::Application::runModalForWindow(w);
}

void MVSignCheckStatusWindowController::clickCloseButton()
{
    // Stopping the session lets runModalForWindow() return in showSignCheckStatusWindow(). The
    // window is hidden separately and stays loaded for the next check.
    cocoa::Application::stopModal();
    if (QWidget *w = loadedWindow())
        w->hide();
}

// Returns false because the window has already been hidden and must remain available.
bool MVSignCheckStatusWindowController::windowShouldClose(QWidget *)
{
    clickCloseButton();
    return false;
}

#include "moc_MVSignCheckStatusWindowController.cpp"
