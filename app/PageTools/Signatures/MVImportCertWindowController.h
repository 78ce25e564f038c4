#pragma once
// The certificate import dialog: one PKCS#12 file and its password, taken
// into the signature manager's certificate folder. A refused import shows
// its reason and the dialog stays.

#include "DocumentView/MVWindowController.h"

class MVSheetTitleBar;
class QLineEdit;
class QPushButton;

class MVImportCertWindowController : public MVWindowController {
    Q_OBJECT
public:
    MVImportCertWindowController();
    ~MVImportCertWindowController() override;

    // Runs application-modal: 1 when a certificate was imported.
    int runModal();

    void chooseP12File();
    void add();
    void cancel();
    bool validateParams();

    QString certFile() const;
    void setCertFile(const QString &path);

    QLineEdit *certFileField() const { return m_certFile; }
    QLineEdit *passwordField() const { return m_password; }
    QPushButton *addButton() const { return m_addBtn; }
    QPushButton *chooseFileButton() const { return m_chooseBtn; }

    bool windowShouldClose(QWidget *sender) override;

protected:
    QWidget *windowFromNib(const QString &nibName) override;

private:
    void end(int code);

    MVSheetTitleBar *m_titleBar = nullptr;
    QLineEdit *m_certFile = nullptr;
    QLineEdit *m_password = nullptr;
    QPushButton *m_chooseBtn = nullptr;
    QPushButton *m_addBtn = nullptr;
    QPushButton *m_cancelBtn = nullptr;
    int m_result = 0;
};
