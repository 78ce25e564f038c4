#pragma once
// The Validate page of the field properties window: no validation, a value
// range, or the field's custom script, written into the validate script at
// once.

#include "FieldProperties/Window/MVFormViewController.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class MVJavaScriptWindowController;

class MVValidateViewController : public MVFormViewController {
    Q_OBJECT
public:
    // The rows' tags.
    enum : int { RowNone = 100, RowRange = 0, RowCustom = 1 };

    MVValidateViewController();
    ~MVValidateViewController() override;

    void setValidateViewActiveData();
    void setValidateViewActiveEnable(bool enable);
    // Set: the custom row and its script are not offered.
    void setValidateViewActiveHidden(bool flag);
    bool validateViewActiveHidden() const { return m_validateViewActiveHidden; }

    void loadActiveData() override { setValidateViewActiveData(); }
    void setActiveEnable(bool enable) override { setValidateViewActiveEnable(enable); }

    void clickValidateValueStyeMtr(int tag);
    void txtCGFloatValueDidEndEditingChange();
    // The tag of the chosen row; -1 when none is.
    int validateStyle() const;

    QRadioButton *row(int tag) const;
    QLabel *txtLabFrom() const { return m_txtLabFrom; }
    QLineEdit *txtFromValue() const { return m_txtFromValue; }
    QLabel *txtLabTo() const { return m_txtLabTo; }
    QLineEdit *txtToValue() const { return m_txtToValue; }
    QPlainTextEdit *txtRunCustomScrpt() const { return m_txtRunCustomScrpt; }
    QPushButton *btnEdit() const { return m_btnEdit; }
    QLabel *runJsNotice() const { return m_runJsNotice; }
    MVJavaScriptWindowController *javaScriptWindow() const { return m_javaScriptWindow.get(); }

protected:
    QWidget *viewFromNib(const QString &nibName) override;

private:
    QString storedScript() const;
    void store(const QString &script);
    bool formatAllowsRange() const;
    void applyRowEnabling(bool enable);

    bool m_validateViewActiveHidden = false;
    bool m_enabled = true;
    bool m_isShowModeWindow = false;
    QButtonGroup *m_mtrValidateStyle = nullptr;
    QLabel *m_txtLabFrom = nullptr;
    QLineEdit *m_txtFromValue = nullptr;
    QLabel *m_txtLabTo = nullptr;
    QLineEdit *m_txtToValue = nullptr;
    QPlainTextEdit *m_txtRunCustomScrpt = nullptr;
    QPushButton *m_btnEdit = nullptr;
    QLabel *m_runJsNotice = nullptr;
    std::unique_ptr<MVJavaScriptWindowController> m_javaScriptWindow;
};
