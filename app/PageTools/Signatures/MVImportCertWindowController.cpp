/*
 * Runs a modal dialog that takes a certificate file and its password and hands both to the
 * signature manager. Add validates the path, tries the import and ends the run with 1 on success;
 * on failure it turns the reason into a message and leaves the run going. Cancel, the title bar
 * button, Escape and a window close all end it with 0. Every ending passes through end(), which
 * stores the result, empties the password, stops the modal loop and hides the window for reuse.
 */
#include "MVImportCertWindowController.h"

#include "PageTools/MVSheetTitleBar.h"

#include "Controls/MVImageButton.h"
#include "localization/MVLocalization.h"
#include "panels/FilePanel.h"
#include "Shell/MVMessageBox.h"
#include "signature/GXPDFSignatureManager.h"
#include "windows/Application.h"

#include <QApplication>
#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Escape reaches QDialog::reject(), which by itself would hide the dialog without telling the
// modal loop to stop. Sending it to cancel() lets end() do both.
class ImportCertDialog : public QDialog {
public:
    explicit ImportCertDialog(MVImportCertWindowController *owner) : m_owner(owner) {}
    void reject() override { m_owner->cancel(); }

private:
    // Not owned; the controller must outlive the dialog.
    MVImportCertWindowController *m_owner;
};

} // namespace

MVImportCertWindowController::MVImportCertWindowController() = default;
MVImportCertWindowController::~MVImportCertWindowController() = default;

QWidget *MVImportCertWindowController::windowFromNib(const QString &)
{
    auto *dialog = new ImportCertDialog(this);
    dialog->setObjectName(QStringLiteral("MVImportCertWindowController"));
    QVBoxLayout *content = nullptr;
    m_titleBar = MVSheetTitleBar::install(dialog, getLocalizedString(QStringLiteral("Import Digital ID")), &content);
    connect(m_titleBar->closeBtn(), &cocoa::Button::action, this, &MVImportCertWindowController::cancel);
    auto *form = new QFormLayout;
    m_certFile = new QLineEdit;
    m_certFile->setObjectName(QStringLiteral("certFile"));
    // The path cannot be typed, so it comes from the file panel or from setCertFile().
    m_certFile->setReadOnly(true);
    m_chooseBtn = new QPushButton(getLocalizedString(QStringLiteral("Browse...")));
    m_chooseBtn->setObjectName(QStringLiteral("chooseP12File"));
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(m_certFile, 1);
    fileRow->addWidget(m_chooseBtn);
    m_password = new QLineEdit;
    m_password->setObjectName(QStringLiteral("password"));
    m_password->setEchoMode(QLineEdit::Password);
    form->addRow(getLocalizedString(QStringLiteral("File:")), fileRow);
    form->addRow(getLocalizedString(QStringLiteral("Password:")), m_password);
    content->addLayout(form);
    auto *buttons = new QHBoxLayout;
    m_cancelBtn = new QPushButton(getLocalizedString(QStringLiteral("Cancel")));
    m_addBtn = new QPushButton(getLocalizedString(QStringLiteral("Add")));
    m_addBtn->setObjectName(QStringLiteral("addBtn"));
    // Pressing Enter in the dialog triggers Add.
    m_addBtn->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(m_cancelBtn);
    buttons->addWidget(m_addBtn);
    content->addStretch();
    content->addLayout(buttons);
    dialog->resize(460, 170);
    connect(m_chooseBtn, &QPushButton::clicked, this, &MVImportCertWindowController::chooseP12File);
    connect(m_addBtn, &QPushButton::clicked, this, &MVImportCertWindowController::add);
    connect(m_cancelBtn, &QPushButton::clicked, this, &MVImportCertWindowController::cancel);
    return dialog;
}

int MVImportCertWindowController::runModal()
{
    // Cleared first, so a 1 left from an earlier run cannot be returned again.
    m_result = 0;
    MVSheetTitleBar::centre(window());
    cocoa::Application::runModalForWindow(window());
    return m_result;
}

// The field's text is the only place the path is kept, so both accessors need the window to have
// been built.
QString MVImportCertWindowController::certFile() const { return m_certFile->text(); }
void MVImportCertWindowController::setCertFile(const QString &path) { m_certFile->setText(path); }

void MVImportCertWindowController::chooseP12File()
{
    cocoa::FilePanel panel(cocoa::FilePanel::OpenPanel);
    panel.setCanChooseFiles(true);
    panel.setCanChooseDirectories(false);
    panel.setAllowsMultipleSelection(false);
    panel.setAllowedFileTypes({QStringLiteral("p12"), QStringLiteral("pfx")});
    // Dismissing the panel keeps whatever path was chosen before.
    if (panel.runModal() == cocoa::FilePanel::OK)
        setCertFile(panel.path());
}

// Checks only that a path is present. An unsuitable file or a wrong password shows up later, as
// the reason importCertificate() gives.
bool MVImportCertWindowController::validateParams()
{
    if (!certFile().isEmpty())
        return true;
    MVMessageBox::showMessageBoxOkMessage(QString(),
                                          getLocalizedString(QStringLiteral("Please choose a digital ID file.")));
    return false;
}

void MVImportCertWindowController::add()
{
    if (!validateParams())
        return;
    // Preset so that the switch below has a defined value even if the import fails without setting
    // a reason.
    GXPDFCertificateImport reason = GXPDFCertificateImport::Unreadable;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool imported = GXPDFSignatureManager::share()->importCertificate(certFile(), m_password->text(), &reason);
    // Qt stacks override cursors, so each set needs one restore. It happens before any message
    // box, which would otherwise appear under the wait cursor.
    QApplication::restoreOverrideCursor();
    if (imported) {
        end(1);
        return;
    }
    QString message;
    switch (reason) {
    case GXPDFCertificateImport::SameName:
        message = QStringLiteral("A digital ID file of that name has already been imported.");
        break;
    case GXPDFCertificateImport::WrongPassword:
        message = QStringLiteral("The password is incorrect. Please try again.");
        break;
    case GXPDFCertificateImport::CopyFailed:
        message = QStringLiteral("The digital ID could not be stored.");
        break;
    // Covers Unreadable and any reason without its own text.
    default:
        message = QStringLiteral("The file is not a digital ID file that can be read.");
        break;
    }
    MVMessageBox::showMessageBoxOkMessage(QString(), getLocalizedString(message));
}

void MVImportCertWindowController::cancel()
{
    end(0);
}

bool MVImportCertWindowController::windowShouldClose(QWidget *)
{
    end(0);
    // Refuses the close because end() has already hidden the window; the same widgets can then
    // serve the next run.
    return false;
}

void MVImportCertWindowController::end(int code)
{
    // Stored before the loop is stopped, since runModal() returns this member once the loop ends.
    // The chosen path stays in its field; only the password is emptied.
    m_result = code;
    m_password->setText(QString());
    cocoa::Application::stopModalWithCode(code);
    if (QWidget *w = loadedWindow())
        w->hide();
}

#include "moc_MVImportCertWindowController.cpp"
