/*
 * Builds the stack of pages for text, check box, radio button, list box, combo box and button
 * fields, and drives the page in front: loading copies the field into the widgets, locking turns
 * them on or off, and both pick the page by stack index. The text page is handled here as well;
 * textFieldDataIsValid commits what was typed there, and change() and logAppearance report it. A
 * commit may reload the widgets from the field, so handlers read the user's input first. m_cutting
 * and m_selectingRow mark changes made in code.
 */
#include "MVOptionsViewController.h"

#include "MVCGFloatNumberFormat.h"

#include "FieldProperties/Formats/MVFormFormateMgr.h"
#include "FieldProperties/Icons/MVSelectIcomWindowController.h"
#include "FieldProperties/MVJavaScript.h"
#include "FieldProperties/Window/MVFormPageHeights.h"
#include "Shell/MVMessageBox.h"
#include "controls/TextField.h"
#include "form/GXPDFChoiceItem.h"
#include "form/GXPDFPageField.h"
#include "localization/MVLocalization.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Shared by the entries of logAppearance, so the parameters have to tell what changed.
const QString kAppearanceLogText = QStringLiteral("Modify Form Appearance Property");
// Length given to the limit or the comb when its box is ticked, and shown for a comb whose field
// stores no length.
constexpr qint64 kDefaultCharacterCount = 10;
// Largest comb count that textFieldDataIsValid accepts; the character limit has its own, far
// higher bound below.
constexpr int kCombLimit = 999;
constexpr int kLengthLimit = 1000000000;

// Makes the narrow box used for the limit and the comb count. It comes without a formatter, which
// makeTextSubPage attaches.
cocoa::TextField *numberBox(QWidget *parent)
{
    auto *field = new cocoa::TextField(parent);
    field->setFrame(true);
    field->setAutoFillBackground(true);
    QPalette pal = field->palette();
    pal.setColor(QPalette::Base, Qt::white);
    field->setPalette(pal);
    field->setFixedWidth(70);
    field->setMinimumHeight(24);
    // The cocoa field draws no frame of its own.
    field->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid #a8a8a8; background: white; padding: 0 3px; }"
                                        "QLineEdit:disabled { border-color: #d0d0d0; }"));
    return field;
}

} // namespace

MVOptionsViewController::MVOptionsViewController() = default;

// m_wndIconPlacement is a raw pointer owned by this object. Deleting a null pointer does nothing,
// so no test is needed.
MVOptionsViewController::~MVOptionsViewController() { delete m_wndIconPlacement; }

// Goes through view() so that the stack has been built by the time its pointer is returned.
QStackedWidget *MVOptionsViewController::optionsView()
{
    view();
    return m_optionsView;
}

// An index outside the stack leaves the present page in front. The return value is the whole
// stack, not the single page.
QWidget *MVOptionsViewController::optionView(int index)
{
    QStackedWidget *stack = optionsView();
    if (index >= 0 && index < stack->count())
        stack->setCurrentIndex(index);
    return stack;
}

// Builds the pages, then clears the lists behind the tables, tags the check boxes and connects the
// text page. Tagging and connecting need the widgets that makeTextSubPage creates, so they cannot
// come first.
QWidget *MVOptionsViewController::viewFromNib(const QString &nibName)
{
    m_optionsView = new QStackedWidget;
    m_optionsView->setObjectName(nibName);
    m_optionsView->setMinimumHeight(0);
    // The order of these calls fixes the stack index of the pages, from 0 for text to 5 for
    // button. setOptionsActiveData and setOptionsActiveEnable switch on that index, so the
    // MVOptionsSubPage values have to match this order.
    m_optionsView->addWidget(makeTextSubPage());
    m_optionsView->addWidget(makeCheckSubPage(false));
    m_optionsView->addWidget(makeCheckSubPage(true));
    m_optionsView->addWidget(makeChoiceSubPage(false));
    m_optionsView->addWidget(makeChoiceSubPage(true));
    m_optionsView->addWidget(makeButtonSubPage());
    // Starts at 1, so the text page at index 0 keeps its own height limits.
    for (int i = 1; i < m_optionsView->count(); ++i)
        m_optionsView->widget(i)->setMinimumHeight(0), m_optionsView->widget(i)->setMaximumHeight(QWIDGETSIZE_MAX);
    m_stateArray.clear();
    m_itemListArray.clear();
    m_itemComboxArray.clear();
    initActiveTag();
    initActiveTitle();
    m_isShowModeWindow = false;
    m_selectedIconWindow = std::make_unique<MVSelectIcomWindowController>();
    m_selectedIconWindow->initWithWindowNibName(m_selectedIconWindow->windowNibName());

    connect(m_txtLimitCharacters, &cocoa::TextField::textDidEndEditing, this,
            [this] { textFieldItemValueDidEndEditing(m_txtLimitCharacters); });
    connect(m_txtCombCharacters, &cocoa::TextField::textDidEndEditing, this,
            [this] { textFieldItemValueDidEndEditing(m_txtCombCharacters); });
    connect(m_popbtnAlignment, &QComboBox::activated, this, [this] { clickAlignmentPopbtn(); });
    // textChanged also fires for setPlainText, unlike activated above, which is why the handler
    // has to test m_cutting.
    connect(m_txtDefaultValue, &QPlainTextEdit::textChanged, this, [this] { textFieldItemDefaultValueDidChange(); });
    // QPlainTextEdit has no signal for the end of editing, so the filter watches for the loss of
    // focus instead.
    m_txtDefaultValue->installEventFilter(this);
    return m_optionsView;
}

// Keeps the check boxes in m_textOptions, where later code picks them by MVTextOption value. On
// the page they stand in another order: the two options with a number box go to the bottom rows.
QWidget *MVOptionsViewController::makeTextSubPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("textFieldOptions"));
    auto *outer = new QVBoxLayout(page);
    outer->setContentsMargins(20, 16, 20, 10);
    outer->setSpacing(8);
    auto *top = new QGridLayout;
    top->setHorizontalSpacing(10);
    m_txtLabAlignment = new QLabel(getLocalizedString(QStringLiteral("Alignment:")), page);
    m_popbtnAlignment = new QComboBox(page);
    m_popbtnAlignment->addItem(getLocalizedString(QStringLiteral("Left")), 0);
    m_popbtnAlignment->addItem(getLocalizedString(QStringLiteral("Center")), 1);
    m_popbtnAlignment->addItem(getLocalizedString(QStringLiteral("Right")), 2);
    top->addWidget(m_txtLabAlignment, 0, 0, Qt::AlignRight);
    top->addWidget(m_popbtnAlignment, 0, 1, Qt::AlignLeft);
    m_txtLabDefaultValue = new QLabel(getLocalizedString(QStringLiteral("Default Value:")), page);
    m_txtDefaultValue = new QPlainTextEdit(page);
    m_txtDefaultValue->setUndoRedoEnabled(false);
    m_txtDefaultValue->setFixedHeight(60);
    top->addWidget(m_txtLabDefaultValue, 1, 0, Qt::AlignRight | Qt::AlignTop);
    top->addWidget(m_txtDefaultValue, 1, 1);
    outer->addLayout(top);

    // The position in this list becomes the index in m_textOptions and the tag, so it has to agree
    // with the MVTextOption values. Multi-line is at 0, Limit of at 3 and Comb of at 7.
    const QList<QString> titles{
        QStringLiteral("Multi-line"),           QStringLiteral("Scroll long text"),
        QStringLiteral("Allow Rich Text Formatting"), QStringLiteral("Limit of"),
        QStringLiteral("Password"),             QStringLiteral("Field is used for file selection"),
        QStringLiteral("Check spelling"),       QStringLiteral("Comb of"),
    };
    for (int tag = 0; tag < titles.size(); ++tag) {
        auto *box = new QCheckBox(getLocalizedString(titles[tag]), page);
        m_textOptions.append(box);
        connect(box, &QCheckBox::clicked, this, [this, box] { clickTextFormActiveBtn(box); });
    }
    auto *options = new QGridLayout;
    options->setVerticalSpacing(7);
    options->addWidget(m_textOptions[MVTextOptionMultiLine], 0, 0);
    options->addWidget(m_textOptions[MVTextOptionScrollLongText], 1, 0);
    options->addWidget(m_textOptions[MVTextOptionAllowRichText], 2, 0);
    options->addWidget(m_textOptions[MVTextOptionPassword], 3, 0);
    options->addWidget(m_textOptions[MVTextOptionFieldSelection], 4, 0);
    options->addWidget(m_textOptions[MVTextOptionCheckSpelling], 5, 0);
    // Takes the field and the label as references to pointers, so the two calls below fill the
    // members for the limit and the comb.
    auto numberRow = [&](QCheckBox *box, cocoa::TextField *&field, QLabel *&label, int row) {
        auto *line = new QHBoxLayout;
        // Both number boxes start in one column.
        box->setMinimumWidth(110);
        field = numberBox(page);
        label = new QLabel(getLocalizedString(QStringLiteral("characters")), page);
        line->addWidget(box);
        line->addWidget(field);
        line->addWidget(label);
        line->addStretch();
        options->addLayout(line, row, 0);
    };
    numberRow(m_textOptions[MVTextOptionLimitCharacters], m_txtLimitCharacters, m_txtLabLimitCharacters, 6);
    numberRow(m_textOptions[MVTextOptionCombCharacters], m_txtCombCharacters, m_txtLabCombCharacters, 7);
    m_limitFormatter = std::make_shared<MVCGFloatNumberFormat>();
    m_combFormatter = std::make_shared<MVCGFloatNumberFormat>();
    m_txtLimitCharacters->setFormatter(m_limitFormatter);
    m_txtCombCharacters->setFormatter(m_combFormatter);
    outer->addLayout(options);
    m_txtLabAlert = new QLabel(
        getLocalizedString(QStringLiteral("Some options are unavailable with the current format or other options.")),
        page);
    m_txtLabAlert->setWordWrap(true);
    outer->addWidget(m_txtLabAlert);
    outer->addStretch();
    return page;
}

void MVOptionsViewController::initActiveTag() { initTextFormActiveTag(); }

// clickTextFormActiveBtn reads this property to learn which box was clicked; it equals the index
// in m_textOptions.
void MVOptionsViewController::initTextFormActiveTag()
{
    for (int tag = 0; tag < m_textOptions.size(); ++tag)
        m_textOptions[tag]->setProperty("tag", tag);
}

void MVOptionsViewController::initActiveTitle() {}

// ---- the frame ----

void MVOptionsViewController::setOptionsActiveData()
{
    // Loads the field into the page in front, while the other pages keep what they showed. An
    // index without a case does nothing.
    switch (optionsView()->currentIndex()) {
    case MVOptionsSubPageText:
        setTextFieldFormActiveData();
        break;
    case MVOptionsSubPageCheckBox:
        setCheckBoxFormActiveData();
        break;
    case MVOptionsSubPageRadioButton:
        setRadioButtonFormActiveData();
        break;
    case MVOptionsSubPageListBox:
        setListBoxFormActiveData();
        break;
    case MVOptionsSubPageComboBox:
        setComBoxFormActiveData();
        break;
    case MVOptionsSubPageButton:
        setButtonFormActiveData();
        break;
    default:
        break;
    }
}

void MVOptionsViewController::setOptionsActiveEnable(bool enable)
{
    // Locks or unlocks the page in front alone, picked in the same way as in setOptionsActiveData.
    switch (optionsView()->currentIndex()) {
    case MVOptionsSubPageText:
        setTextFormActiveLock(enable);
        break;
    case MVOptionsSubPageCheckBox:
        setCheckBoxFormActiveLock(enable);
        break;
    case MVOptionsSubPageRadioButton:
        setRadioButtonFormActiveLock(enable);
        break;
    case MVOptionsSubPageListBox:
        setListBoxActiveLock(enable);
        break;
    case MVOptionsSubPageComboBox:
        setComBoxActiveLock(enable);
        break;
    case MVOptionsSubPageButton:
        setButtonFormActiveLock(enable);
        break;
    default:
        break;
    }
}

// The items carry their own foreground colour, which has to be set again after the rows are
// rebuilt or the table is enabled or disabled.
void MVOptionsViewController::setTableViewTextColor(QTableWidget *table)
{
    if (!table)
        return;
    const QColor colour = table->isEnabled() ? QColor(Qt::black) : QColor(Qt::gray);
    for (int row = 0; row < table->rowCount(); ++row)
        if (QTableWidgetItem *item = table->item(row, 0))
            item->setForeground(colour);
}

// The null tests matter: a member that is still null would otherwise match a null table.
int MVOptionsViewController::numberOfRowsInTableView(QTableWidget *table) const
{
    if (table && table == m_tblViewState)
        return int(m_stateArray.size());
    if (table && table == m_tbvItemList)
        return int(m_itemListArray.size());
    if (table && table == m_tbvCombBoxItemList)
        return int(m_itemComboxArray.size());
    return 0;
}

// The column is ignored, as rows are drawn into column 0 alone. A row past the end or a null item
// gives an empty string; for the state list, value() takes care of that.
QString MVOptionsViewController::tableViewObjectValueForTableColumnRow(QTableWidget *table, int, int row) const
{
    if (row < 0)
        return {};
    if (table && table == m_tblViewState)
        return m_stateArray.value(row);
    const QList<std::shared_ptr<GXPDFChoiceItem>> *items = nullptr;
    if (table && table == m_tbvItemList)
        items = &m_itemListArray;
    else if (table && table == m_tbvCombBoxItemList)
        items = &m_itemComboxArray;
    if (!items || row >= items->size() || !items->at(row))
        return {};
    return items->at(row)->projectID();
}

// Draws the table anew from its list and then selects the row; -1 redraws without selecting.
// selectRow emits the selection signal, so callers that do not want it treated as the user's
// choice set m_selectingRow first.
void MVOptionsViewController::freshTableViewSelectedRow(QTableWidget *table, int row)
{
    if (!table)
        return;
    const int rows = numberOfRowsInTableView(table);
    table->clearContents();
    table->setRowCount(rows);
    for (int r = 0; r < rows; ++r)
        table->setItem(r, 0, new QTableWidgetItem(tableViewObjectValueForTableColumnRow(table, 0, r)));
    setTableViewTextColor(table);
    if (row != -1 && rows > 0) {
        table->clearSelection();
        table->selectRow(row);
        if (QTableWidgetItem *item = table->item(row, 0))
            table->scrollToItem(item);
    }
}

// ---- text field sub-page ----

bool MVOptionsViewController::isChecked(int tag) const
{
    // value() gives null for a tag outside the list, for instance before the boxes exist, and that
    // counts as not ticked.
    QCheckBox *box = m_textOptions.value(tag);
    return box && box->isChecked();
}

// Copies the field into the page. Limit and comb share the field's single maxTextLength, and the
// comb flag decides which of the two boxes shows it.
void MVOptionsViewController::setTextFieldFormActiveData()
{
    view();
    if (!m_pdfPageField)
        return;
    const auto &f = m_pdfPageField;
    // The alignment is looked up as item data; a value the list does not hold is shown as Left,
    // row 0.
    const int alignment = m_popbtnAlignment->findData(int(f->alignment()));
    m_popbtnAlignment->setCurrentIndex(alignment < 0 ? 0 : alignment);
    // A file selection field shows no default value, and keeps it.
    const QString defaultValue = f->isFileSelect() ? QString() : f->defaultValue();
    // The boxes still hold the last field's limit: loading is no typing to cut.
    if (m_txtDefaultValue->toPlainText() != defaultValue) {
        m_cutting = true;
        m_txtDefaultValue->setPlainText(defaultValue);
        m_cutting = false;
    }
    m_textOptions[MVTextOptionMultiLine]->setChecked(f->isMultiline());
    m_textOptions[MVTextOptionScrollLongText]->setChecked(f->isScroller());
    m_textOptions[MVTextOptionAllowRichText]->setChecked(f->isRichText());
    m_textOptions[MVTextOptionPassword]->setChecked(f->isPasswordDisplay());
    m_textOptions[MVTextOptionFieldSelection]->setChecked(f->isFileSelect());
    m_textOptions[MVTextOptionCheckSpelling]->setChecked(f->isCheckSpelling());
    // A length of 0 means no limit. With length 5 a combined field shows 5 for the comb and 0 for
    // the limit, and a field without comb the other way round. A combined field with length 0
    // shows the default of 10.
    const qint64 length = f->maxTextLength();
    const qint64 shown = length == 0 ? kDefaultCharacterCount : length;
    const bool comb = f->isCombined();
    m_textOptions[MVTextOptionCombCharacters]->setChecked(comb);
    m_txtCombCharacters->setIntValue(int(comb ? shown : 0));
    const bool limit = !comb && length != 0;
    m_textOptions[MVTextOptionLimitCharacters]->setChecked(limit);
    m_txtLimitCharacters->setIntValue(int(limit ? shown : 0));
}

// The same state is set for all controls first. When enabling, setTextFormActiveEnable then turns
// off the options that exclude one another or do not suit the format, so it has to come last.
void MVOptionsViewController::setTextFormActiveLock(bool enable)
{
    view();
    setButtonEnableIsEnable(m_popbtnAlignment, enable);
    m_txtDefaultValue->setReadOnly(!enable);
    m_txtDefaultValue->setTextInteractionFlags(enable ? Qt::TextEditorInteraction : Qt::NoTextInteraction);
    m_txtDefaultValue->setEnabled(enable);
    for (QCheckBox *box : m_textOptions)
        setButtonEnableIsEnable(box, enable);
    setButtonEnableIsEnable(m_txtLimitCharacters, enable);
    setButtonEnableIsEnable(m_txtCombCharacters, enable);
    for (QLabel *label : {m_txtLabAlignment, m_txtLabDefaultValue, m_txtLabLimitCharacters, m_txtLabCombCharacters})
        setTextFieldEnableIsEnable(label, enable);
    if (enable)
        setTextFormActiveEnable();
}

// Works out from the ticks and the field's format which options can be used. It reads the boxes
// and not the field, so the boxes must be set before it runs. With Password ticked, for instance,
// multi-line, rich text, file selection, spelling and comb are off, while scrolling and the limit
// stay available.
void MVOptionsViewController::setTextFormActiveEnable()
{
    view();
    qint64 format = MVFormFormateTypeNone;
    if (m_pdfPageField) {
        auto mgr = MVJavaScript::share()->formateMgr(m_pdfPageField.get());
        // Text the formats cannot read counts as an own script.
        format = mgr ? mgr->formateType() : MVFormFormateTypeCustom;
    }
    // Multi-line and file selection are offered for fields with no format or a custom one.
    const bool freeFormat = format == MVFormFormateTypeCustom || format == MVFormFormateTypeNone;
    const bool multi = isChecked(MVTextOptionMultiLine), scroll = isChecked(MVTextOptionScrollLongText),
               rich = isChecked(MVTextOptionAllowRichText), limit = isChecked(MVTextOptionLimitCharacters),
               password = isChecked(MVTextOptionPassword), file = isChecked(MVTextOptionFieldSelection),
               spelling = isChecked(MVTextOptionCheckSpelling), comb = isChecked(MVTextOptionCombCharacters);
    m_textOptions[MVTextOptionMultiLine]->setEnabled(!password && !comb && !file && freeFormat);
    m_textOptions[MVTextOptionScrollLongText]->setEnabled(!comb && !file);
    m_textOptions[MVTextOptionAllowRichText]->setEnabled(!password && !comb && !file);
    m_textOptions[MVTextOptionLimitCharacters]->setEnabled(!file && !comb);
    m_textOptions[MVTextOptionPassword]->setEnabled(!multi && !spelling && !comb && !file);
    // File selection needs scrolling ticked, with rich text, limit, spelling, password and
    // multi-line clear. Once ticked it disables the scrolling box, so the tick it depends on stays
    // in place.
    m_textOptions[MVTextOptionFieldSelection]->setEnabled(freeFormat && scroll && !rich && !limit && !spelling
                                                          && !password && !multi);
    m_textOptions[MVTextOptionCheckSpelling]->setEnabled(!password && !comb && !file);
    // Rich text is not tested here, because clickTextFormActiveBtn clears it when the comb is
    // clicked.
    m_textOptions[MVTextOptionCombCharacters]->setEnabled(!multi && !scroll && !limit && !password && !spelling);
    // A file selection field shows its default as empty, so that empty box must not take typing.
    m_txtDefaultValue->setReadOnly(file);
    m_txtLimitCharacters->setEnabled(limit);
    m_txtCombCharacters->setEnabled(comb);
}

// Commits pending text and numbers before the alignment. If a number is rejected, the list goes
// back to the stored alignment and the new one is dropped.
void MVOptionsViewController::clickAlignmentPopbtn()
{
    if (!m_pdfPageField)
        return;
    // Read before the commit below, which may reload the page and with it this list.
    const int tag = m_popbtnAlignment->currentData().toInt();
    if (!textFieldDataIsValid()) {
        const int shown = m_popbtnAlignment->findData(int(m_pdfPageField->alignment()));
        m_popbtnAlignment->setCurrentIndex(shown < 0 ? 0 : shown);
        return;
    }
    if (tag != m_pdfPageField->alignment()) {
        m_pdfPageField->setAlignment(tag);
        change();
        logAppearance({tag});
    }
}

void MVOptionsViewController::clickTextFormActiveBtn(QCheckBox *sender)
{
    // A copy of the pointer, so that the click works on one field throughout, even if
    // m_pdfPageField is replaced on the way.
    auto field = m_pdfPageField;
    if (!field || !sender)
        return;
    const int tag = sender->property("tag").toInt();
    // The state the user asked for: a commit on the way reloads the boxes.
    const bool checked = sender->isChecked();
    setTextFormActiveEnable();
    // Pending edits are committed before the option changes, and a rejected number undoes the
    // click. Limit and comb skip this, as their number box does not hold its new value yet; they
    // are checked at the end.
    if (tag != MVTextOptionLimitCharacters && tag != MVTextOptionCombCharacters && !textFieldDataIsValid()) {
        sender->setChecked(!checked);
        setTextFormActiveEnable();
        return;
    }
    sender->setChecked(checked);
    // Taken off both in the field and on the page. Password, file selection and comb call this
    // whether they were ticked or unticked.
    auto clearRichText = [&] {
        if (m_textOptions[MVTextOptionAllowRichText]->isChecked() || field->isRichText()) {
            field->setIsRichText(false);
            m_textOptions[MVTextOptionAllowRichText]->setChecked(false);
        }
    };
    switch (tag) {
    case MVTextOptionMultiLine:
        field->setIsMultiline(checked);
        break;
    case MVTextOptionScrollLongText:
        field->setIsScroller(checked);
        break;
    case MVTextOptionAllowRichText:
        field->setIsRichText(checked);
        break;
    case MVTextOptionLimitCharacters:
        // Ticking starts at 10 characters, in the box and in the field alike; unticking stores 0,
        // which stands for no limit.
        m_txtLimitCharacters->setIntValue(int(checked ? kDefaultCharacterCount : 0));
        field->setMaxTextLength(checked ? kDefaultCharacterCount : 0);
        // No default value may be saved longer than the field takes.
        if (checked)
            cutDefaultValue(kDefaultCharacterCount);
        break;
    case MVTextOptionPassword:
        field->setIsPasswordDisplay(checked);
        clearRichText();
        break;
    case MVTextOptionFieldSelection:
        field->setIsFileSelect(checked);
        // The stored default is kept while the box shows nothing, so that unticking can bring it
        // back.
        if (checked)
            m_txtDefaultValue->setPlainText(QString());
        else if (!field->defaultValue().isEmpty())
            m_txtDefaultValue->setPlainText(field->defaultValue());
        clearRichText();
        break;
    case MVTextOptionCheckSpelling:
        field->setIsCheckSpelling(checked);
        break;
    case MVTextOptionCombCharacters:
        // The comb uses the same stored length as the limit, so length and flag are set together,
        // and unticking resets both.
        m_txtCombCharacters->setIntValue(int(checked ? kDefaultCharacterCount : 0));
        field->setMaxTextLength(checked ? kDefaultCharacterCount : 0);
        field->setIsCombined(checked);
        if (checked)
            cutDefaultValue(kDefaultCharacterCount);
        clearRichText();
        break;
    default:
        break;
    }
    // The number box and the field agree by now, so a default value typed but not yet stored can
    // be committed here.
    if (tag == MVTextOptionLimitCharacters || tag == MVTextOptionCombCharacters)
        textFieldDataIsValid();
    change();
    logAppearance({});
}

// Cuts the stored default and shows the result, so that page and field stay alike. With length 10,
// a value of 14 characters loses its last 4, and one of 10 or fewer is left as it is.
void MVOptionsViewController::cutDefaultValue(qint64 length)
{
    const QString value = m_pdfPageField->defaultValue();
    if (value.size() > length) {
        const QString cut = value.left(length);
        m_pdfPageField->setDefaultValue(cut);
        m_txtDefaultValue->setPlainText(cut);
    }
}

// Commits what the user typed, looking at the default value, then the comb count, then the limit.
// The first difference found is stored and ends the call. False means that a number was out of
// range and has been put back, so that callers can drop their own change.
bool MVOptionsViewController::textFieldDataIsValid()
{
    auto field = m_pdfPageField;
    if (!field)
        return true;
    const QString stored = field->defaultValue();
    QString typed = m_txtDefaultValue->toPlainText();
    const qint64 maxLength = field->maxTextLength();
    // While the field selects files the box is shown empty, not typed empty.
    const bool hidden = field->isFileSelect();
    // An empty box and a default that was never set both have size 0, so that pair causes no
    // write.
    if (!hidden && (typed.size() != stored.size() || (!stored.isNull() && typed != stored))) {
        // A maxLength of 0 means no limit. With 5, "abcdefg" is cut to "abcde" before it is
        // stored, and a text of exactly 5 characters comes through unchanged.
        if (maxLength != 0 && typed.size() >= maxLength) {
            typed = typed.left(maxLength);
            m_txtDefaultValue->setPlainText(typed);
        }
        field->setDefaultValue(typed);
        change();
        logAppearance({QStringLiteral("setDefaultValue:"), field->defaultValue()});
        return true;
    }
    const int comb = m_txtCombCharacters->intValue();
    if (isChecked(MVTextOptionCombCharacters) && comb != maxLength) {
        // Accepts 1 to 999. A smaller count also shortens the default value: going from 10 to 4
        // leaves its first 4 characters.
        if (comb >= 1 && comb <= kCombLimit) {
            field->setMaxTextLength(comb);
            field->setIsCombined(isChecked(MVTextOptionCombCharacters));
            cutDefaultValue(comb);
            change();
            logAppearance({QStringLiteral("setDefaultValue:"), field->defaultValue()});
            return true;
        }
        // The stored number goes back before the message appears, so a further check made while it
        // is open finds no difference in the comb.
        m_txtCombCharacters->setIntValue(int(maxLength));
        showRangeMessage(1, kCombLimit);
        return false;
    }
    if (!isChecked(MVTextOptionLimitCharacters))
        return true;
    const int limit = m_txtLimitCharacters->intValue();
    // There is nothing to store if the number is unchanged, if the length belongs to the comb, or
    // if the field has no limit.
    if (limit == maxLength || field->isCombined() || maxLength == 0)
        return true;
    if (limit >= 1 && limit <= kLengthLimit) {
        field->setMaxTextLength(limit);
        cutDefaultValue(limit);
        change();
        logAppearance({QStringLiteral("setDefaultValue:"), field->defaultValue()});
        return true;
    }
    m_txtLimitCharacters->setIntValue(int(maxLength));
    showRangeMessage(1, kLengthLimit);
    return false;
}

// Fills one %d per pass, first the low and then the high bound, which gives 1 and 999 for the
// comb. If a translation has fewer placeholders, the surplus number is skipped.
void MVOptionsViewController::showRangeMessage(int low, int high) const
{
    QString text = getLocalizedString(QStringLiteral("The value must be between %d and %d."));
    for (int value : {low, high}) {
        const qsizetype at = text.indexOf(QLatin1String("%d"));
        if (at >= 0)
            text.replace(at, 2, QString::number(value));
    }
    MVMessageBox::showMessageBoxOkMessage(QString(QLatin1String("")), text);
}

// The sender is not needed, because textFieldDataIsValid looks at both number boxes.
void MVOptionsViewController::textFieldItemValueDidEndEditing(cocoa::TextField *)
{
    if (m_pdfPageField)
        textFieldDataIsValid();
}

// Reached through eventFilter when the default value box loses focus, which is when the typed text
// is stored. With file selection ticked the box is empty by design and is not committed.
void MVOptionsViewController::textFieldItemDefaultValueEndEditing()
{
    if (m_pdfPageField && !isChecked(MVTextOptionFieldSelection))
        textFieldDataIsValid();
}

// Holds typed or pasted text to the length in the ticked number box, without storing it. With a
// limit of 5, "abcdef" becomes "abcde". With neither box ticked the limit stays 0 and the text is
// left alone.
void MVOptionsViewController::textFieldItemDefaultValueDidChange()
{
    if (m_cutting)
        return;
    int limit = 0;
    if (isChecked(MVTextOptionLimitCharacters))
        limit = m_txtLimitCharacters->intValue();
    else if (isChecked(MVTextOptionCombCharacters))
        limit = m_txtCombCharacters->intValue();
    const QString text = m_txtDefaultValue->toPlainText();
    if (limit <= 0 || text.size() < limit)
        return;
    if (text.size() == limit)
        return;
    // setPlainText emits textChanged and would enter this method again. It also puts the cursor at
    // the start, so the cursor is moved to the end for the user to go on typing.
    m_cutting = true;
    m_txtDefaultValue->setPlainText(text.left(limit));
    QTextCursor cursor = m_txtDefaultValue->textCursor();
    cursor.movePosition(QTextCursor::End);
    m_txtDefaultValue->setTextCursor(cursor);
    m_cutting = false;
}

// Acts on the loss of focus and then passes the event to the base class, whose answer decides
// whether the box still receives it.
bool MVOptionsViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_txtDefaultValue && event->type() == QEvent::FocusOut)
        textFieldItemDefaultValueEndEditing();
    return MVFormViewController::eventFilter(watched, event);
}

void MVOptionsViewController::logAppearance(const QVariantList &params) const { logInfo(kAppearanceLogText, params); }

#include "moc_MVOptionsViewController.cpp"
