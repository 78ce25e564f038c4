#pragma once
// The Calculate page of the field properties window: not calculated, the
// picked fields combined by one operation, or an expression (simplified
// field notation or the field's custom script), written into the calculate
// script at once; the document's calculation order follows.

#include "FieldProperties/Window/MVFormViewController.h"

class MVFieldSelectionWindowController;
class MVJavaScriptWindowController;
class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

class MVCalculateViewController : public MVFormViewController {
    Q_OBJECT
public:
    // The radios' tags.
    enum : int { StateNone = 100, StateValue = 0, StateSimplified = 1, StateCustom = 2 };

    MVCalculateViewController();
    ~MVCalculateViewController() override;

    void setCalculateViewActiveData();
    void setCalculateViewActiveEnable(bool enable);
    // Set: the expression rows are not offered.
    void setCalculateViewActiveHidden(bool flag);
    bool calculateViewActiveHidden() const { return m_calculateViewActiveHidden; }

    void loadActiveData() override { setCalculateViewActiveData(); }
    void setActiveEnable(bool enable) override { setCalculateViewActiveEnable(enable); }

    void clickCalculateValueRadiobtn(int tag);
    void clickValuePopbtn();
    void clickCalculatePickBtn();
    void clickFieldNanationEditBtn();
    // 100 when no radio is on.
    int calculateBtnState() const;
    void setCalculateBtnState(int state);
    // The operation of the pop-up (0 minimum, 1 sum, 2 product, 3 average, 4 maximum).
    qint64 operation() const;
    void selectOperation(qint64 operation);

    QRadioButton *radiobtnNotCaculate() const { return m_radiobtnNotCaculate; }
    QRadioButton *radiobtnValue() const { return m_radiobtnValue; }
    QComboBox *popbtnValueType() const { return m_popbtnValueType; }
    QLineEdit *txtValue() const { return m_txtValue; }
    QPushButton *btnPick() const { return m_btnPick; }
    QRadioButton *radiobtnSimplyField() const { return m_radiobtnSimplyField; }
    QPlainTextEdit *txtSimpleField() const { return m_txtSimpleField; }
    QPushButton *btnEditField() const { return m_btnEditField; }
    QRadioButton *radiobtnScript() const { return m_radiobtnScript; }
    QPlainTextEdit *txtCustomScript() const { return m_txtCustomScript; }
    QWidget *textViewScrollView() const;
    QLabel *runJsNotice() const { return m_runJsNotice; }
    MVJavaScriptWindowController *javaScriptWindow() const { return m_javaScriptWindow.get(); }
    MVFieldSelectionWindowController *fieldSelectionWindow() const { return m_fieldSelectionWindow.get(); }

protected:
    QWidget *viewFromNib(const QString &nibName) override;

private:
    QString storedScript() const;
    void store(const QString &script);
    void addToOrder();
    void removeFromOrder();
    // The expression or custom script a stored text holds, else nothing.
    static QString shownExpression(const QString &script);

    bool m_calculateViewActiveHidden = false;
    bool m_enabled = true;
    bool m_isShowModeWindow = false;
    QButtonGroup *m_radios = nullptr;
    QRadioButton *m_radiobtnNotCaculate = nullptr;
    QRadioButton *m_radiobtnValue = nullptr;
    QLabel *m_txtRadiobtnValue = nullptr;
    QComboBox *m_popbtnValueType = nullptr;
    QLineEdit *m_txtValue = nullptr;
    QPushButton *m_btnPick = nullptr;
    QRadioButton *m_radiobtnSimplyField = nullptr;
    QPlainTextEdit *m_txtSimpleField = nullptr;
    QPushButton *m_btnEditField = nullptr;
    QRadioButton *m_radiobtnScript = nullptr;
    QPlainTextEdit *m_txtCustomScript = nullptr;
    QPushButton *m_btnEditScript = nullptr;
    QLabel *m_runJsNotice = nullptr;
    std::unique_ptr<MVJavaScriptWindowController> m_javaScriptWindow;
    std::unique_ptr<MVFieldSelectionWindowController> m_fieldSelectionWindow;
};
