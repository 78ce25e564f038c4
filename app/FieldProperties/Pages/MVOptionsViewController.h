/*
 * Declares the controller of a page that shows and edits the settings of a form field, with a
 * sub-page for each kind of field. Callers holding the base class reach it through loadActiveData
 * and setActiveEnable, which pass straight on to the page's own load and enable methods. List box
 * and combo box share one design: a `combo` flag picks the set of controls and the item list, so
 * the private choice methods take the flag where the public ones come in pairs. Widget pointers
 * start null and the accessors return them unchecked, so a sub-page has to be built before its
 * controls are used.
 */
#pragma once
// The Options page: one sub-page per field kind in a stack (0 text field,
// 1 check box, 2 radio button, 3 list box, 4 combo box, 5 button), of which
// each tab set shows the one of its kind. The text field sub-page edits the
// alignment, the default value, the character limit or comb and the text
// options; the other sub-pages keep the page's lists and tables.

#include "FieldProperties/Window/MVFormViewController.h"

#include <QImage>
#include <QList>
#include <QStringList>

#include <memory>

class GXPDFChoiceItem;
class MVCGFloatNumberFormat;
class MVSelectIcomWindowController;
class MVIconView;
class QCheckBox;
class QComboBox;
class QDialog;
class QLineEdit;
class QPushButton;
class QSlider;
class QPlainTextEdit;
class QStackedWidget;
// Forward declarations are enough here because these types appear as pointers or inside smart
// pointers. A source file that calls into one of them has to include its real header. QLabel is
// not declared in this list, so it has to arrive through the headers included above.
class QTableWidget;

namespace cocoa {
// The declaration has to sit in the same namespace as the real class. Declared outside it, the
// name would mean a different type, and the pointers below would not match the real text field.
class TextField;
}

// Sub-pages of the stack.
enum MVOptionsSubPage : int {
    // The values double as positions in the stack, so their order has to match the order in which
    // the sub-pages are added. A button field, for instance, needs its sub-page at position 5, the
    // sixth one added. The fixed int base and the unscoped enum let a value go directly to
    // optionView(int).
    MVOptionsSubPageText = 0,
    MVOptionsSubPageCheckBox = 1,
    MVOptionsSubPageRadioButton = 2,
    MVOptionsSubPageListBox = 3,
    MVOptionsSubPageComboBox = 4,
    MVOptionsSubPageButton = 5,
};

// Tags of the text field option check boxes.
enum MVTextOptionTag : int {
    // A tag is also the position of its check box in m_textOptions. Inserting a tag in the middle
    // shifts the later ones, so the list has to be filled in the same order.
    MVTextOptionMultiLine = 0,
    MVTextOptionScrollLongText = 1,
    MVTextOptionAllowRichText = 2,
    MVTextOptionLimitCharacters = 3,
    MVTextOptionPassword = 4,
    MVTextOptionFieldSelection = 5,
    MVTextOptionCheckSpelling = 6,
    MVTextOptionCombCharacters = 7,
};

// The handlers below are ordinary public methods, not declared as slots. They can be connected by
// member pointer or from a lambda, but the string form with SLOT() would not find them at run
// time.
class MVOptionsViewController : public MVFormViewController {
    Q_OBJECT
public:
    MVOptionsViewController();
    // The body belongs in a source file that includes the full MVSelectIcomWindowController
    // header. The unique_ptr member deletes that object here, which does not compile while the
    // type is just forward declared. The same holds for the constructor, which may have to destroy
    // members if it throws.
    ~MVOptionsViewController() override;

    QStackedWidget *optionsView();
    // Selects the sub-page and answers the view the tab shows.
    QWidget *optionView(int index);

    void setOptionsActiveData();
    void setOptionsActiveEnable(bool enable);
    // This override and the next add nothing of their own, so a call through the base class and a
    // direct call to the page's method do the same work. Change the behaviour in the method
    // called, not here, or the two routes will differ.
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
    // The limit and the comb field have the same type, so the sender is what can tell a handler
    // which of the two was edited.
    void textFieldItemValueDidEndEditing(cocoa::TextField *sender);
    void textFieldItemDefaultValueEndEditing();
    void textFieldItemDefaultValueDidChange();

    // Check box and radio button sub-pages (MVOptionsViewController+CheckBox.cpp).
    void setCheckBoxFormActiveData();
    void setRadioButtonFormActiveData();
    void setCheckBoxFormActiveLock(bool enable);
    void setRadioButtonFormActiveLock(bool enable);
    void clickCheckBoxStylePopbtn();
    void clickCheckBoxDefaultValueBtn();
    void clickRadioButtonStylePopbtn();
    void clickRadioButtonDefaultValueBtn();
    void clickRadioButtonSelectBtn();
    void checkBoxItemValueDidChanged();
    void radioButtonItemValueDidChanged();

    // List box and combo box sub-pages (MVOptionsViewController+Choice.cpp).
    void setListBoxFormActiveData();
    void setComBoxFormActiveData();
    void setListBoxActiveLock(bool enable);
    void setComBoxActiveLock(bool enable);
    void setListBoxFormActiveEnable();
    void setCombBoxFormActiveEnable();
    void itemValueDidChanged(QLineEdit *sender);
    void combBoxItemValueDidChanged(QLineEdit *sender);
    void clickListBoxAddBtn();
    void clickCombBoxAddBtn();
    void clickListBoxDeleteBtn();
    void clickCombBoxDeleteBtn();
    void clickListBoxUpBtn();
    void clickListBoxDownBtn();
    void clickCombBoxUpBtn();
    void clickCombBoxDownBtn();
    void clickListBoxSortItemsBtn();
    void clickCombBoxSortItemsBtn();
    void clickListBoxMulSelectedBtn();
    void clickListBoxCommitSelectBtn();
    void clickCombBoxCustomValueBtn();
    void clickCombBoxCommitSelectBtn();
    void commitListBoxFormItems(qint64 index);
    void commitCombBoxFormItems(qint64 index);
    void setListBoxSelectedItemAndExportValue();
    void setComboBoxSelectedItemAndExportValue();
    // A row of one of the sub-pages' tables was selected.
    void tableViewSelectionDidChange(QTableWidget *table);

    // Button sub-page and the icon placement window (MVOptionsViewController+Button.cpp).
    void setButtonFormActiveData();
    void setButtonFormActiveLock(bool enable);
    void setButtonFormActiveEnable();
    void setTblViewStateData(qint64 highlightMode);
    void clickLayoutPopbtn();
    void clickBehaviorPopbtn();
    void clickChooseIconBtn();
    void clickClearBtn();
    void clickAdvancedBtn();
    void buttonItemValueDidChanged();
    // A row of the state table was selected.
    void clickStateRow();
    void setIconPlaceWindowData();
    void setIconPlaceWindowActiveEnable();
    void clickWhenToScalePopbtn();
    void clickScalePopbtn();
    void clickFittoboundsBtn() {}
    void clickIconPosSldbtn();
    void clickResetBtn();
    void clickOKBtn();
    void clickCancelBtn();
    void closeIconPlacementWindow();

    QComboBox *popbtnCheckBoxStyle() const { return m_popbtnCheckBoxStyle; }
    QLineEdit *txtCheckBoxValue() const { return m_txtCheckBoxValue; }
    QCheckBox *btnCheckBoxDefault() const { return m_btnCheckBoxDefault; }
    QLabel *txtLabCheckBoxInfo() const { return m_txtLabCheckBoxInfo; }
    QComboBox *popbtnRadioButtonStyle() const { return m_popbtnRadioButtonStyle; }
    QLineEdit *txtRadioButtonValue() const { return m_txtRadioButtonValue; }
    QCheckBox *btnRadioButtonDefault() const { return m_btnRadioButtonDefault; }
    QCheckBox *btnRadioButtonSelectSame() const { return m_btnRadioButtonSelectSame; }
    QLabel *txtLabRadioButtonInfo() const { return m_txtLabRadioButtonInfo; }

    // The controls of the list box (`combo` false) or combo box sub-page.
    struct ChoiceControls {
        // One struct serves both kinds, so code written against it works on either sub-page once
        // the set is picked. The members stay null until the sub-page's controls are assigned.
        QLineEdit *item = nullptr;
        QLabel *itemLabel = nullptr;
        QLineEdit *exportValue = nullptr;
        QLabel *exportLabel = nullptr;
        QPushButton *add = nullptr;
        QTableWidget *table = nullptr;
        QLabel *tableLabel = nullptr;
        QPushButton *remove = nullptr;
        QPushButton *up = nullptr;
        QPushButton *down = nullptr;
        QCheckBox *sort = nullptr;
        // List box: multiple selection; combo box: custom text.
        QCheckBox *flag = nullptr;
        QCheckBox *commit = nullptr;
        QLabel *note = nullptr;
    };
    // The reference is const, so callers cannot swap a control for another, yet they can still
    // change the widgets behind the pointers. It refers to a member and is valid as long as the
    // page lives.
    const ChoiceControls &choiceControls(bool combo) const { return combo ? m_combo : m_list; }

    QComboBox *popbtnLayout() const { return m_popbtnLayout; }
    QComboBox *popbtnBehavior() const { return m_popbtnBehavior; }
    QPushButton *btnAdvanced() const { return m_btnAdvanced; }
    QLineEdit *txtLable() const { return m_txtLable; }
    QLabel *imgViewIcon() const { return m_imgViewIcon; }
    // Returned by value, so painting on the result leaves the stored preview as it was. The copy
    // is cheap because QImage shares its pixels until one side writes.
    QImage imgViewIconImage() const { return m_iconPreview; }
    QPushButton *btnChooseIcon() const { return m_btnChooseIcon; }
    QPushButton *btnClear() const { return m_btnClear; }
    QDialog *wndIconPlacement() const { return m_wndIconPlacement; }
    QComboBox *popbtnWhenToScale() const { return m_popbtnWhenToScale; }
    QComboBox *popbtnScale() const { return m_popbtnScale; }
    QCheckBox *btnFitToBounds() const { return m_btnFitToBounds; }
    QSlider *sldIconPosX() const { return m_sldIconPosX; }
    QSlider *sldIconPosY() const { return m_sldIconPosY; }
    QLabel *txtLabIconPos() const { return m_txtLabIconPos; }
    QPushButton *btnIconReset() const { return m_btnIconReset; }
    QPushButton *btnIconCacel() const { return m_btnIconCacel; }
    QPushButton *btnIConOK() const { return m_btnIConOK; }
    MVIconView *mvIconView() const { return m_mvIconView; }

    // This accessor and the two after it hand out the page's own lists by reference, so a change
    // made by the caller is a change to the page. Bind the result to a reference: `auto items =
    // page.itemListArray()` makes a copy, and a row appended to it never reaches the page. The
    // tables are separate widgets and do not follow the lists by themselves.
    QStringList &stateArray() { return m_stateArray; }
    QList<std::shared_ptr<GXPDFChoiceItem>> &itemListArray() { return m_itemListArray; }
    QList<std::shared_ptr<GXPDFChoiceItem>> &itemComboxArray() { return m_itemComboxArray; }
    // The page keeps ownership, so callers must not delete the result. It is null while no window
    // has been created.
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
    // ChoiceControls holds a table pointer too. They are separate variables, so assigning one does
    // not update the other.
    QTableWidget *tbvItemList() const { return m_tbvItemList; }
    QTableWidget *tbvCombBoxItemList() const { return m_tbvCombBoxItemList; }

protected:
    // Virtual calls made while the base class constructor runs do not reach this override, so the
    // sub-pages cannot be built through it until the base part is complete.
    QWidget *viewFromNib(const QString &nibName) override;
    // Qt calls this for objects on which the page was installed as event filter. Returning true
    // stops the event there, while false lets the watched widget handle it as usual.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *makeTextSubPage();
    QWidget *makeCheckSubPage(bool radio);
    QWidget *makeChoiceSubPage(bool combo);
    QWidget *makeButtonSubPage();
    void makeIconPlacementWindow();
    // Connections need existing widgets: QObject::connect given a null sender warns and connects
    // nothing. The sub-pages therefore have to be built first.
    void connectSubPages();
    // Choice sub-pages: the page's list of the kind, the interlocks, the
    // store with a default selection, the selected row.
    QList<std::shared_ptr<GXPDFChoiceItem>> &choiceItems(bool combo) { return combo ? m_itemComboxArray : m_itemListArray; }
    // In this group `combo` means the same as in choiceControls and choiceItems: false works on
    // m_list and m_itemListArray, true on m_combo and m_itemComboxArray. Pass the same value to
    // both lookups, or one kind's controls would be paired with the other kind's items.
    void setChoiceFormActiveData(bool combo);
    void setChoiceActiveLock(bool combo, bool enable);
    void setChoiceFormActiveEnable(bool combo);
    void choiceItemValueDidChanged(bool combo, QLineEdit *sender);
    void clickChoiceAddBtn(bool combo);
    void clickChoiceDeleteBtn(bool combo);
    void clickChoiceMoveBtn(bool combo, int step);
    void clickChoiceSortItemsBtn(bool combo);
    // The meaning of the check box depends on the kind: multiple selection for a list box, custom
    // text for a combo box. The two must not be stored as the same option.
    void clickChoiceFlagBtn(bool combo, QCheckBox *sender);
    void commitChoiceFormItems(bool combo, qint64 index);
    void setChoiceSelectedItemAndExportValue(bool combo);
    void choiceRowSelected(bool combo);
    int selectedRow(QTableWidget *table) const;
    // Button sub-page: the selected state row, the icon preview.
    int selectedStateRow() const;
    void showIconPreview(const QImage &icon);
    void setCheckStyle(QComboBox *popup);
    void setDefaultChecked(QCheckBox *box);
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
    // Copying the list copies the pointers, not the items. An item edited through a copy therefore
    // changes here as well, while adding, removing or reordering entries in the copy does not.
    QList<std::shared_ptr<GXPDFChoiceItem>> m_itemListArray;
    QList<std::shared_ptr<GXPDFChoiceItem>> m_itemComboxArray;
    // Sole owner of the window controller: assigning a new one deletes the old, and raw pointers
    // taken earlier from selectedIconWindow() then dangle.
    std::unique_ptr<MVSelectIcomWindowController> m_selectedIconWindow;
    bool m_isShowModeWindow = false;
    // Shared ownership keeps a formatter alive while any holder still has it. Unlike unique_ptr,
    // shared_ptr records how to delete its object when it is created, so the forward declaration
    // is enough to destroy it.
    std::shared_ptr<MVCGFloatNumberFormat> m_limitFormatter;
    std::shared_ptr<MVCGFloatNumberFormat> m_combFormatter;

    QComboBox *m_popbtnAlignment = nullptr;
    QLabel *m_txtLabAlignment = nullptr;
    QPlainTextEdit *m_txtDefaultValue = nullptr;
    QLabel *m_txtLabDefaultValue = nullptr;
    // Indexed by MVTextOptionTag. textOptionButton reads it with value(), which gives null for a
    // position outside the list instead of failing. Tag 7, the comb option, thus needs eight
    // entries; with seven, its lookup returns null and the caller would have to check for it.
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

    QComboBox *m_popbtnCheckBoxStyle = nullptr;
    QLabel *m_txtLabCheckBoxStyle = nullptr;
    QLineEdit *m_txtCheckBoxValue = nullptr;
    QLabel *m_txtLabCheckBoxValue = nullptr;
    QCheckBox *m_btnCheckBoxDefault = nullptr;
    QLabel *m_txtLabCheckBoxInfo = nullptr;
    QComboBox *m_popbtnRadioButtonStyle = nullptr;
    QLabel *m_txtLabRadioButtonStyle = nullptr;
    QLineEdit *m_txtRadioButtonValue = nullptr;
    QLabel *m_txtLabRadioButtonValue = nullptr;
    QCheckBox *m_btnRadioButtonDefault = nullptr;
    QCheckBox *m_btnRadioButtonSelectSame = nullptr;
    QLabel *m_txtLabRadioButtonInfo = nullptr;

    ChoiceControls m_list;
    ChoiceControls m_combo;
    // Rows selected by the page itself are no user's choice.
    bool m_selectingRow = false;

    QComboBox *m_popbtnLayout = nullptr;
    QLabel *m_txtLabLayout = nullptr;
    QPushButton *m_btnAdvanced = nullptr;
    QComboBox *m_popbtnBehavior = nullptr;
    QLabel *m_txtLabBehavior = nullptr;
    QLabel *m_txtLabState = nullptr;
    QLineEdit *m_txtLable = nullptr;
    QLabel *m_txtLabLable = nullptr;
    QLabel *m_imgViewIcon = nullptr;
    QLabel *m_txtLabIcon = nullptr;
    // Kept beside the label so that the image can be read back as it was set. It is a null image
    // until one is assigned, which isNull() tells.
    QImage m_iconPreview;
    QPushButton *m_btnChooseIcon = nullptr;
    QPushButton *m_btnClear = nullptr;
    QDialog *m_wndIconPlacement = nullptr;
    QComboBox *m_popbtnWhenToScale = nullptr;
    QLabel *m_txtLabWhenToScale = nullptr;
    QComboBox *m_popbtnScale = nullptr;
    QLabel *m_txtLabScale = nullptr;
    QCheckBox *m_btnFitToBounds = nullptr;
    QSlider *m_sldIconPosX = nullptr;
    QSlider *m_sldIconPosY = nullptr;
    QLabel *m_txtLabIconPos = nullptr;
    QPushButton *m_btnIconReset = nullptr;
    QPushButton *m_btnIconCacel = nullptr;
    QPushButton *m_btnIConOK = nullptr;
    MVIconView *m_mvIconView = nullptr;
};
