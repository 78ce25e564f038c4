#pragma once
// The General page: the field's name and tooltip, whether it shows and
// prints, and its read-only and required flags. Every change is stored and
// committed at once.

#include "FieldProperties/Window/MVFormViewController.h"

class QCheckBox;
class QComboBox;
class QGroupBox;

namespace cocoa {
class TextField;
}

// Codes of the visibility pop-up: a bit set, 1 visible, 16 printed.
enum MVFormShowStyle : int {
    MVFormShowStyleHidden = 0,
    MVFormShowStyleVisible = 1,
    MVFormShowStylePrinted = 16,
    MVFormShowStyleVisiblePrinted = MVFormShowStyleVisible | MVFormShowStylePrinted,
};

class MVGeneralViewController : public MVFormViewController {
    Q_OBJECT
public:
    using MVFormViewController::MVFormViewController;

    void setGeneralViewActiveData();
    void setGeneralViewActiveEnable(bool enable);
    void setRequriedBtnEnable(bool enable);

    void clickReadOnlyBtn();
    void clickRequiredBtn();
    void clickShowFormStylePopbtn();
    // The end of editing of the name or tooltip box.
    void textDidEndEditing(cocoa::TextField *sender);

    void loadActiveData() override { setGeneralViewActiveData(); }
    void setActiveEnable(bool enable) override { setGeneralViewActiveEnable(enable); }

    cocoa::TextField *txtFormName() const { return m_txtFormName; }
    cocoa::TextField *txtFormTooltip() const { return m_txtFormTooltip; }
    QComboBox *popbtnFormShowStyle() const { return m_popbtnFormShowStyle; }
    QCheckBox *btnFormReadOnly() const { return m_btnFormReadOnly; }
    QCheckBox *btnFormRequired() const { return m_btnFormRequired; }
    QLabel *txtLabFormName() const { return m_txtLabFormName; }
    QLabel *txtLabFormTooltip() const { return m_txtLabFormTooltip; }
    QLabel *txtLabFormFormField() const { return m_txtLabFormFormField; }

protected:
    QWidget *viewFromNib(const QString &nibName) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    cocoa::TextField *m_txtFormName = nullptr;
    cocoa::TextField *m_txtFormTooltip = nullptr;
    QComboBox *m_popbtnFormShowStyle = nullptr;
    QCheckBox *m_btnFormReadOnly = nullptr;
    QCheckBox *m_btnFormRequired = nullptr;
    QLabel *m_txtLabFormName = nullptr;
    QLabel *m_txtLabFormTooltip = nullptr;
    QLabel *m_txtLabFormFormField = nullptr;
    QGroupBox *m_boxFormCommonProperties = nullptr;
    // Whether a box is being edited: from gaining focus or its first edit
    // to the end of editing. A box left after its editing ended (Return)
    // ends nothing again.
    bool m_nameEditing = false;
    bool m_tooltipEditing = false;
};
