/*
 * Keeps the widgets, the chosen values and the result code of one modal form together in a single
 * object. A caller runs it with runModal() and can then read the path, key size and country
 * through the inline getters. The getters return the current member as it is, without building the
 * window or checking anything. Window construction, the step after loading and the close request
 * are overrides of the base window controller.
 */
#pragma once
// The new-certificate wizard: the subject on the first page, the key size,
// the password and the PKCS#12 file on the second. Finish has the signature
// manager write a self-signed certificate there; it stays open with the
// reason when something is missing or the file could not be made.

#include "DocumentView/MVWindowController.h"

#include <QStringList>

class MVSheetTitleBar;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

class MVNewCertWindowController : public MVWindowController {
    Q_OBJECT
public:
    MVNewCertWindowController();
    ~MVNewCertWindowController() override;

    // Runs application-modal: 1 when the file was made, 0 otherwise.
    int runModal();

    void chooseCountry();
    void chooseBitNumber();
    void chooseP12File();
    void goNext();
    void goBack();
    void finish();
    void cancel();
    bool validateParams();

    // "CODE-Name" for every two-letter territory code.
    static QStringList fillCountryList();

    QString outP12FilePath() const { return m_outP12FilePath; }
    void setOutP12FilePath(const QString &path);
    // Gives 2048 on a new controller, before any other size has been set.
    qint64 bitNumber() const { return m_bitNumber; }
    QString countryName() const { return m_countryName; }
    QStringList validBitNumbers() const { return m_validBitNumbers; }
    QStringList countryList() const { return m_countryList; }

    // The accessors from here to chooseFileButton() lend out the controller's own pointers, so
    // callers must not delete the widgets. Each pointer starts null, so test it unless the window
    // is known to have been built.
    QStackedWidget *stack() const { return m_stack; }
    QWidget *defaultView() const { return m_defaultView; }
    QWidget *nextView() const { return m_nextView; }
    QComboBox *countryPopUp() const { return m_countryPopUp; }
    QComboBox *bitNumberPopUp() const { return m_bitNumberPopUp; }
    QLineEdit *provinceField() const { return m_province; }
    QLineEdit *cityField() const { return m_city; }
    QLineEdit *localityField() const { return m_locality; }
    QLineEdit *organizationalField() const { return m_organization; }
    QLineEdit *organizationalUnitField() const { return m_unit; }
    QLineEdit *commonNameField() const { return m_commonName; }
    QLineEdit *emailField() const { return m_email; }
    QLineEdit *passwordField() const { return m_password; }
    QLineEdit *confirmedPasswordField() const { return m_confirmedPassword; }
    QLineEdit *fileField() const { return m_file; }
    QPushButton *nextButton() const { return m_nextBtn; }
    QPushButton *finishButton() const { return m_finishBtn; }
    QPushButton *backButton() const { return m_backBtn; }
    QPushButton *chooseFileButton() const { return m_chooseFileBtn; }

    bool windowShouldClose(QWidget *sender) override;

protected:
    QWidget *windowFromNib(const QString &nibName) override;
    void windowDidLoad() override;

private:
    void end(int code);
    void wipePasswords();

    // Plain pointers, which delete nothing when they go away. The widgets therefore depend on Qt's
    // parent ownership for their lifetime.
    MVSheetTitleBar *m_titleBar = nullptr;
    QStackedWidget *m_stack = nullptr;
    QWidget *m_defaultView = nullptr;
    QWidget *m_nextView = nullptr;
    QComboBox *m_countryPopUp = nullptr;
    QComboBox *m_bitNumberPopUp = nullptr;
    QLineEdit *m_province = nullptr;
    QLineEdit *m_city = nullptr;
    QLineEdit *m_locality = nullptr;
    QLineEdit *m_organization = nullptr;
    QLineEdit *m_unit = nullptr;
    QLineEdit *m_commonName = nullptr;
    QLineEdit *m_email = nullptr;
    QLineEdit *m_password = nullptr;
    QLineEdit *m_confirmedPassword = nullptr;
    QLineEdit *m_file = nullptr;
    QPushButton *m_chooseFileBtn = nullptr;
    QPushButton *m_nextBtn = nullptr;
    QPushButton *m_backBtn = nullptr;
    QPushButton *m_finishBtn = nullptr;
    QPushButton *m_cancelBtn = nullptr;
    // A Qt widget has one parent at a time, so a single Cancel button could not sit on two pages
    // of a stack.
    QPushButton *m_cancelBtn2 = nullptr;

    QString m_outP12FilePath;
    qint64 m_bitNumber = 2048;
    QStringList m_validBitNumbers;
    QString m_countryName;
    QStringList m_countryList;
    // Starts as 0, the value that runModal() documents for no file made.
    int m_result = 0;
};
