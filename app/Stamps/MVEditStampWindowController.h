/*
 * Declares a shared controller around one modal dialog. A run starts with
 * showEditStampWindowWithStampData, which fills the widgets and blocks until the dialog ends; the
 * two text getters then give what was entered. The window is reused, so the next run overwrites
 * those texts.
 */
#pragma once
// Renames a custom stamp and gives it another category; its image button
// opens the create-stamp window on top. Answers 1 OK, -1 the close box, or
// what the create-stamp window answered.

#include "DocumentView/MVWindowController.h"

#include <memory>

class MVStampData;
class QComboBox;
class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;

class MVEditStampWindowController : public MVWindowController {
    Q_OBJECT
public:
    MVEditStampWindowController();
    ~MVEditStampWindowController() override;
    static MVEditStampWindowController *share();

    // Also answers -1 for a null stamp. The stamp is only read, to fill the fields and find its
    // group.
    int showEditStampWindowWithStampData(const std::shared_ptr<MVStampData> &stamp);
    // Reads straight from the widget, so the window must have been built first.
    QString customStampName() const;
    QString customStampCategory() const;
    void clickOKBtn();
    void clickSelectStampImageBtn();
    bool windowShouldClose(QWidget *) override;

    QDialog *dialog() const;
    QLabel *customStampImageView() const { return m_customStampImageView; }
    QLineEdit *txtCustomStampName() const { return m_txtCustomStampName; }
    QComboBox *cmbCustomStampCategory() const { return m_cmbCustomStampCategory; }
    QPushButton *btnCustomStampOK() const { return m_btnCustomStampOK; }
    QPushButton *btnSelectStampImage() const { return m_btnSelectStampImage; }
    int buttonType() const { return m_buttonType; }

protected:
    QWidget *windowFromNib(const QString &nibName) override;

private:
    void updateOK();

    // Set in windowFromNib as children of the dialog, which owns and deletes them.
    QLabel *m_customStampImageView = nullptr;
    QLineEdit *m_txtCustomStampName = nullptr;
    QComboBox *m_cmbCustomStampCategory = nullptr;
    QPushButton *m_btnCustomStampOK = nullptr;
    QPushButton *m_btnSelectStampImage = nullptr;
    // How the current or last run ended; set to 0 when a run starts.
    int m_buttonType = 0;
    int m_editType = 0;
};
