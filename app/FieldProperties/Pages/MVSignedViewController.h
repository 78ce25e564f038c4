#pragma once
// The Signed page of a signature field: what signing the field does -
// nothing, marks fields read-only (the field's lock), or runs a script (the
// field's format slot, where form tools keep the script run on signing).
// Every choice is stored at once and shown again on the next refresh.

#include "FieldProperties/Window/MVFormViewController.h"

class MVFieldSelectionWindowController;
class MVJavaScriptWindowController;
class QButtonGroup;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

class MVSignedViewController : public MVFormViewController {
    Q_OBJECT
public:
    // The choices' tags.
    enum : int { ChoiceNothing = 0, ChoiceReadOnly = 1, ChoiceScript = 2 };
    // The field pop-up's tags.
    enum : int { FieldsAll = 0, FieldsAllExcept = 1, FieldsJustThese = 2 };

    MVSignedViewController();
    ~MVSignedViewController() override;

    void setSignedViewActiveData();
    void setSignedViewActiveEnable(bool enable);
    void loadActiveData() override { setSignedViewActiveData(); }
    void setActiveEnable(bool enable) override { setSignedViewActiveEnable(enable); }

    void clickHappensWhenSignedBtn(int tag);
    void clickSeletedFieldsPopbtn();
    void clickPickBtn();
    void clickEditBtn();
    int clickBtnTag() const;
    int selectedFieldsTag() const;
    void selectFieldsTag(int tag);

    // The lock action of a pop-up tag and back.
    static quint32 lockStateOfTag(int tag);
    static int tagOfLockState(quint32 state);

    QRadioButton *choice(int tag) const;
    QComboBox *popbtnSelectedFields() const { return m_popbtnSelectedFields; }
    QLineEdit *txtSelectedFields() const { return m_txtSelectedFields; }
    QPushButton *btnPick() const { return m_btnPick; }
    QPlainTextEdit *txtScript() const { return m_txtScript; }
    QPushButton *btnEdit() const { return m_btnEdit; }
    MVJavaScriptWindowController *javaScriptWindow() const { return m_javaScriptWindow.get(); }
    MVFieldSelectionWindowController *fieldSelectionWindow() const { return m_fieldSelectionWindow.get(); }

protected:
    QWidget *viewFromNib(const QString &nibName) override;

private:
    void applyChoiceRules();
    // Writes the page's choice into the field: one undo step.
    void storeChoice();
    QStringList typedNames() const;

    bool m_enabled = true;
    QButtonGroup *m_choices = nullptr;
    QComboBox *m_popbtnSelectedFields = nullptr;
    QLineEdit *m_txtSelectedFields = nullptr;
    QPushButton *m_btnPick = nullptr;
    QPlainTextEdit *m_txtScript = nullptr;
    QPushButton *m_btnEdit = nullptr;
    std::unique_ptr<MVJavaScriptWindowController> m_javaScriptWindow;
    std::unique_ptr<MVFieldSelectionWindowController> m_fieldSelectionWindow;
};
