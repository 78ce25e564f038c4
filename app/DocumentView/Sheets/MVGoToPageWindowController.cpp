/*
 * Asks for a page number in a sheet and reports the outcome to the view controller as a code, 1
 * for OK and 0 for Cancel. Typed text passes through intValue on each edit, and OK reads the field
 * again and checks it against the page count before ending the sheet. The view controller has to
 * be set before the sheet is shown, since it supplies the parent window and receives the result.
 * The number itself is not passed along: the receiver gets this object and can ask it for
 * gotoPageNum.
 */
#include "MVGoToPageWindowController.h"

#include "DocumentView/MVDocumentViewController.h"
#include "Shell/MVMessageBox.h"

#include "windows/Application.h"
#include "localization/MVLocalization.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <limits>

namespace {

constexpr int kMaxDigits = 6;

} // namespace

MVGoToPageWindowController::MVGoToPageWindowController() = default;

MVGoToPageWindowController::~MVGoToPageWindowController() = default;

// Reading stops at the first character that does not fit: "  42abc" gives 42, "abc" gives 0 and
// "-7" gives -7.
qint64 MVGoToPageWindowController::intValue(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    qint64 value = 0;
    // The negative side reaches one further, to -2147483648. Clamping after each digit also keeps
    // the running value small enough that the multiplication by ten cannot overflow 64 bits,
    // however long the text is.
    const qint64 limit = qint64(std::numeric_limits<int>::max()) + (negative ? 1 : 0);
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        value = std::min(limit, value * 10 + (text[i].unicode() - u'0'));
    return negative ? -value : value;
}

// The field, label and button pointers stored here stay null until this has run. The widgets
// belong to the dialog and are deleted with it.
QWidget *MVGoToPageWindowController::windowFromNib(const QString &nibName)
{
    auto *dialog = new QDialog;
    dialog->setObjectName(nibName);
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(20, 18, 20, 14);
    auto *row = new QHBoxLayout;
    m_txtLabGotoPage = new QLabel(dialog);
    m_txtLabGotoPage->setObjectName(QStringLiteral("txtLabGotoPage"));
    row->addWidget(m_txtLabGotoPage);
    m_txtPageNum = new QLineEdit(dialog);
    m_txtPageNum->setObjectName(QStringLiteral("txtPageNum"));
    m_txtPageNum->setFixedWidth(120);
    row->addWidget(m_txtPageNum);
    layout->addLayout(row);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_btnCancel = new QPushButton(getLocalizedString(QStringLiteral("Cancel")), dialog);
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));
    m_btnOK = new QPushButton(getLocalizedString(QStringLiteral("OK")), dialog);
    m_btnOK->setObjectName(QStringLiteral("btnOK"));
    // Makes Enter in the field act as a click on OK.
    m_btnOK->setDefault(true);
    buttons->addWidget(m_btnCancel);
    buttons->addWidget(m_btnOK);
    layout->addLayout(buttons);
    connect(m_btnOK, &QPushButton::clicked, this, [this] { clickOKBtn(); });
    connect(m_btnCancel, &QPushButton::clicked, this, [this] { clickCancelBtn(); });
    // Only the user's typing, as a text-did-change notice is.
    connect(m_txtPageNum, &QLineEdit::textEdited, this, [this] { txtPageNumDidChange(); });
    return dialog;
}

void MVGoToPageWindowController::windowDidLoad()
{
    m_txtLabGotoPage->setText(getLocalizedString(QStringLiteral("Go to Page:")));
    m_txtPageNum->setText(QString::number(m_pageNum));
}

QDialog *MVGoToPageWindowController::sheet() const { return qobject_cast<QDialog *>(loadedWindow()); }

void MVGoToPageWindowController::showGotoPageWindowPageCount(qint64 pageNum, qint64 pageCount)
{
    // Called for its effect: the label and the field used below exist only once the window has
    // been made.
    window();
    m_txtLabGotoPage->setText(getLocalizedString(QStringLiteral("Go to Page:")));
    m_pageNum = pageNum;
    m_pageCount = pageCount;
    m_txtPageNum->setText(QString::number(pageNum));
    // Selected so that the first digit typed replaces the offered page.
    m_txtPageNum->selectAll();
    QWidget *parent = m_viewController ? m_viewController->window() : nullptr;
    // The sheet may end after this controller is gone; the guarded pointer then turns the callback
    // into a no-op.
    QPointer<MVGoToPageWindowController> self(this);
    cocoa::Application::beginSheet(sheet(), parent, [self](int code) {
        if (self && self->m_viewController)
            self->m_viewController->goToPagePanelDidEndedReturnCode(self, code);
    });
    m_txtPageNum->setFocus();
}

// The number is not range-checked here: an empty field gives 0. Needs the window to have been
// made.
qint64 MVGoToPageWindowController::gotoPageNum() const { return intValue(m_txtPageNum->text()); }

// Rewrites the field as the number it reads as: "012" becomes "12", "12345678" becomes "123456",
// and "0" or "abc" empties it.
void MVGoToPageWindowController::txtPageNumDidChange()
{
    const qint64 value = intValue(m_txtPageNum->text());
    QString text = value == 0 ? QString() : QString::number(value);
    if (text.size() > kMaxDigits)
        text.truncate(kMaxDigits);
    // setText moves the cursor to the end, so it is skipped when nothing changed. It does not emit
    // textEdited, so this method is not entered again.
    if (text != m_txtPageNum->text())
        m_txtPageNum->setText(text);
}

void MVGoToPageWindowController::clickOKBtn()
{
    const qint64 entry = gotoPageNum();
    // With 10 pages, 1 to 10 end the sheet; 11 and the 0 of an empty field bring up the alert, and
    // the sheet stays open for another try.
    if (entry > 0 && entry <= m_pageCount) {
        cocoa::Application::endSheet(sheet(), 1);
        return;
    }
    m_alert = MVMessageBox::messageBoxMessageFirstButtonSecondButtonThirdButton(
        QStringLiteral(" "), getLocalizedString(QStringLiteral("Page range is invalid or out of range.")),
        getLocalizedString(QStringLiteral("OK")), QString(), QString());
    QPointer<MVGoToPageWindowController> self(this);
    m_alert->beginSheetModalForWindow(sheet(), [self](int) {
        // The box goes once its sheet has fully ended.
        if (self && self->m_alert)
            self->m_alert.release()->deleteLater();
    });
}

void MVGoToPageWindowController::clickCancelBtn() { cocoa::Application::endSheet(sheet(), 0); }

#include "moc_MVGoToPageWindowController.cpp"
