/*
 * Declares a page controller that its base class drives through virtual overrides: one supplies
 * the view, one loads the field's data and one switches the controls on or off. Handlers for the
 * pop-ups, check boxes, table and text are public members, while the work of swapping option
 * views, refreshing samples and building and writing scripts stays private. An integer category is
 * the value shared by most of that private work. The widgets are held as pointers that start out
 * null, so the view has to be built before anything uses them.
 */
#pragma once
// The Format page of the field properties window, for text fields and combo
// boxes: the field's format as a category with its options and a live
// sample, written at once into the field's format script. Built-in
// categories also write their keystroke twin, so that other readers refuse
// what the format cannot read.

#include "FieldProperties/Window/MVFormViewController.h"

#include <QStringList>

#include <memory>

// Forward declarations are enough here because the header only uses these types through pointers
// and smart pointers. A source file that calls into one of them must include its full header.
class MVFormFormateMgr;
class MVJavaScriptWindowController;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTableWidget;

class MVFormatViewController : public MVFormViewController {
    Q_OBJECT
public:
    MVFormatViewController();
    // Must be defined in the source file, where MVJavaScriptWindowController is a complete type.
    // Defaulting it here would make unique_ptr try to delete an incomplete type, which does not
    // compile.
    ~MVFormatViewController() override;

    void setFormatViewActiveData();
    void setFormatViewActiveEnable(bool enable);
    // YES hides the Custom category.
    void setFormatViewActiveShowModel(bool flag);
    bool formatViewActiveShowModel() const { return m_formatViewActiveShowModel; }

    // The base class reaches the page through this override and the next. Both only forward, so a
    // change in loading or enabling belongs in the setFormatView methods, and direct callers of
    // those get the same behaviour.
    void loadActiveData() override { setFormatViewActiveData(); }
    void setActiveEnable(bool enable) override { setFormatViewActiveEnable(enable); }

    // These handlers are ordinary public members, not declared as slots. Connect them with member
    // function pointers or call them directly; a string-based SLOT() connection would not find
    // them.
    void clickSelectFormatCategoryPopbtn();
    void clickDecimalPlacePopbtn();
    void clickSeparatorStylePopbtn();
    void clickCurrentSymbolPopbtn();
    void clickShowParenthessBtn();
    void clickRedTextBtn();
    void clickCustomFormatScriptEditBtn();
    void clickCustomKeystokeScriptEditBtn();
    void tableViewSelectionDidChange();
    void textDidChange();

    // The category pop-up's tag.
    int selectedCategory() const;
    // The three lists are static and returned by value, so they can be read without creating a
    // page, and changing a returned list leaves the page untouched.
    static QStringList dateFormatList();
    static QStringList timeFormatList();
    static QStringList specialFormatList();
    // Whether a keystroke script is the twin a built-in category writes.
    static bool isKeystrokeTwin(const QString &script);

    // Each widget accessor returns the stored pointer, which is null until the view has been
    // built. The accessors are const but the widgets are not, so a caller with a const page can
    // still alter its controls.
    QComboBox *popbtnSelectFormatCategory() const { return m_popbtnSelectFormatCategory; }
    QGroupBox *boxSelectFormatCategory() const { return m_boxSelectFormatCategory; }
    QStackedWidget *tabViewSelecFormatCategory() const { return m_tabViewSelecFormatCategory; }
    QLabel *txtFormatintroduce() const { return m_txtFormatintroduce; }
    QComboBox *popbtnDecimalPlace() const { return m_popbtnDecimalPlace; }
    QComboBox *popbtnSeparatorStyle() const { return m_popbtnSeparatorStyle; }
    QComboBox *popbtnCurrentSymbol() const { return m_popbtnCurrentSymbol; }
    QCheckBox *btnShowParenthess() const { return m_btnShowParenthess; }
    QCheckBox *btnUseRedText() const { return m_btnUseRedText; }
    QLabel *txtLabExampleFormatValue() const { return m_txtLabExampleFormatValue; }
    QTableWidget *tbeFormatStyle() const { return m_tbeFormatStyle; }
    QLineEdit *txtCustomFormat() const { return m_txtCustomFormat; }
    QLabel *txtLabDateExampleFormatValue() const { return m_txtLabDateExampleFormatValue; }
    QPlainTextEdit *txtCustomFormatScriptValue() const { return m_txtCustomFormatScriptValue; }
    QPlainTextEdit *txtCustomKeyScript() const { return m_txtCustomKeyScript; }
    QPushButton *btnEdit() const { return m_btnEdit; }
    QPushButton *btnEditScript() const { return m_btnEditScript; }
    QLabel *runJsNotice() const { return m_runJsNotice; }
    // Lends the window without giving up ownership: callers must not delete the pointer or keep it
    // beyond the page's life. It is null while no window is held.
    MVJavaScriptWindowController *javaScriptWindow() const { return m_javaScriptWindow.get(); }
    bool isShowModeWindow() const { return m_isShowModeWindow; }

protected:
    QWidget *viewFromNib(const QString &nibName) override;

private:
    QWidget *makeNumberView();
    QWidget *makeListView();
    QWidget *makeCustomView();
    // Takes the pop-up's tag, not a row number. The two need not agree, particularly when the
    // Custom category is hidden.
    void selectCategory(int tag);
    // Shows the options view of a category; `fresh` picks its default rows.
    void swapOptionsView(int category, bool fresh);
    void setBoxTitleAndIntroduce(int category);
    void fillTable(int category);
    void updateNumberSample();
    void updateDateSample();
    QString selectedPattern() const;
    // The result is shared, so it stays valid for as long as the caller holds its copy of the
    // pointer.
    std::shared_ptr<MVFormFormateMgr> defaultManager(int category) const;
    // The script of the controls' format; null when nothing is to be written.
    QString formatScript(int category, bool keystroke) const;
    // A null result from formatScript means there is nothing to write, which differs from an empty
    // script. Only isNull() separates them: QString() == QString("") is true, and isEmpty() is
    // true for both.
    void writeFormat();
    void writeKeystrokeTwin(const QString &twin);
    bool categoryIsAccepted(int category);
    void setLabelsEnable(const QList<QLabel *> &labels, bool enable);
    void editScript(QPlainTextEdit *view);

    // The raw widget pointers here and below do not delete what they point to; Qt widgets are
    // destroyed by their parent widget.
    QComboBox *m_popbtnSelectFormatCategory = nullptr;
    QLabel *m_txtLabSelectFormatCategory = nullptr;
    QGroupBox *m_boxSelectFormatCategory = nullptr;
    int m_boxSelectFormatCategoryHeight = 0;
    QStackedWidget *m_tabViewSelecFormatCategory = nullptr;
    QLabel *m_txtFormatintroduce = nullptr;
    QComboBox *m_popbtnDecimalPlace = nullptr;
    QLabel *m_txtLabDecimalPlace = nullptr;
    QComboBox *m_popbtnSeparatorStyle = nullptr;
    QLabel *m_txtLabSeparatorStyle = nullptr;
    QComboBox *m_popbtnCurrentSymbol = nullptr;
    QLabel *m_txtLabCurrentSymbol = nullptr;
    QLabel *m_txtLabNegativeNumStyle = nullptr;
    QCheckBox *m_btnShowParenthess = nullptr;
    QCheckBox *m_btnUseRedText = nullptr;
    QLabel *m_txtLabExampleFormat = nullptr;
    QLabel *m_txtLabExampleFormatValue = nullptr;
    QTableWidget *m_tbeFormatStyle = nullptr;
    QStringList m_tableViewArray;
    QLineEdit *m_txtCustomFormat = nullptr;
    QLabel *m_txtLabDateExampleFormat = nullptr;
    QLabel *m_txtLabDateExampleFormatValue = nullptr;
    QLabel *m_txtLabCustomFormatScript = nullptr;
    QPlainTextEdit *m_txtCustomFormatScriptValue = nullptr;
    QPushButton *m_btnEdit = nullptr;
    QLabel *m_txtLabCustomKeyScript = nullptr;
    QPlainTextEdit *m_txtCustomKeyScript = nullptr;
    QPushButton *m_btnEditScript = nullptr;
    QLabel *m_runJsNotice = nullptr;
    // Sole owner of the script window: resetting or replacing this pointer destroys the previous
    // window, and so does destroying the page.
    std::unique_ptr<MVJavaScriptWindowController> m_javaScriptWindow;
    bool m_isShowModeWindow = false;
    bool m_isChangeFormatCategory = false;
    // Starts false, so the Custom category is not hidden until the setter is called with true.
    bool m_formatViewActiveShowModel = false;
    bool m_filling = false;
};
