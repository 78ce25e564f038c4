/*
 * Runs one modal dialog for PDF passwords and permissions, either on an open document or, with no
 * document, to collect settings for a batch. run() loads the form from the document's security
 * object and starts the modal loop; the click handlers keep the controls in step, and OK leads to
 * one of two process methods. A document run compares, validates, copies the form and updates the
 * security object, while a batch run just validates and leaves the form filled for the getters.
 * m_pdfDocument tells the two modes apart and is set for the length of a run. Passwords the
 * document already has are shown as a filler text, and the filler flags with the effective getters
 * turn that back into the real password.
 */
#include "MVPasswordWindowController.h"

#include "MVSecureTextField.h"
#include "PageTools/MVSheetTitleBar.h"

#include "defaults/UserDefaults.h"
#include "document/GXPDFDocSecurity.h"
#include "document/GXPDFDocument.h"
#include "localization/MVLocalization.h"
#include "log/GXPDFHeapLog.h"
#include "Shell/MVMessageBox.h"
#include "Shell/MVProduct.h"
#include "windows/Application.h"
#include "Controls/MVImageButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Holds the encryption level the user last picked; setEncryTypeSelect falls back on it when the
// document has no level the pop-up can show.
const QString kEncryTypeKey = QStringLiteral("MVUserDefaultEncryTypeKey");
const QString kDonotShowAgainKey = QStringLiteral("MVMessageBox_donotShowAgainState");
// Shown (as dots) for a password the document has; never read as one.
const QString kPasswordFiller = QStringLiteral("*#Qw-filler-#*!");
constexpr int kLogModule = 11;

// Sends the dialog's own ways of closing through the controller, so that they end the modal run as
// Cancel does.
class PasswordDialog : public QDialog {
public:
    explicit PasswordDialog(MVPasswordWindowController *owner) : m_owner(owner) {}
    // Qt calls reject() for Escape and for a close of the window. The base version is left out on
    // purpose: it would hide the dialog without stopping the modal loop that run() waits in, while
    // windowShouldClose does both.
    void reject() override { m_owner->windowShouldClose(this); }

private:
    // Not owned; the controller creates the dialog and has to outlive it.
    MVPasswordWindowController *m_owner;
};

// What the document's passwords are now: those of an update made in this
// session, else those it was opened with.
QString passwordKnownUser(const GXPDFDocSecurity &sec)
{
    // The pending pair is taken as a whole: once an update is pending, an empty pending password
    // means "none" and must not fall back to the one the document was opened with.
    return sec.hasPendingPasswords() ? sec.pendingUserPassword() : sec.userPassword();
}

QString passwordKnownOwner(const GXPDFDocSecurity &sec)
{
    return sec.hasPendingPasswords() ? sec.pendingOwnerPassword() : sec.ownerPassword();
}

// Existing is not the same as known. Without a pending update hasUserPassword() can be true while
// passwordKnownUser() is empty, so the box is ticked but the fields stay blank.
bool passwordUserExists(const GXPDFDocSecurity &sec)
{
    return sec.hasPendingPasswords() ? !sec.pendingUserPassword().isEmpty() : sec.hasUserPassword();
}

// Same rule as for the open password; decides whether the permissions box starts ticked.
bool passwordOwnerExists(const GXPDFDocSecurity &sec)
{
    return sec.hasPendingPasswords() ? !sec.pendingOwnerPassword().isEmpty() : sec.hasOwnerPassword();
}

} // namespace

MVPasswordWindowController::MVPasswordWindowController()
{
    initWithWindowNibName(QStringLiteral("MVPasswordWindow"));
}

MVPasswordWindowController::~MVPasswordWindowController() = default;

MVPasswordWindowController *MVPasswordWindowController::share()
{
    return shareWindowController<MVPasswordWindowController>();
}

// Builds the whole form in code and ignores the nib name. Values and enabled states are not set
// here: windowDidLoad gives the neutral state and run() the state for the current document.
QWidget *MVPasswordWindowController::windowFromNib(const QString &)
{
    auto *dialog = new PasswordDialog(this);
    dialog->setObjectName(QStringLiteral("MVPasswordWindow"));
    QVBoxLayout *content = nullptr;
    m_titleBar = MVSheetTitleBar::install(dialog, getLocalizedString(QStringLiteral("Security Settings")), &content);
    connect(m_titleBar->closeBtn(), &cocoa::Button::action, this, [this] { windowShouldClose(window()); });

    m_boxDocumentEncrypt = new QGroupBox(getLocalizedString(QStringLiteral("Document Open")));
    auto *open = new QGridLayout(m_boxDocumentEncrypt);
    m_btnRequirePassword = new QCheckBox(getLocalizedString(QStringLiteral("Require a password to open the document")));
    m_btnRequirePassword->setObjectName(QStringLiteral("btnRequirePassword"));
    m_txtLabOpenPassword = new QLabel(getLocalizedString(QStringLiteral("Document Open Password:")));
    m_txtOpenPassword = new MVSecureTextField;
    m_txtOpenPassword->setObjectName(QStringLiteral("txtOpenPassword"));
    m_txtLabConfirmOpenPassword = new QLabel(getLocalizedString(QStringLiteral("Confirm Open Password:")));
    m_txtConfirmOpenPassword = new QLineEdit;
    m_txtConfirmOpenPassword->setObjectName(QStringLiteral("txtConfirmOpenPassword"));
    open->addWidget(m_btnRequirePassword, 0, 0, 1, 2);
    open->addWidget(m_txtLabOpenPassword, 1, 0);
    open->addWidget(m_txtOpenPassword, 1, 1);
    open->addWidget(m_txtLabConfirmOpenPassword, 2, 0);
    open->addWidget(m_txtConfirmOpenPassword, 2, 1);

    m_boxPermission = new QGroupBox(getLocalizedString(QStringLiteral("Permissions")));
    auto *perm = new QGridLayout(m_boxPermission);
    m_btnOwnerPasswordSetting = new QCheckBox(
        getLocalizedString(QStringLiteral("Restrict editing and printing of the document")));
    m_btnOwnerPasswordSetting->setObjectName(QStringLiteral("btnOwnerPasswordSetting"));
    m_txtLabOwnerPassword = new QLabel(getLocalizedString(QStringLiteral("Permissions Password:")));
    m_txtOwnerPassword = new QLineEdit;
    m_txtOwnerPassword->setObjectName(QStringLiteral("txtOwnerPassword"));
    m_txtLabConfirmOwnerPassword = new QLabel(getLocalizedString(QStringLiteral("Confirm Permissions Password:")));
    m_txtConfirmOwnerPassword = new QLineEdit;
    m_txtConfirmOwnerPassword->setObjectName(QStringLiteral("txtConfirmOwnerPassword"));
    // Hides the typed text in the three plain fields. The open password field is an
    // MVSecureTextField and is not set up here.
    for (QLineEdit *field : {m_txtConfirmOpenPassword, m_txtOwnerPassword, m_txtConfirmOwnerPassword})
        field->setEchoMode(QLineEdit::Password);
    m_txtLabPrintAllowed = new QLabel(getLocalizedString(QStringLiteral("Printing Allowed:")));
    m_popbtnPrintAllowed = new QComboBox;
    m_popbtnPrintAllowed->setObjectName(QStringLiteral("popbtnPrintAllowed"));
    // The order is a contract: the index is used directly as the print permission value, both when
    // loading and when saving. Picking "High Resolution" gives index 2 and ends in
    // setPrintAllowType(2), so a title must not be moved or inserted.
    for (const char *title : {"None", "Low Resolution (150 dpi)", "High Resolution"})
        m_popbtnPrintAllowed->addItem(getLocalizedString(QString::fromLatin1(title)));
    m_txtLabChangeAllowed = new QLabel(getLocalizedString(QStringLiteral("Changes Allowed:")));
    m_popbtnChangeAllowed = new QComboBox;
    m_popbtnChangeAllowed->setObjectName(QStringLiteral("popbtnChangeAllowed"));
    // As with printing, the index is the stored value: "Any except extracting pages" is index 4
    // and is passed to setChangeAllowType as 4.
    for (const char *title : {"None", "Inserting, deleting, and rotating pages",
                              "Filling in form fields and signing existing signature fields",
                              "Commenting, filling in form fields, and signing existing signature fields",
                              "Any except extracting pages"})
        m_popbtnChangeAllowed->addItem(getLocalizedString(QString::fromLatin1(title)));
    m_btnEnableCopy = new QCheckBox(getLocalizedString(QStringLiteral("Enable copying of text, images and other content")));
    m_btnEnableCopy->setObjectName(QStringLiteral("btnEnableCopy"));
    perm->addWidget(m_btnOwnerPasswordSetting, 0, 0, 1, 2);
    perm->addWidget(m_txtLabOwnerPassword, 1, 0);
    perm->addWidget(m_txtOwnerPassword, 1, 1);
    perm->addWidget(m_txtLabConfirmOwnerPassword, 2, 0);
    perm->addWidget(m_txtConfirmOwnerPassword, 2, 1);
    perm->addWidget(m_txtLabPrintAllowed, 3, 0);
    perm->addWidget(m_popbtnPrintAllowed, 3, 1);
    perm->addWidget(m_txtLabChangeAllowed, 4, 0);
    perm->addWidget(m_popbtnChangeAllowed, 4, 1);
    perm->addWidget(m_btnEnableCopy, 5, 0, 1, 2);

    m_boxOptions = new QGroupBox(getLocalizedString(QStringLiteral("Options")));
    auto *options = new QGridLayout(m_boxOptions);
    m_encryLevelLabel = new QLabel(getLocalizedString(QStringLiteral("Encryption Level:")));
    m_encryTypePopBtn = new QComboBox;
    m_encryTypePopBtn->setObjectName(QStringLiteral("encryTypePopBtn"));
    m_encryIntroduceTxt = new QLabel;
    m_encryIntroduceTxt->setObjectName(QStringLiteral("encryIntroduceTxt"));
    options->addWidget(m_encryLevelLabel, 0, 0);
    options->addWidget(m_encryTypePopBtn, 0, 1);
    options->addWidget(m_encryIntroduceTxt, 1, 1);

    m_cancelBtn = new QPushButton(getLocalizedString(QStringLiteral("Cancel")));
    m_cancelBtn->setObjectName(QStringLiteral("cancelBtn"));
    m_okBtn = new QPushButton(getLocalizedString(QStringLiteral("OK")));
    m_okBtn->setObjectName(QStringLiteral("okBtn"));
    m_okBtn->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancelBtn);
    buttons->addWidget(m_okBtn);

    // Adding the boxes to the layout gives them their parent, so the dialog owns and deletes them
    // along with the controls inside.
    content->addWidget(m_boxDocumentEncrypt);
    content->addWidget(m_boxPermission);
    content->addWidget(m_boxOptions);
    content->addLayout(buttons);
    // Height 0 lets the layout's minimum height decide, which follows the length of the translated
    // texts and the font.
    dialog->resize(560, 0);

    // clicked and activated fire for user actions, not for setChecked or setCurrentIndex. That is
    // why run() has to call the setter methods itself after ticking the boxes, and why loading a
    // document does not overwrite the saved encryption level.
    connect(m_btnRequirePassword, &QCheckBox::clicked, this, &MVPasswordWindowController::clickRequirePasswordBtn);
    connect(m_btnOwnerPasswordSetting, &QCheckBox::clicked, this,
            &MVPasswordWindowController::clickOwnerPasswordSettingBtn);
    connect(m_btnEnableCopy, &QCheckBox::clicked, this, &MVPasswordWindowController::clickOwnerPasswordEnableCopyBtn);
    connect(m_encryTypePopBtn, &QComboBox::activated, this, &MVPasswordWindowController::selectEncryType);
    connect(m_okBtn, &QPushButton::clicked, this, &MVPasswordWindowController::clickOKBtn);
    connect(m_cancelBtn, &QPushButton::clicked, this, &MVPasswordWindowController::clickCancelBtn);
    return dialog;
}

// Fills the encryption titles and puts the form in its off state. No document is set yet when
// run() loads the window, so the two setters below find no security object and leave the fields
// empty.
void MVPasswordWindowController::windowDidLoad()
{
    // Two ids share the title "256-bit AES". setEncryTypeSelect relies on this to show a document
    // of kind 5 although the pop-up has no entry for it.
    for (int id : {int(EncryptRC4_128), int(EncryptAES_128), int(EncryptAES_256), int(EncryptAES_256_R6)})
        m_encryTypeDic.insert(id, getLocalizedString(id == EncryptRC4_128   ? QStringLiteral("128-bit RC4")
                                                     : id == EncryptAES_128 ? QStringLiteral("128-bit AES")
                                                                            : QStringLiteral("256-bit AES")));
    // The pop-up offers 3, 4 and 6; 5 has a title for display only.
    for (int id : {int(EncryptRC4_128), int(EncryptAES_128), int(EncryptAES_256_R6)})
        m_encryTypePopBtn->addItem(m_encryTypeDic.value(id), id);
    // initActiveTag: each permission item's tag is its index.
    m_btnRequirePassword->setChecked(false);
    m_btnOwnerPasswordSetting->setChecked(false);
    setRequiredPasswordOpenDoc(false, false);
    setOwnerPasswordInfo(false, false);
}

// Gives the text shown under the encryption pop-up. It takes the id and not the pop-up index,
// since the ids start above 0 and 5 has no entry.
QString MVPasswordWindowController::encryIntroduce(int id)
{
    switch (id) {
    case EncryptRC4_128:
        return getLocalizedString(QStringLiteral("Compatibility:Acrobat 6.0 and later"));
    case EncryptAES_128:
        return getLocalizedString(QStringLiteral("Compatibility:Acrobat 7.0 and later"));
    case EncryptAES_256:
        return getLocalizedString(QStringLiteral("Compatibility:Acrobat 9.0 and later"));
    case EncryptAES_256_R6:
        return getLocalizedString(QStringLiteral("Compatibility:Acrobat X and later"));
    default:
        return getLocalizedString(QStringLiteral("None "));
    }
}

// Null in a batch run and outside a run, because m_pdfDocument is null then; callers have to test
// the result before using it.
std::shared_ptr<GXPDFDocSecurity> MVPasswordWindowController::security() const
{
    return m_pdfDocument ? m_pdfDocument->docSecurity() : nullptr;
}

// Returns false for a null document without showing anything; a null passed on to run() would
// start a batch run instead.
bool MVPasswordWindowController::showPasswordWindowWithDocument(GXPDFDocument *document)
{
    return document && run(document);
}

bool MVPasswordWindowController::showPasswordWindow()
{
    return run(nullptr);
}

// Shows the dialog and blocks until it is closed. Returns false after Cancel or an OK without
// changes, true otherwise. The result is 1 for an accepted document run and stays at its starting
// value -1 for an accepted batch run.
bool MVPasswordWindowController::run(GXPDFDocument *document)
{
    // Has to come first: the controls used below are created when the window is loaded.
    QWidget *w = window();
    m_pdfDocument = document;
    m_passwordSucesful = -1;
    const auto sec = security();
    // A box starts ticked when its password exists, so that an untouched box
    // keeps it.
    m_openWasOn = sec && passwordUserExists(*sec);
    // Both WasOn values must be set before the setters below, since setOwnerPasswordInfo reads
    // m_ownerWasOn, and hasChangedPassword later compares the boxes with them.
    m_ownerWasOn = sec && passwordOwnerExists(*sec);
    m_btnRequirePassword->setChecked(m_openWasOn);
    m_btnOwnerPasswordSetting->setChecked(m_ownerWasOn);
    m_okBtn->setText(getLocalizedString(document ? QStringLiteral("OK") : QStringLiteral("Next")));
    // A batch starts with both boxes off, so its button stays disabled until one is ticked. A
    // document run may press OK at any time; without changes it simply closes.
    m_okBtn->setEnabled(document != nullptr);
    setRequiredPasswordOpenDoc(m_openWasOn, true);
    setOwnerPasswordInfo(m_ownerWasOn, true);
    setEncryTypeSelect();
    MVSheetTitleBar::centre(w);
    cocoa::Application::runModalForWindow(w);
    // The result and the batch settings stay for the batch to read; the
    // passwords of a document run or a cancelled batch go at once.
    if (document || m_passwordSucesful == 0)
        clearFields();
    // Cleared after the modal loop, so that the getters a batch calls later find no document and
    // return the text of the fields as typed.
    m_pdfDocument = nullptr;
    return m_passwordSucesful != 0;
}

// Passing true gives the normal black text and false the grey one.
void MVPasswordWindowController::setLabelGrey(QLabel *label, bool on)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, on ? QColor(Qt::black) : QColor::fromRgbF(0.5f, 0.5f, 0.5f, 1.0f));
    label->setPalette(palette);
}

// Switches the open password part on or off and resets its fields. The flag initial is true just
// for the call from run(); a click passes false, so unticking and ticking the box again gives
// empty fields and a new password must be typed, not the filler.
void MVPasswordWindowController::setRequiredPasswordOpenDoc(bool on, bool initial)
{
    m_txtOpenPassword->setEnabled(on);
    m_txtConfirmOpenPassword->setEnabled(on);
    setLabelGrey(m_txtLabOpenPassword, on);
    setLabelGrey(m_txtLabConfirmOpenPassword, on);
    const auto sec = security();
    // An open password the run does not know (the document was unlocked by
    // its permissions password) shows empty fields.
    m_openFillerShown = initial && on && sec && !passwordKnownUser(*sec).isEmpty();
    m_txtOpenPassword->clearSecret();
    m_txtConfirmOpenPassword->setText(QString());
    if (m_openFillerShown) {
        m_txtOpenPassword->setText(kPasswordFiller);
        m_txtConfirmOpenPassword->setText(kPasswordFiller);
    }
    updateEncryTypeEnabled();
}

// Does the same for the permissions part and also loads the permission choices. After a click the
// two pop-ups go back to "None" instead of the document's values, because initial is false.
void MVPasswordWindowController::setOwnerPasswordInfo(bool on, bool initial)
{
    for (QWidget *control : {static_cast<QWidget *>(m_txtOwnerPassword), static_cast<QWidget *>(m_txtConfirmOwnerPassword),
                             static_cast<QWidget *>(m_popbtnPrintAllowed), static_cast<QWidget *>(m_popbtnChangeAllowed),
                             static_cast<QWidget *>(m_btnEnableCopy)})
        control->setEnabled(on);
    for (QLabel *label : {m_txtLabOwnerPassword, m_txtLabConfirmOwnerPassword, m_txtLabPrintAllowed, m_txtLabChangeAllowed})
        setLabelGrey(label, on);
    const auto sec = security();
    m_txtOwnerPassword->setText(QString());
    m_txtConfirmOwnerPassword->setText(QString());
    m_ownerFillerShown = initial && on && sec && !passwordKnownOwner(*sec).isEmpty();
    if (m_ownerFillerShown) {
        m_txtOwnerPassword->setText(kPasswordFiller);
        m_txtConfirmOwnerPassword->setText(kPasswordFiller);
    }
    // Tests m_ownerWasOn rather than the filler: the document's restrictions are shown even when
    // its permissions password is not known and the fields stay blank.
    if (initial && sec && m_ownerWasOn) {
        m_popbtnPrintAllowed->setCurrentIndex(int(sec->printAllowType()));
        m_popbtnChangeAllowed->setCurrentIndex(int(sec->changeAllowType()));
        m_btnEnableCopy->setChecked(sec->copyingEnabled());
    } else {
        m_popbtnPrintAllowed->setCurrentIndex(0);
        m_popbtnChangeAllowed->setCurrentIndex(0);
    }
    updateEncryTypeEnabled();
    // Applies to batch runs, where at least one box must be ticked to go on; in a document run the
    // button is left alone.
    if (!m_pdfDocument && m_okBtn)
        m_okBtn->setEnabled(m_btnRequirePassword->isChecked() || m_btnOwnerPasswordSetting->isChecked());
}

// The encryption level matters as soon as one of the two passwords is set, so it is enabled by
// either box.
void MVPasswordWindowController::updateEncryTypeEnabled()
{
    m_encryTypePopBtn->setEnabled(m_btnRequirePassword->isChecked() || m_btnOwnerPasswordSetting->isChecked());
}

// Picks the level to show: the document's own, else the saved one, else 128-bit AES when the id
// found has no title, as with 0.
void MVPasswordWindowController::setEncryTypeSelect()
{
    const auto sec = security();
    int id = sec ? int(sec->encryptKind()) : 0;
    if (id == EncryptNone || id == EncryptOther)
        id = int(cocoa::UserDefaults::standardUserDefaults().integerForKey(kEncryTypeKey));
    if (!m_encryTypeDic.contains(id))
        id = EncryptAES_128;
    // Looks up the title and not the id. A document of kind 5 has the title "256-bit AES", which
    // finds the entry with id 6, so selectedEncryType() then returns 6 while the text below still
    // describes 5.
    m_encryTypePopBtn->setCurrentIndex(m_encryTypePopBtn->findText(m_encryTypeDic.value(id)));
    m_encryIntroduceTxt->setText(encryIntroduce(id));
}

// Reads the id stored with the entry, not its index: the third entry has index 2 but id 6. With no
// current entry it falls back to 128-bit AES.
int MVPasswordWindowController::selectedEncryType() const
{
    const QVariant id = m_encryTypePopBtn->currentData();
    return id.isValid() ? id.toInt() : int(EncryptAES_128);
}

// Saves the level at the moment it is picked, so the choice is kept even if the dialog is
// cancelled afterwards.
void MVPasswordWindowController::selectEncryType()
{
    const int id = selectedEncryType();
    cocoa::UserDefaults::standardUserDefaults().setIntegerForKey(id, kEncryTypeKey);
    m_encryIntroduceTxt->setText(encryIntroduce(id));
}

void MVPasswordWindowController::clickRequirePasswordBtn()
{
    setRequiredPasswordOpenDoc(m_btnRequirePassword->isChecked(), false);
    // The open password setter does not touch the OK button, unlike setOwnerPasswordInfo, so the
    // batch rule has to be applied here.
    if (!m_pdfDocument)
        m_okBtn->setEnabled(m_btnRequirePassword->isChecked() || m_btnOwnerPasswordSetting->isChecked());
}

void MVPasswordWindowController::clickOwnerPasswordSettingBtn()
{
    setOwnerPasswordInfo(m_btnOwnerPasswordSetting->isChecked(), false);
}

// Tells whether the filler still stands for the document's password. Both fields must be
// untouched: if just the first is changed to "abc", this turns false, the confirmation is read as
// literal filler text and errorType reports ErrorConfirmOpen. The flag matters too, as the same
// text in a field where no filler was shown counts as typed.
bool MVPasswordWindowController::openIsFiller() const
{
    return m_openFillerShown && m_txtOpenPassword->text() == kPasswordFiller
           && m_txtConfirmOpenPassword->text() == kPasswordFiller;
}

bool MVPasswordWindowController::ownerIsFiller() const
{
    return m_ownerFillerShown && m_txtOwnerPassword->text() == kPasswordFiller
           && m_txtConfirmOwnerPassword->text() == kPasswordFiller;
}

// Returns the password the form stands for: the known one behind an untouched filler, else the
// typed text. Code that needs the password should use this and not the field, or the filler itself
// could become the password.
QString MVPasswordWindowController::effectiveOpen() const
{
    const auto sec = security();
    return openIsFiller() && sec ? passwordKnownUser(*sec) : m_txtOpenPassword->text();
}

QString MVPasswordWindowController::effectiveOwner() const
{
    const auto sec = security();
    return ownerIsFiller() && sec ? passwordKnownOwner(*sec) : m_txtOwnerPassword->text();
}

QString MVPasswordWindowController::openPassword() const { return effectiveOpen(); }
QString MVPasswordWindowController::ownerPassword() const { return effectiveOwner(); }
int MVPasswordWindowController::encryptType() const { return selectedEncryType(); }
int MVPasswordWindowController::printAllowType() const { return m_popbtnPrintAllowed->currentIndex(); }
int MVPasswordWindowController::changeAllowType() const { return m_popbtnChangeAllowed->currentIndex(); }
bool MVPasswordWindowController::copyingEnabled() const { return m_btnEnableCopy->isChecked(); }

// Checks the form and returns one code, ErrorNone if it passes. Later tests overwrite earlier
// ones, so the last match wins: with "abc" as both passwords and "abd" as the open confirmation,
// the same-password code is replaced by ErrorConfirmOpen. Reordering the tests changes which
// message the user sees.
int MVPasswordWindowController::errorType()
{
    const bool openOn = m_btnRequirePassword->isChecked();
    const bool permOn = m_btnOwnerPasswordSetting->isChecked();
    const QString open = effectiveOpen();
    // An untouched filler confirms itself; comparing the field's text with the real password would
    // report a mismatch.
    const QString openConfirm = openIsFiller() ? open : m_txtConfirmOpenPassword->text();
    const QString owner = effectiveOwner();
    const QString ownerConfirm = ownerIsFiller() ? owner : m_txtConfirmOwnerPassword->text();
    const auto sec = security();
    int code = ErrorNone;
    if (openOn && permOn && !open.isEmpty() && open == owner)
        code = ErrorSamePassword;
    // Against the document's kept passwords: the one not being set stays.
    if (openOn && !permOn && !open.isEmpty() && sec && sec->isOwner() && !passwordKnownOwner(*sec).isEmpty()
        && open == passwordKnownOwner(*sec))
        code = ErrorSamePassword;
    // The mirror case: a new permissions password must differ from an open password the document
    // is known to have, even though the open box is off.
    if (!openOn && permOn && !owner.isEmpty() && sec && !passwordKnownUser(*sec).isEmpty()
        && owner == passwordKnownUser(*sec))
        code = ErrorSamePassword;
    if (openOn && open.isEmpty())
        code = ErrorEmptyOpen;
    if (permOn && owner.isEmpty())
        code = ErrorEmptyOwner;
    if (open.size() > kMaxPasswordLength)
        code = ErrorLongOpen;
    if (owner.size() > kMaxPasswordLength)
        code = ErrorLongOwner;
    if (openOn && openConfirm != open)
        code = ErrorConfirmOpen;
    if (permOn && ownerConfirm != owner)
        code = ErrorConfirmOwner;
    return code;
}

QString MVPasswordWindowController::errorMessage(int code)
{
    switch (code) {
    case ErrorSamePassword:
        return getLocalizedString(
            QStringLiteral("The open password and the permission password must be different, please change."));
    case ErrorEmptyOpen:
    case ErrorEmptyOwner:
        return getLocalizedString(QStringLiteral(
            "To apply security settings, please set either a Permissions Password or a Document Open Password."));
    case ErrorLongOpen:
    case ErrorLongOwner:
        return getLocalizedString(QStringLiteral("The password should not be longer than 32 characters. Please check "
                                                 "your open password and permission password."));
    case ErrorConfirmOpen:
    case ErrorConfirmOwner:
        return getLocalizedString(
            QStringLiteral("Confirmation password does not match. Please enter the password again."));
    default:
        return QString();
    }
}

void MVPasswordWindowController::showErrorWindow(int code)
{
    MVMessageBox::showMessageBoxOkMessage(QString(), errorMessage(code));
}

// Decides whether OK has anything to apply. With both boxes off, or without a document, it returns
// false and the dialog closes with result 0.
bool MVPasswordWindowController::hasChangedPassword()
{
    const bool openOn = m_btnRequirePassword->isChecked();
    const bool permOn = m_btnOwnerPasswordSetting->isChecked();
    const auto sec = security();
    if ((!openOn && !permOn) || !sec)
        return false;
    // A box turned off removes its password.
    if (openOn != m_openWasOn || permOn != m_ownerWasOn)
        return true;
    const QString user = passwordKnownUser(*sec), owner = passwordKnownOwner(*sec);
    // The confirmation is compared as well, so a change in that field alone still counts and goes
    // on to errorType, which reports the mismatch.
    if (openOn && !openIsFiller() && (m_txtOpenPassword->text() != user || m_txtConfirmOpenPassword->text() != user))
        return true;
    if (permOn) {
        if (!ownerIsFiller()
            && (m_txtOwnerPassword->text() != owner || m_txtConfirmOwnerPassword->text() != owner))
            return true;
        if (m_popbtnPrintAllowed->currentIndex() != int(sec->printAllowType())
            || m_popbtnChangeAllowed->currentIndex() != int(sec->changeAllowType())
            || m_btnEnableCopy->isChecked() != sec->copyingEnabled())
            return true;
    }
    // Compares the id of the entry shown. For a document of kind 5 that entry has id 6, so such a
    // document counts as changed even if nothing was touched.
    return selectedEncryType() != int(sec->encryptKind());
}

QString MVPasswordWindowController::noticeTitle()
{
    return getLocalizedString(QStringLiteral(
        "Security settings will not be applied to the document until you save the document. You will be able to "
        "continue to change security settings until you close the document."));
}

// The product name is put in after the translation, because the text with its placeholder is the
// key that is looked up.
QString MVPasswordWindowController::noticeMessage()
{
    return getLocalizedString(
               QStringLiteral("All %@ products enforce the restrictions set by the Permissions Password. However, not "
                              "all third-party products fully support and respect these settings. Recipients using "
                              "such third-party products might be able to bypass some of the restrictions you have "
                              "set."))
        .replace(QStringLiteral("%@"), MVProduct::defaultProduct()->productName());
}

void MVPasswordWindowController::clickOKBtn()
{
    if (m_pdfDocument)
        processWithDocument();
    else
        processWithoutDocument();
}

void MVPasswordWindowController::clickCancelBtn()
{
    closeDialog(0);
}

// Treats closing the window as Cancel. It returns false since closeDialog has already hidden the
// window, which is kept for the next run.
bool MVPasswordWindowController::windowShouldClose(QWidget *)
{
    closeDialog(0);
    return false;
}

void MVPasswordWindowController::messageBoxDonotShowAgainState(MVMessageBox *, bool state)
{
    cocoa::UserDefaults::standardUserDefaults().setBoolForKey(state, kDonotShowAgainKey);
}

// Ends the run with a result: 0 for nothing to apply, 1 for accepted document changes. The member
// is what run() returns by, so it has to be set before the modal loop is released.
void MVPasswordWindowController::closeDialog(int result)
{
    m_passwordSucesful = result;
    cocoa::Application::stopModalWithCode(result);
    if (QWidget *w = loadedWindow())
        w->hide();
}

// Empties the password fields and drops the filler flags with them, as a flag makes sense just
// while its filler is on screen.
void MVPasswordWindowController::clearFields()
{
    m_txtOpenPassword->clearSecret();
    for (QLineEdit *field : {m_txtConfirmOpenPassword, m_txtOwnerPassword, m_txtConfirmOwnerPassword})
        field->setText(QString());
    m_openFillerShown = m_ownerFillerShown = false;
}

void MVPasswordWindowController::processWithoutDocument()
{
    // On an error the modal loop goes on and the fields keep their text, so the user can correct
    // the entry.
    if (const int code = errorType()) {
        showErrorWindow(code);
        return;
    }
    // The batch reads the settings after the run: the result stays -1 (YES).
    cocoa::Application::stopModalWithCode(-1);
    window()->hide();
}

// Applies the form to the document: leave if nothing changed, show the notice, validate, copy the
// form, close, then update the security object. An error found by errorType returns before the
// dialog closes and before the document is touched.
void MVPasswordWindowController::processWithDocument()
{
    if (!hasChangedPassword()) {
        closeDialog(0);
        return;
    }
    // The notice appears until the user opts out; messageBoxDonotShowAgainState stores that choice
    // under the key read here.
    if (!cocoa::UserDefaults::standardUserDefaults().boolForKey(kDonotShowAgainKey))
        MVMessageBox::showMessageBoxOkMessageDelegateDonotShowAgainState(noticeTitle(), noticeMessage(), this, true, 0);
    if (const int code = errorType()) {
        showErrorWindow(code);
        return;
    }
    GXPDFDocument *document = m_pdfDocument;
    const auto sec = security();
    const bool openOn = m_btnRequirePassword->isChecked();
    const bool permOn = m_btnOwnerPasswordSetting->isChecked();
    // An unticked box gives an empty string, meaning no such password. A ticked box with its
    // filler untouched gives the known password, so it is passed on again and kept while the other
    // one changes.
    QString newOpen = openOn ? effectiveOpen() : QString();
    QString newOwner = permOn ? effectiveOwner() : QString();
    // Must be worked out before clearFields, which drops the filler flags; the log entries at the
    // end depend on it.
    const bool openTyped = openOn && !openIsFiller();
    const bool ownerTyped = permOn && !ownerIsFiller();
    const int algorithm = selectedEncryType();
    const int print = m_popbtnPrintAllowed->currentIndex();
    const int change = m_popbtnChangeAllowed->currentIndex();
    const bool copy = m_btnEnableCopy->isChecked();
    // Everything needed from the form is in local variables by now, so the dialog can go and its
    // fields can be emptied before the update starts.
    closeDialog(1);
    clearFields();

    document->setPermissionsChanged(true);
    if (permOn) {
        sec->setPrintAllowType(uint32_t(print));
        sec->setChangeAllowType(uint32_t(change));
        sec->setCopyingEnabled(copy);
    }
    // Read after the setters above so that it can take in the new choices. With the permissions
    // box off those setters are skipped and the existing settings are used.
    const int32_t permission = sec->AcrobatPermissions();
    if (newOpen.isEmpty() && newOwner.isEmpty())
        return;
    // The password that opens the security object for the change: the permissions password if the
    // document was opened with one, else the open password. Passwords pending from an earlier
    // update are not used here.
    const QString current = !sec->ownerPassword().isEmpty() ? sec->ownerPassword() : sec->userPassword();
    const bool ok = sec->updateStandardSecurityCloneMarkEncrypAlgorithOwnerPasswordUserPasswordPermissionEncMatadata(
        current, 0, uint32_t(algorithm), newOwner.isEmpty() ? QString() : newOwner,
        newOpen.isEmpty() ? QString() : newOpen, permission, true);
    newOpen.fill(QLatin1Char(' '));
    newOwner.fill(QLatin1Char(' '));
    if (!ok) {
        MVMessageBox::showMessageBoxOkMessage(
            QString(), getLocalizedString(QStringLiteral("The security settings could not be applied to the document.")));
        return;
    }
    // Reached after a successful update; marks the document as edited so that the new security is
    // written with the next save.
    document->updateChangeCount(cocoa::Document::ChangeDone);
    // The entries name what changed, never a password.
    if (sec->encryptKind() != 0 || algorithm != 0) {
        // A password gets its entry if it was typed in this run. One carried over behind the
        // filler is passed to the update too but is not logged as modified.
        if (openTyped)
            GXPDFHeapLog::info(kLogModule, QStringLiteral("Modify User Password"), QVariant());
        if (ownerTyped)
            GXPDFHeapLog::info(kLogModule, QStringLiteral("Modify Owner Password"), QVariant());
        GXPDFHeapLog::info(kLogModule, QStringLiteral("Modify Security Permissions"), QVariant(permission));
    }
}

#include "moc_MVPasswordWindowController.cpp"
