#pragma once
// The sheet that asks for a new folder's name; OK is enabled only for a name
// the delegate accepts. Ends with 1 for OK and 0 for Cancel.

#include "controllers/WindowController.h"

class MVCreateFolderProtocol;
class QDialog;
class QLineEdit;
class QPushButton;

class MVCreateDirWindowController : public cocoa::WindowController {
    Q_OBJECT
public:
    MVCreateDirWindowController();
    ~MVCreateDirWindowController() override;

    void setDelegate(MVCreateFolderProtocol *delegate) { m_delegate = delegate; }
    void setFolderName(const QString &name);
    QString folderName() const { return m_folderName; }

    void clickOK();
    void clickCancel();
    void textDidChange();

    QDialog *sheet();
    QLineEdit *edtFolder() const { return m_edit; }
    QPushButton *btnOK() const { return m_ok; }

protected:
    QWidget *windowFromNib(const QString &nibName) override;
    void windowDidLoad() override;

private:
    QString m_folderName;
    MVCreateFolderProtocol *m_delegate = nullptr;
    QLineEdit *m_edit = nullptr;
    QPushButton *m_ok = nullptr;
    bool m_nameSet = false;
};
