/*
 * Declares a page whose state is a radio choice, a script text and two flags. The base class
 * reaches it through loadActiveData and setActiveEnable, which forward to the page's own methods,
 * while clicks arrive through the two click methods. The widget accessors return null until
 * viewFromNib has built the page, and cell() and chosenCell() need the button group to exist.
 */
#pragma once
// The Selection Change page of a list box: the script run when the
// selection changes, kept as the field's keystroke script.

#include "FieldProperties/Window/MVFormViewController.h"

class MVJavaScriptWindowController;
class QButtonGroup;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

class MVSelectionChangeViewController : public MVFormViewController {
    Q_OBJECT
public:
    // The cells' tags.
    enum : int { CellDoNothing = 0, CellRunScript = 1 };

    MVSelectionChangeViewController();
    ~MVSelectionChangeViewController() override;

    void setSelectionChangeViewActiveData();
    void setSelectionChangeViewActiveEnable(bool enable);
    void loadActiveData() override { setSelectionChangeViewActiveData(); }
    void setActiveEnable(bool enable) override { setSelectionChangeViewActiveEnable(enable); }

    void clickDoORRunScriptMtr(int tag);
    void clickEditBtn();
    // The checked button's tag, or -1 when no button is checked.
    int chosenCell() const;

    QLabel *txtLabSelectionChanges() const { return m_txtLabSelectionChanges; }
    QRadioButton *cell(int tag) const;
    QPlainTextEdit *txtExecuteScript() const { return m_txtExecuteScript; }
    QPushButton *btnEdit() const { return m_btnEdit; }
    QLabel *runJsNotice() const { return m_runJsNotice; }
    MVJavaScriptWindowController *javaScriptWindow() const { return m_javaScriptWindow.get(); }

protected:
    QWidget *viewFromNib(const QString &nibName) override;

private:
    QString keystrokeScript() const;
    void store(const QString &script);

    bool m_enabled = true;
    // Makes the next refresh a no-op, once.
    bool m_isShowModeWindow = false;
    QLabel *m_txtLabSelectionChanges = nullptr;
    QButtonGroup *m_mtrDoORRunScript = nullptr;
    QPlainTextEdit *m_txtExecuteScript = nullptr;
    QPushButton *m_btnEdit = nullptr;
    QLabel *m_runJsNotice = nullptr;
    // The type is only forward declared here, so the destructor has to be defined in the .cpp,
    // where it is complete.
    std::unique_ptr<MVJavaScriptWindowController> m_javaScriptWindow;
};
