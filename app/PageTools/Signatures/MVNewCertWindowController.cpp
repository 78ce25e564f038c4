/*
 * Runs a two-page modal dialog that creates a password-protected certificate file. The first page
 * collects the subject's details and the second the key size, target file and password, with Next
 * and Back switching a stacked widget. Combo choices and the path are mirrored in members, which
 * finish() passes to the signature manager along with the text read straight from the fields.
 * windowFromNib() must run before windowDidLoad(), which fills the widgets it created. All endings
 * go through end(), which records the result, wipes the passwords, stops the modal loop and hides
 * the window.
 */
#include "MVNewCertWindowController.h"

#include "PageTools/MVSheetTitleBar.h"

#include "Controls/MVImageButton.h"
#include "localization/MVLocalization.h"
#include "panels/FilePanel.h"
#include "Shell/MVMessageBox.h"
#include "signature/GXPDFSignatureManager.h"
#include "utils/MVUtils.h"
#include "windows/Application.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Redirects Escape to the controller. The inherited reject() would only hide the dialog, leaving
// the modal loop without its stop call.
class NewCertDialog : public QDialog {
public:
    explicit NewCertDialog(MVNewCertWindowController *owner) : m_owner(owner) {}
    void reject() override { m_owner->cancel(); }

private:
    MVNewCertWindowController *m_owner;
};

// Takes the first of the three variables that is set and not empty, as their names differ between
// platforms. If none is, the last part of the home path serves: /home/guest gives "guest".
QString newCertLoginName()
{
    for (const char *variable : {"USER", "LOGNAME", "USERNAME"}) {
        const QString name = qEnvironmentVariable(variable);
        if (!name.isEmpty())
            return name;
    }
    return QDir::home().dirName();
}

} // namespace

MVNewCertWindowController::MVNewCertWindowController() = default;
MVNewCertWindowController::~MVNewCertWindowController() = default;

// Builds entries such as "DE-Germany", sorted by code. The two-letter code and the hyphen at the
// front are relied on elsewhere: chooseCountry() cuts the code out and windowDidLoad() matches on
// it.
QStringList MVNewCertWindowController::fillCountryList()
{
    // The map does two jobs: it sorts by code and keeps a single entry per code.
    QMap<QString, QString> byCode;
    // Starts one past AnyTerritory, which stands for no particular place, and includes
    // LastTerritory.
    for (int t = int(QLocale::AnyTerritory) + 1; t <= int(QLocale::LastTerritory); ++t) {
        const auto territory = QLocale::Territory(t);
        const QString code = QLocale::territoryToCode(territory);
        // Drops areas that have a numeric code instead of a country code, such as "001" for the
        // world or "419" for Latin America.
        if (code.size() == 2 && code.at(0).isLetter() && code.at(1).isLetter())
            byCode.insert(code, QLocale::territoryToString(territory));
    }
    QStringList list;
    for (auto it = byCode.cbegin(); it != byCode.cend(); ++it)
        list << QStringLiteral("%1-%2").arg(it.key(), it.value());
    return list;
}

// Creates both pages and their connections but leaves the combo boxes empty; windowDidLoad() fills
// them and picks the starting values.
QWidget *MVNewCertWindowController::windowFromNib(const QString &)
{
    auto *dialog = new NewCertDialog(this);
    dialog->setObjectName(QStringLiteral("MVNewCertWindowController"));
    QVBoxLayout *content = nullptr;
    m_titleBar = MVSheetTitleBar::install(dialog, getLocalizedString(QStringLiteral("New Digital ID")), &content);
    connect(m_titleBar->closeBtn(), &cocoa::Button::action, this, &MVNewCertWindowController::cancel);
    m_stack = new QStackedWidget;
    content->addWidget(m_stack);

    m_defaultView = new QWidget;
    auto *first = new QVBoxLayout(m_defaultView);
    auto *subject = new QFormLayout;
    m_countryPopUp = new QComboBox;
    m_countryPopUp->setObjectName(QStringLiteral("countryPopUp"));
    m_commonName = new QLineEdit;
    m_commonName->setObjectName(QStringLiteral("commonName"));
    m_organization = new QLineEdit;
    m_organization->setObjectName(QStringLiteral("organizationalName"));
    m_unit = new QLineEdit;
    m_unit->setObjectName(QStringLiteral("organizationalUnitName"));
    m_province = new QLineEdit;
    m_province->setObjectName(QStringLiteral("provinceName"));
    m_city = new QLineEdit;
    m_city->setObjectName(QStringLiteral("cityName"));
    m_locality = new QLineEdit;
    m_locality->setObjectName(QStringLiteral("localityName"));
    m_email = new QLineEdit;
    m_email->setObjectName(QStringLiteral("emailAddress"));
    subject->addRow(getLocalizedString(QStringLiteral("Name:")), m_commonName);
    subject->addRow(getLocalizedString(QStringLiteral("Organizational Unit:")), m_unit);
    subject->addRow(getLocalizedString(QStringLiteral("Organization Name:")), m_organization);
    subject->addRow(getLocalizedString(QStringLiteral("Email Address:")), m_email);
    subject->addRow(getLocalizedString(QStringLiteral("Country/Region:")), m_countryPopUp);
    subject->addRow(getLocalizedString(QStringLiteral("State/Province:")), m_province);
    subject->addRow(getLocalizedString(QStringLiteral("City:")), m_city);
    subject->addRow(getLocalizedString(QStringLiteral("Locality:")), m_locality);
    first->addLayout(subject);
    auto *firstButtons = new QHBoxLayout;
    // Each page has its own Cancel button because only one page of the stack is visible at a time.
    // Both lead to cancel().
    m_cancelBtn = new QPushButton(getLocalizedString(QStringLiteral("Cancel")));
    m_nextBtn = new QPushButton(getLocalizedString(QStringLiteral("Next")));
    m_nextBtn->setObjectName(QStringLiteral("nextBtn"));
    firstButtons->addStretch();
    firstButtons->addWidget(m_cancelBtn);
    firstButtons->addWidget(m_nextBtn);
    first->addStretch();
    first->addLayout(firstButtons);

    m_nextView = new QWidget;
    auto *second = new QVBoxLayout(m_nextView);
    auto *key = new QFormLayout;
    m_bitNumberPopUp = new QComboBox;
    m_bitNumberPopUp->setObjectName(QStringLiteral("bitNumberPopUp"));
    m_password = new QLineEdit;
    m_password->setObjectName(QStringLiteral("password"));
    m_confirmedPassword = new QLineEdit;
    m_confirmedPassword->setObjectName(QStringLiteral("confirmedPassword"));
    for (QLineEdit *field : {m_password, m_confirmedPassword})
        field->setEchoMode(QLineEdit::Password);
    m_file = new QLineEdit;
    m_file->setObjectName(QStringLiteral("outP12FilePath"));
    // Read-only, so the shown path cannot drift from m_outP12FilePath, which is the value actually
    // used.
    m_file->setReadOnly(true);
    m_chooseFileBtn = new QPushButton(getLocalizedString(QStringLiteral("Browse...")));
    m_chooseFileBtn->setObjectName(QStringLiteral("chooseP12File"));
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(m_file, 1);
    fileRow->addWidget(m_chooseFileBtn);
    key->addRow(getLocalizedString(QStringLiteral("Key Algorithm:")), m_bitNumberPopUp);
    key->addRow(getLocalizedString(QStringLiteral("File Location:")), fileRow);
    key->addRow(getLocalizedString(QStringLiteral("Password:")), m_password);
    key->addRow(getLocalizedString(QStringLiteral("Confirm Password:")), m_confirmedPassword);
    second->addLayout(key);
    auto *secondButtons = new QHBoxLayout;
    m_cancelBtn2 = new QPushButton(getLocalizedString(QStringLiteral("Cancel")));
    m_backBtn = new QPushButton(getLocalizedString(QStringLiteral("Back")));
    m_backBtn->setObjectName(QStringLiteral("backBtn"));
    m_finishBtn = new QPushButton(getLocalizedString(QStringLiteral("Finish")));
    m_finishBtn->setObjectName(QStringLiteral("finishBtn"));
    secondButtons->addStretch();
    secondButtons->addWidget(m_cancelBtn2);
    secondButtons->addWidget(m_backBtn);
    secondButtons->addWidget(m_finishBtn);
    second->addStretch();
    second->addLayout(secondButtons);

    m_stack->addWidget(m_defaultView);
    m_stack->addWidget(m_nextView);
    dialog->resize(480, 380);

    // activated fires only when the user picks an entry, not on setCurrentIndex(). Code that
    // selects a row must therefore update the matching member itself, as windowDidLoad() does for
    // both combo boxes.
    connect(m_countryPopUp, &QComboBox::activated, this, &MVNewCertWindowController::chooseCountry);
    connect(m_bitNumberPopUp, &QComboBox::activated, this, &MVNewCertWindowController::chooseBitNumber);
    connect(m_chooseFileBtn, &QPushButton::clicked, this, &MVNewCertWindowController::chooseP12File);
    connect(m_nextBtn, &QPushButton::clicked, this, &MVNewCertWindowController::goNext);
    connect(m_backBtn, &QPushButton::clicked, this, &MVNewCertWindowController::goBack);
    connect(m_finishBtn, &QPushButton::clicked, this, &MVNewCertWindowController::finish);
    connect(m_cancelBtn, &QPushButton::clicked, this, &MVNewCertWindowController::cancel);
    connect(m_cancelBtn2, &QPushButton::clicked, this, &MVNewCertWindowController::cancel);
    return dialog;
}

void MVNewCertWindowController::windowDidLoad()
{
    m_commonName->setText(newCertLoginName());
    // Each label must begin with the key size followed by a hyphen, because chooseBitNumber()
    // reads the number back from the text.
    m_validBitNumbers = {QStringLiteral("1024-bit RSA"), QStringLiteral("2048-bit RSA")};
    m_bitNumberPopUp->addItems(m_validBitNumbers);
    // 1024-bit keys are too weak for new signatures.
    m_bitNumber = 2048;
    // Row 1 is the 2048-bit label, in step with the member set just above. Reordering the labels
    // means changing this index too.
    m_bitNumberPopUp->setCurrentIndex(1);
    m_countryList = fillCountryList();
    m_countryPopUp->addItems(m_countryList);
    // The hyphen is part of the match, so the system's territory code is compared as a whole. With
    // "FR" the row starting "FR-" is selected; if nothing matches, index stays 0 and the first
    // entry is used.
    const QString own = QLocale::territoryToCode(QLocale().territory());
    int index = 0;
    for (int i = 0; i < m_countryList.size(); ++i)
        if (m_countryList[i].startsWith(own + QLatin1Char('-')))
            index = i;
    m_countryPopUp->setCurrentIndex(index);
    // Called by hand because selecting the row does not fire activated; without it m_countryName
    // would not follow the preselected country.
    chooseCountry();
    m_stack->setCurrentWidget(m_defaultView);
}

int MVNewCertWindowController::runModal()
{
    // Reset so that a result from an earlier run is not reported again.
    m_result = 0;
    MVSheetTitleBar::centre(window());
    cocoa::Application::runModalForWindow(window());
    return m_result;
}

void MVNewCertWindowController::chooseCountry()
{
    // "DE-Germany" becomes "DE". An empty selection gives an empty string.
    m_countryName = m_countryPopUp->currentText().left(2);
}

void MVNewCertWindowController::chooseBitNumber()
{
    // Takes the part before the first hyphen: "2048-bit RSA" gives "2048", then the number 2048.
    m_bitNumber = m_bitNumberPopUp->currentText().section(QLatin1Char('-'), 0, 0).toLongLong();
}

// The one place that sets the path, keeping the member and the visible field equal.
// validateParams() and finish() read the member.
void MVNewCertWindowController::setOutP12FilePath(const QString &path)
{
    m_outP12FilePath = path;
    m_file->setText(path);
}

void MVNewCertWindowController::chooseP12File()
{
    cocoa::FilePanel panel(cocoa::FilePanel::SavePanel);
    panel.setAllowedFileTypes({QStringLiteral("p12")});
    // Suggests a file name from the trimmed common name, so " Test ID " gives "Test ID.p12". A
    // blank name falls back to the fixed one.
    panel.setNameFieldStringValue(m_commonName->text().trimmed().isEmpty() ? QStringLiteral("Certificate.p12")
                                                                         : m_commonName->text().trimmed()
                                                                               + QStringLiteral(".p12"));
    // Cancelling the panel leaves an earlier choice in place.
    if (panel.runModal() != cocoa::FilePanel::OK)
        return;
    QString path = panel.path();
    // The check ignores case, so "id.P12" stays as it is while "id" becomes "id.p12". Another
    // extension is kept and added to: "id.pfx" becomes "id.pfx.p12".
    if (!path.endsWith(QStringLiteral(".p12"), Qt::CaseInsensitive))
        path += QStringLiteral(".p12");
    setOutP12FilePath(path);
}

// Only the email format holds the user on the first page, with a beep and no message. A missing
// name is not noticed until validateParams() runs on Finish.
void MVNewCertWindowController::goNext()
{
    if (!MVUtils::validateEmailAddressFormat(m_email->text())) {
        QApplication::beep();
        return;
    }
    m_stack->setCurrentWidget(m_nextView);
}

void MVNewCertWindowController::goBack()
{
    // Both pages stay alive in the stack, so going back and forth loses no input.
    m_stack->setCurrentWidget(m_defaultView);
}

bool MVNewCertWindowController::validateParams()
{
    // The checks form one chain, so only the first problem is shown. With both the name and the
    // file missing, the user hears about the name first. The password is compared untrimmed, so
    // spaces count as characters.
    QString problem;
    if (m_commonName->text().trimmed().isEmpty())
        problem = QStringLiteral("Please enter a name for the digital ID.");
    else if (m_outP12FilePath.isEmpty())
        problem = QStringLiteral("Please choose where the digital ID file is saved.");
    else if (m_password->text().isEmpty())
        problem = QStringLiteral("Please enter a password for the digital ID file.");
    else if (m_password->text() != m_confirmedPassword->text())
        problem = QStringLiteral("Confirmation password does not match. Please enter the password again.");
    if (problem.isEmpty())
        return true;
    MVMessageBox::showMessageBoxOkMessage(QString(), getLocalizedString(problem));
    return false;
}

void MVNewCertWindowController::finish()
{
    if (!validateParams())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The common name is trimmed to match what validateParams() tested; the other texts go in as
    // typed. Narrowing the key size to int loses nothing, as the labels offer only 1024 and 2048.
    const bool made = GXPDFSignatureManager::share()->createP12CertificateFile(
        m_outP12FilePath, int(m_bitNumber), m_countryName, m_province->text(), m_city->text(), m_locality->text(),
        m_organization->text(), m_unit->text(), m_commonName->text().trimmed(), m_email->text(), m_password->text());
    // Restored before the result is looked at, so both outcomes drop the wait cursor and the error
    // box shows a normal one.
    QApplication::restoreOverrideCursor();
    if (!made) {
        MVMessageBox::showMessageBoxOkMessage(
            QString(), getLocalizedString(QStringLiteral("The digital ID could not be created. Check that the folder "
                                                         "can be written and try again.")));
        // Returning without end() keeps the dialog and all its input, passwords included, so the
        // user can choose another folder and press Finish again.
        return;
    }
    end(1);
}

void MVNewCertWindowController::cancel()
{
    end(0);
}

bool MVNewCertWindowController::windowShouldClose(QWidget *)
{
    end(0);
    // The close is refused since end() has hidden the window already, and its widgets stay
    // available for another run.
    return false;
}

void MVNewCertWindowController::wipePasswords()
{
    // setText() also discards the undo history, which clear() would leave able to bring the
    // password back.
    m_password->setText(QString());
    m_confirmedPassword->setText(QString());
}

void MVNewCertWindowController::end(int code)
{
    // Must be set before the loop stops, because runModal() returns it afterwards. Apart from the
    // two passwords, the fields and the chosen path keep their values.
    m_result = code;
    wipePasswords();
    cocoa::Application::stopModalWithCode(code);
    if (QWidget *w = loadedWindow())
        w->hide();
}

#include "moc_MVNewCertWindowController.cpp"
