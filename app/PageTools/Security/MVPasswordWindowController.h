/*
 * Declares the controller behind the security dialog: one class that builds the window, runs it
 * and holds the outcome in its fields. Two public entry points start a run, one with a document
 * and one without, and the matching process methods handle the two cases. Settings stay readable
 * through const getters, while public click methods and widget accessors let other code drive the
 * dialog as a user would. The flags about ticked boxes and fillers describe the current run, so
 * they belong with the field contents and must change together with them.
 */
#pragma once
// The security dialog: an open password, a permissions password with the
// print, change and copy permissions, and the algorithm. With a document it
// writes the new security into the document's security object (saved with
// the document); without one (batch mode) it only collects the settings.
// Passwords live only in the fields while the dialog runs; the fields are
// wiped when it closes.

#include "DocumentView/MVWindowController.h"
#include "Shell/MVMessageBoxDelegate.h"

#include <QMap>
#include <QString>

class GXPDFDocSecurity;
class GXPDFDocument;
class MVSecureTextField;
class MVSheetTitleBar;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// MVWindowController has to stay first in the base list, because Q_OBJECT needs the
// QObject-derived base in that position. The second base supplies only the message box callback.
class MVPasswordWindowController : public MVWindowController, public MVMessageBoxDelegate {
    Q_OBJECT
public:
    // Algorithm ids.
    enum EncryptType : int { EncryptNone = 0, EncryptRC4_128 = 3, EncryptAES_128 = 4, EncryptAES_256 = 5,
                             // The ids jump from 0 to 3, so a row number in a list is not an id.
                             // Row 1 of a full list would be id 3, for instance.
                             EncryptAES_256_R6 = 6, EncryptOther = 7 };
    // Validation codes.
    enum ErrorType : int { ErrorNone = 0, ErrorSamePassword = 2, ErrorEmptyOpen = 3, ErrorEmptyOwner = 4,
                           // No code has the value 1. Zero means no error, so a code can be tested
                           // directly as a condition.
                           ErrorLongOpen = 5, ErrorLongOwner = 6, ErrorConfirmOpen = 7, ErrorConfirmOwner = 8 };
    static constexpr int kMaxPasswordLength = 32;

    MVPasswordWindowController();
    ~MVPasswordWindowController() override;

    static MVPasswordWindowController *share();

    bool showPasswordWindowWithDocument(GXPDFDocument *document);
    bool showPasswordWindow();

    // Batch-mode settings, read after showPasswordWindow.
    QString openPassword() const;
    QString ownerPassword() const;
    int encryptType() const;
    int printAllowType() const;
    int changeAllowType() const;
    bool copyingEnabled() const;

    void clickRequirePasswordBtn();
    void clickOwnerPasswordSettingBtn();
    void clickOKBtn();
    void clickCancelBtn();
    void selectEncryType();
    // A click on the copy box triggers nothing further; its tick is simply state that can be read
    // later.
    void clickOwnerPasswordEnableCopyBtn() {}

    int errorType();
    bool hasChangedPassword();
    void processWithDocument();
    void processWithoutDocument();
    static QString errorMessage(int code);
    // The security notice's texts.
    static QString noticeTitle();
    static QString noticeMessage();
    // Title of an algorithm id, and its introduction text.
    QString encryTitle(int id) const { return m_encryTypeDic.value(id); }
    // Static, so it works without a dialog. encryTitle differs: it looks in this instance's map
    // and gives an empty string for an id that is not there.
    static QString encryIntroduce(int id);

    // Starts at -1, which keeps "no result yet" apart from 0 and from positive results.
    int passwordSucesful() const { return m_passwordSucesful; }
    GXPDFDocument *pdfDocument() const { return m_pdfDocument; }

    // The widget pointers below start as null, so the window must have been built before a caller
    // dereferences one. They hand over no ownership.
    QCheckBox *btnRequirePassword() const { return m_btnRequirePassword; }
    // Exposed with its own type, which gives callers clearSecret(); the other password fields are
    // seen as plain QLineEdit.
    MVSecureTextField *txtOpenPassword() const { return m_txtOpenPassword; }
    QLineEdit *txtConfirmOpenPassword() const { return m_txtConfirmOpenPassword; }
    QCheckBox *btnOwnerPasswordSetting() const { return m_btnOwnerPasswordSetting; }
    QLineEdit *txtOwnerPassword() const { return m_txtOwnerPassword; }
    QLineEdit *txtConfirmOwnerPassword() const { return m_txtConfirmOwnerPassword; }
    QComboBox *popbtnPrintAllowed() const { return m_popbtnPrintAllowed; }
    QComboBox *popbtnChangeAllowed() const { return m_popbtnChangeAllowed; }
    QCheckBox *btnEnableCopy() const { return m_btnEnableCopy; }
    QComboBox *encryTypePopBtn() const { return m_encryTypePopBtn; }
    QLabel *encryIntroduceTxt() const { return m_encryIntroduceTxt; }
    QPushButton *okBtn() const { return m_okBtn; }
    QPushButton *cancelBtn() const { return m_cancelBtn; }
    MVSheetTitleBar *titleBar() const { return m_titleBar; }
    QLabel *txtLabOpenPassword() const { return m_txtLabOpenPassword; }
    QLabel *txtLabOwnerPassword() const { return m_txtLabOwnerPassword; }

    bool windowShouldClose(QWidget *sender) override;
    void messageBoxDonotShowAgainState(MVMessageBox *, bool state) override;
    // Answers false for every action, whatever the dialog's state.
    bool validateMenuItem(QAction *) const { return false; }

protected:
    QWidget *windowFromNib(const QString &nibName) override;
    void windowDidLoad() override;

private:
    bool run(GXPDFDocument *document);
    void closeDialog(int result);
    void clearFields();
    // The result is a shared pointer returned by value, so the object stays alive for as long as
    // the caller keeps it.
    std::shared_ptr<GXPDFDocSecurity> security() const;
    void setRequiredPasswordOpenDoc(bool on, bool initial);
    void setOwnerPasswordInfo(bool on, bool initial);
    void updateEncryTypeEnabled();
    void setEncryTypeSelect();
    int selectedEncryType() const;
    void setLabelGrey(QLabel *label, bool on);
    // The password a field stands for: the kept one while the filler is shown.
    QString effectiveOpen() const;
    QString effectiveOwner() const;
    bool openIsFiller() const;
    bool ownerIsFiller() const;
    void showErrorWindow(int code);

    // A plain pointer that does not keep the document alive; the document must outlast every use
    // of it here.
    GXPDFDocument *m_pdfDocument = nullptr;
    int m_passwordSucesful = -1;
    // Maps algorithm id to title. QMap iterates in ascending key order, so id 3 comes before 4 and
    // 5 regardless of insertion order.
    QMap<int, QString> m_encryTypeDic;
    // Ticked when the run began (a password was there).
    bool m_openWasOn = false;
    bool m_ownerWasOn = false;
    // While one of these is true the field's text is not the password, so code should go through
    // effectiveOpen() or effectiveOwner() instead of reading the field.
    bool m_openFillerShown = false;
    bool m_ownerFillerShown = false;

    MVSheetTitleBar *m_titleBar = nullptr;
    QCheckBox *m_btnRequirePassword = nullptr;
    MVSecureTextField *m_txtOpenPassword = nullptr;
    QLineEdit *m_txtConfirmOpenPassword = nullptr;
    QLabel *m_txtLabOpenPassword = nullptr;
    QLabel *m_txtLabConfirmOpenPassword = nullptr;
    QCheckBox *m_btnOwnerPasswordSetting = nullptr;
    QLineEdit *m_txtOwnerPassword = nullptr;
    QLineEdit *m_txtConfirmOwnerPassword = nullptr;
    QLabel *m_txtLabOwnerPassword = nullptr;
    QLabel *m_txtLabConfirmOwnerPassword = nullptr;
    QLabel *m_txtLabPrintAllowed = nullptr;
    QLabel *m_txtLabChangeAllowed = nullptr;
    QComboBox *m_popbtnPrintAllowed = nullptr;
    QComboBox *m_popbtnChangeAllowed = nullptr;
    QCheckBox *m_btnEnableCopy = nullptr;
    QComboBox *m_encryTypePopBtn = nullptr;
    QLabel *m_encryIntroduceTxt = nullptr;
    QLabel *m_encryLevelLabel = nullptr;
    QPushButton *m_okBtn = nullptr;
    QPushButton *m_cancelBtn = nullptr;
    QGroupBox *m_boxDocumentEncrypt = nullptr;
    QGroupBox *m_boxPermission = nullptr;
    QGroupBox *m_boxOptions = nullptr;
};
