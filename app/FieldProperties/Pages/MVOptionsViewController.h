#pragma once
// The Options page: one sub-page per field kind in a stack (0 text field,
// 1 check box, 2 radio button, 3 list box, 4 combo box, 5 button), of which
// each tab set shows the one of its kind. The text field sub-page edits the
// alignment, the default value, the character limit or comb and the text
// options; the other sub-pages keep the page's lists and tables.

#include "FieldProperties/Window/MVFormViewController.h"

#include <QList>
#include <QStringList>

#include <memory>

class GXPDFChoiceItem;
class MVCGFloatNumberFormat;
class MVSelectIcomWindowController;
class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class QStackedWidget;
class QTableWidget;

namespace cocoa {
class TextField;
}

// Sub-pages of the stack.
enum MVOptionsSubPage : int {
    MVOptionsSubPageText = 0,
    MVOptionsSubPageCheckBox = 1,
    MVOptionsSubPageRadioButton = 2,
    MVOptionsSubPageListBox = 3,
    MVOptionsSubPageComboBox = 4,
    MVOptionsSubPageButton = 5,
};

// Tags of the text field option check boxes.
enum MVTextOptionTag : int {
    MVTextOptionMultiLine = 0,
    MVTextOptionScrollLongText = 1,
    MVTextOptionAllowRichText = 2,
    MVTextOptionLimitCharacters = 3,
    MVTextOptionPassword = 4,
    MVTextOptionFieldSelection = 5,
    MVTextOptionCheckSpelling = 6,
    MVTextOptionCombCharacters = 7,
};

class MVOptionsViewController : public MVFormViewController {
    Q_OBJECT
public:
    MVOptionsViewController();
    ~MVOptionsViewController() override;

    QStackedWidget *optionsView();
    // Selects the sub-page and answers the view the tab shows.
    QWidget *optionView(int index);

    void setOptionsActiveData();
    void setOptionsActiveEnable(bool enable);
    void loadActiveData() override { setOptionsActiveData(); }
    void setActiveEnable(bool enable) override { setOptionsActiveEnable(enable); }

    // Table helpers of the sub-pages' tables.
    static void setTableViewTextColor(QTableWidget *table);
    void freshTableViewSelectedRow(QTableWidget *table, int row);
    int numberOfRowsInTableView(QTableWidget *table) const;
    QString tableViewObjectValueForTableColumnRow(QTableWidget *table, int column, int row) const;

    // Text field sub-page.
    void setTextFieldFormActiveData();
    void setTextFormActiveLock(bool enable);
    void setTextFormActiveEnable();
    void clickAlignmentPopbtn();
    void clickTextFormActiveBtn(QCheckBox *sender);
    bool textFieldDataIsValid();
    void textFieldItemValueDidEndEditing(cocoa::TextField *sender);
    void textFieldItemDefaultValueEndEditing();
    void textFieldItemDefaultValueDidChange();

    // Sub-pages of the other kinds come with their own loaders.
    void setCheckBoxFormActiveData() {}
    void setRadioButtonFormActiveData() {}
    void setListBoxFormActiveData() {}
    void setComBoxFormActiveData() {}
    void setButtonFormActiveData() {}
    void setCheckBoxFormActiveLock(bool enable) { (void)enable; }
    void setRadioButtonFormActiveLock(bool enable) { (void)enable; }
    void setListBoxActiveLock(bool enable) { (void)enable; }
    void setComBoxActiveLock(bool enable) { (void)enable; }
    void setButtonFormActiveLock(bool enable) { (void)enable; }

    QStringList &stateArray() { return m_stateArray; }
    QList<std::shared_ptr<GXPDFChoiceItem>> &itemListArray() { return m_itemListArray; }
    QList<std::shared_ptr<GXPDFChoiceItem>> &itemComboxArray() { return m_itemComboxArray; }
    MVSelectIcomWindowController *selectedIconWindow() const { return m_selectedIconWindow.get(); }
    bool isShowModeWindow() const { return m_isShowModeWindow; }
    void setIsShowModeWindow(bool flag) { m_isShowModeWindow = flag; }

    QComboBox *popbtnAlignment() const { return m_popbtnAlignment; }
    QPlainTextEdit *txtDefaultValue() const { return m_txtDefaultValue; }
    // The option check box of a tag.
    QCheckBox *textOptionButton(int tag) const { return m_textOptions.value(tag); }
    cocoa::TextField *txtLimitCharacters() const { return m_txtLimitCharacters; }
    cocoa::TextField *txtCombCharacters() const { return m_txtCombCharacters; }
    QTableWidget *tblViewState() const { return m_tblViewState; }
    QTableWidget *tbvItemList() const { return m_tbvItemList; }
    QTableWidget *tbvCombBoxItemList() const { return m_tbvCombBoxItemList; }

protected:
    QWidget *viewFromNib(const QString &nibName) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *makeTextSubPage();
    QWidget *makeTableSubPage(QTableWidget **table);
    void initActiveTag();
    void initActiveTitle();
    void initTextFormActiveTag();
    bool isChecked(int tag) const;
    // Stores the field's first `length` characters of its default value.
    void cutDefaultValue(qint64 length);
    void logAppearance(const QVariantList &params) const;
    void showRangeMessage(int low, int high) const;

    QStackedWidget *m_optionsView = nullptr;
    QStringList m_stateArray;
    QList<std::shared_ptr<GXPDFChoiceItem>> m_itemListArray;
    QList<std::shared_ptr<GXPDFChoiceItem>> m_itemComboxArray;
    std::unique_ptr<MVSelectIcomWindowController> m_selectedIconWindow;
    bool m_isShowModeWindow = false;
    std::shared_ptr<MVCGFloatNumberFormat> m_limitFormatter;
    std::shared_ptr<MVCGFloatNumberFormat> m_combFormatter;

    QComboBox *m_popbtnAlignment = nullptr;
    QLabel *m_txtLabAlignment = nullptr;
    QPlainTextEdit *m_txtDefaultValue = nullptr;
    QLabel *m_txtLabDefaultValue = nullptr;
    QList<QCheckBox *> m_textOptions;
    cocoa::TextField *m_txtLimitCharacters = nullptr;
    QLabel *m_txtLabLimitCharacters = nullptr;
    cocoa::TextField *m_txtCombCharacters = nullptr;
    QLabel *m_txtLabCombCharacters = nullptr;
    QLabel *m_txtLabAlert = nullptr;
    QTableWidget *m_tblViewState = nullptr;
    QTableWidget *m_tbvItemList = nullptr;
    QTableWidget *m_tbvCombBoxItemList = nullptr;
    bool m_cutting = false;
};
