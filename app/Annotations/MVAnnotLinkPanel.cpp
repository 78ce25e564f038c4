/*
 * Edits a link's target and rectangle visibility in a window-modal sheet and hands the outcome to
 * a controller. A caller sets the page view, page count and field values first and then calls
 * showWindow, which moves the sheet to that view's window and opens it without blocking. OK and
 * Cancel both end in closeWindow, and the finished signal carries its code, 1 or -1, to the sheet
 * end delegate. The sheet is hidden rather than destroyed by this, so the delegate can read the
 * answer from the getters and the same sheet can be shown again.
 */
#include "MVAnnotLinkPanel.h"

#include "MVAnnotLinkController.h"
#include "localization/MVLocalization.h"
#include "DocumentView/PageList/MVPageView.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

MVAnnotLinkPanel::MVAnnotLinkPanel(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(getLocalizedString(QStringLiteral("Link Properties")));
    setWindowModality(Qt::WindowModal);

    txtLabSetLink = new QLabel(getLocalizedString(QStringLiteral("Link to:")), this);
    pageRadio = new QRadioButton(getLocalizedString(QStringLiteral("Page")), this);
    webRadio = new QRadioButton(getLocalizedString(QStringLiteral("Web address")), this);
    linkTypeRadios = new QButtonGroup(this);
    // The row constants double as button ids, so checkedId() gives the chosen row directly. The
    // group is exclusive, so checking one row unchecks the other.
    linkTypeRadios->addButton(pageRadio, PageRow);
    linkTypeRadios->addButton(webRadio, WebRow);
    txtPageNum = new QLineEdit(this);
    txtPageNum->setObjectName(QStringLiteral("txtPageNum"));
    txtLabPageNum = new QLabel(this);
    txtURL = new QLineEdit(this);
    txtURL->setObjectName(QStringLiteral("txtURL"));
    checkVisibleBtn = new QCheckBox(getLocalizedString(QStringLiteral("Invisible rectangle")), this);
    btnOK = new QPushButton(getLocalizedString(QStringLiteral("OK")), this);
    btnCancel = new QPushButton(getLocalizedString(QStringLiteral("Cancel")), this);
    btnOK->setDefault(true);

    auto *grid = new QGridLayout;
    grid->addWidget(pageRadio, 0, 0);
    grid->addWidget(txtPageNum, 0, 1);
    grid->addWidget(txtLabPageNum, 0, 2);
    grid->addWidget(webRadio, 1, 0);
    grid->addWidget(txtURL, 1, 1, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnOK);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(txtLabSetLink);
    layout->addLayout(grid);
    layout->addWidget(checkVisibleBtn);
    layout->addLayout(buttons);
    txtURL->setMinimumWidth(240);

    refreshPageCountLabel();
    txtPageNum->setText(QString::number(m_pageNum));
    txtURL->setText(QStringLiteral("http://"));
    checkVisibleBtn->setChecked(false);

    // What the user types picks the row it belongs to.
    connect(txtPageNum, &QLineEdit::textEdited, this, [this] { selectRow(PageRow); });
    // textEdited fires for typing but not for setText, so filling the fields through the setters
    // neither switches the row nor touches the OK button.
    connect(txtURL, &QLineEdit::textEdited, this, [this](const QString &text) {
        selectRow(WebRow);
        btnOK->setEnabled(!text.isEmpty());
    });
    connect(btnOK, &QPushButton::clicked, this, &MVAnnotLinkPanel::ok);
    connect(btnCancel, &QPushButton::clicked, this, &MVAnnotLinkPanel::cancel);
    // Each way of ending the sheet passes through done(), so this one connection reports them all.
    // The delegate is a plain pointer and must outlive the sheet or be set to null.
    connect(this, &QDialog::finished, this, [this](int code) {
        if (m_sheetEndDelegate)
            m_sheetEndDelegate->setLinkEndedReturnCodeContextInfo(this, code, nullptr);
    });
}

void MVAnnotLinkPanel::setDelegate(MVPageView *pageView) { m_delegate = pageView; }

MVPageView *MVAnnotLinkPanel::delegate() const { return m_delegate; }

void MVAnnotLinkPanel::refreshPageCountLabel()
{
    txtLabPageNum->setText(QStringLiteral("/ %1").arg(m_maxPageNum));
}

// Sets the upper limit that ok() checks against. With a count of 0 no page number is accepted.
void MVAnnotLinkPanel::setMaxPageNumber(long count)
{
    m_maxPageNum = count < 0 ? 0 : count;
    refreshPageCountLabel();
}

void MVAnnotLinkPanel::setPageNumber(long number)
{
    m_pageNum = number;
    txtPageNum->setText(QString::number(number));
}

void MVAnnotLinkPanel::setURL(const QString &url) { txtURL->setText(url); }

void MVAnnotLinkPanel::setInvisiableStatus(bool invisible) { checkVisibleBtn->setChecked(invisible); }

// An id without a button is ignored, because button() returns null for it.
void MVAnnotLinkPanel::selectRow(int row)
{
    if (QAbstractButton *b = linkTypeRadios->button(row))
        b->setChecked(true);
}

void MVAnnotLinkPanel::showWindow(bool web)
{
    refreshPageCountLabel();
    selectRow(web ? WebRow : PageRow);
    // setURL does not emit textEdited, so the button's state is worked out again here for the
    // address now in the field.
    btnOK->setEnabled(!txtURL->text().isEmpty());
    QWidget *window = m_delegate ? m_delegate->window() : nullptr;
    // The flags are passed on because setParent with a parent alone would clear them and turn the
    // dialog into an embedded child widget. Reparenting also hides the sheet; open() below shows
    // it again.
    if (window && parentWidget() != window)
        setParent(window, windowFlags());
    setWindowModality(Qt::WindowModal);
    open();
}

// Empty or non-numeric text converts to 0, which the range check in ok() refuses; " 12 " gives 12.
long MVAnnotLinkPanel::getPageNumber() const { return txtPageNum->text().trimmed().toLong(); }

QString MVAnnotLinkPanel::getURL() const { return txtURL->text(); }

bool MVAnnotLinkPanel::invisiableStatue() const { return checkVisibleBtn->isChecked(); }

void MVAnnotLinkPanel::ok()
{
    const bool pageRow = linkTypeRadios->checkedId() == PageRow;
    const long page = getPageNumber();
    // Pages count from 1: with 10 pages, 0 and 11 raise the alert while 1 and 10 pass. The check
    // is skipped for a web address, whatever the page field holds.
    if (pageRow && (page < 1 || page > m_maxPageNum)) {
        auto *alert = new QMessageBox(this);
        alert->setAttribute(Qt::WA_DeleteOnClose);
        alert->setIcon(QMessageBox::Warning);
        alert->setWindowTitle(QStringLiteral(" "));
        alert->setText(getLocalizedString(
            QStringLiteral("Page range is invalid or out of range, please enter the valid page range.")));
        alert->addButton(getLocalizedString(QStringLiteral("OK")), QMessageBox::AcceptRole);
        alert->setWindowModality(Qt::WindowModal);
        // open() returns at once, so the sheet stays up behind the alert with its fields as typed;
        // the alert deletes itself when closed.
        alert->open();
        return;
    }
    closeWindow(1);
}

void MVAnnotLinkPanel::cancel() { closeWindow(-1); }

void MVAnnotLinkPanel::closeWindow(int returnCode)
{
    // Must come before done(), which emits finished synchronously: the delegate may ask for
    // linkType() in that call. A cancel leaves the value of an earlier OK in place.
    if (returnCode == 1)
        m_linkType = linkTypeRadios->checkedId() == WebRow ? 1 : 0;
    done(returnCode);
}

// The base handler is not called, since QDialog's own would reject the dialog and so end the
// sheet.
void MVAnnotLinkPanel::closeEvent(QCloseEvent *event)
{
    if (!windowShouldClose())
        event->ignore();
}

#include "moc_MVAnnotLinkPanel.cpp"
