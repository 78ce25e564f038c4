#pragma once
// The button icon chooser: a picture taken from an open panel with a
// pop-up of image types, or dropped on the preview. It holds the picture
// only; the caller stores it. OK answers 1, Cancel and the close button 0.

#include "MVFormImageViewDelegate.h"
#include "FieldProperties/Dialogs/MVFormWindowController.h"

#include <QImage>

class MVFormImageView;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class MVSelectIcomWindowController : public MVFormWindowController, public MVFormImageViewDelegate {
    Q_OBJECT
public:
    // The user default holding the folder of the last file chosen by Browse.
    static const char *const kFormIconPath;

    MVSelectIcomWindowController();
    ~MVSelectIcomWindowController() override;
    QString windowNibName() const override { return QStringLiteral("MVSelectIcomWindow"); }

    // Starts empty, runs modally; 1 when a picture was confirmed.
    int showFormIconWindow();
    // The picture shown; null when none.
    QImage iconImage() const;

    void setFileNameValue(const QString &path) override;
    void clickBrowerBtn();
    void clickOKBtn();
    void clickCancelBtn();

    MVFormImageView *formImageView() const { return m_formImageView; }
    QLineEdit *txtFileName() const { return m_txtFileName; }
    QPushButton *btnBrowse() const { return m_btnBrowse; }
    QPushButton *btnOK() const { return m_btnOK; }
    QPushButton *btnCancel() const { return m_btnCancel; }

protected:
    QWidget *windowFromNib(const QString &nibName) override;

private:
    void updateOKButton();

    MVFormImageView *m_formImageView = nullptr;
    QLabel *m_txtLabFile = nullptr;
    QLineEdit *m_txtFileName = nullptr;
    QPushButton *m_btnBrowse = nullptr;
    QGroupBox *m_boxSample = nullptr;
    QPushButton *m_btnOK = nullptr;
    QPushButton *m_btnCancel = nullptr;
};
