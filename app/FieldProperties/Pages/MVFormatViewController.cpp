/*
 * Turns the page's controls into the scripts that format a field's value, and fills the controls
 * from those scripts. The pop-up chooses one category, and one of four stacked views shows its
 * options; the Date, Time and Special categories share a list whose last row opens a text box. An
 * option changed by the user ends in writeFormat, which reads the controls and stores the format
 * script, a matching keystroke script and, for some categories, an emptied validate script.
 * Loading changes the same controls from code, so the m_filling flag keeps the list's signal from
 * writing back.
 */
#include "MVFormatViewController.h"

#include "FieldProperties/Dialogs/MVJavaScriptWindowController.h"
#include "FieldProperties/Formats/MVFormFormateCustom.h"
#include "FieldProperties/Formats/MVFormFormateDate.h"
#include "FieldProperties/Formats/MVFormFormateMgr.h"
#include "FieldProperties/Formats/MVFormFormateNumber.h"
#include "FieldProperties/Formats/MVFormFormatePercentage.h"
#include "FieldProperties/Formats/MVFormFormateSpecial.h"
#include "FieldProperties/Formats/MVFormFormateTime.h"
#include "FieldProperties/MVJavaScript.h"
#include "FieldProperties/Window/MVFormPageHeights.h"
#include "Shell/MVMessageBox.h"
#include "fieldscript/MVJavaScriptData.h"
#include "form/GXPDFChoiceItem.h"
#include "form/GXPDFField.h"
#include "form/GXPDFPageField.h"
#include "localization/MVLocalization.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kFormatPageLog = QStringLiteral("Modify Form Appearance Property");

// The numbers are page positions in the stacked widget, so they must follow the order in which
// viewFromNib adds the four views. Several categories share one view.
enum OptionsView : int { kViewNone = 0, kViewNumber = 1, kViewList = 2, kViewCustom = 3 };

// One row ties together a category's number, its menu title, the title of the options box and the
// explanation under it. The texts are lookup keys for the localization and are translated when
// shown.
struct Category {
    int tag;
    const char *title;
    const char *box;
    const char *introduce;
};
const Category kCategories[] = {
    {MVFormFormateTypeNone, "None", "",
     "The field value will be formatted as it is entered. To format fields automatically, select a format from the "
     "Format Category list."},
    {MVFormFormateTypeNumber, "Number", "Number Options",
     "Use the Number format category to display numbers, including currency styles."},
    {MVFormFormateTypePercent, "Percentage", "Percentage Options",
     "The Percentage format category multiplies the field value by 100 and displays it with a percent sign."},
    {MVFormFormateTypeDate, "Date", "Date Options",
     "Use the Date format category to display only the date or both date and time values. Use the Time format "
     "category to display only the time."},
    {MVFormFormateTypeTime, "Time", "Time Options",
     "Use the Time format category to display only time values. Use the Date format category to display both time "
     "and date."},
    {MVFormFormateTypeSpecial, "Special", "Special Options",
     "Use the Special format category to set up custom formatting and to display phone numbers, zip/postal codes, "
     "and social security numbers."},
    {MVFormFormateTypeCustom, "Custom", "Custom Options", ""},
};

// A number missing from the table falls back to the None row, so the returned reference is valid
// for any input.
const Category &categoryOf(int tag)
{
    for (const Category &c : kCategories)
        if (c.tag == tag)
            return c;
    return kCategories[0];
}

// The position is the separator style handed to the formatters: 0 groups with commas and uses a
// decimal point, 3 has no grouping and a decimal comma. Reordering the entries would make a choice
// store another style.
const char *const kSeparators[] = {"1,234.56", "1234.56", "1.234,56", "1234,56"};
// Positions are the money symbol numbers. Entry 0 only holds the place of no symbol; the menu
// shows a translated None for it instead.
const char16_t *const kCurrencies[] = {u"None", u"$", u"DM", u"€", u"fl", u"F", u"kr", u"L.", u"Pts", u"£", u"¥"};
// Both ends count, so the menu offers 0 to 10 and each row index equals its number of places.
// setFormatViewActiveData relies on that when it uses kFreshDecimalPlaces as an index.
constexpr int kDecimalPlacesOffered = 10;
constexpr int kFreshDecimalPlaces = 2;

QString emptyScript() { return QStringLiteral(""); }

// Relies on Number to Special being consecutive category numbers. None and Custom fall outside,
// and writeFormat handles those two separately.
bool isBuiltIn(int category) { return category >= MVFormFormateTypeNumber && category <= MVFormFormateTypeSpecial; }

} // namespace

MVFormatViewController::MVFormatViewController() = default;

MVFormatViewController::~MVFormatViewController() = default;

// The last row must stay the Customize entry: selectedPattern and tableViewSelectionDidChange
// recognise it by position, not by text, because the text is translated. Row 1, "m/d/yy", is the
// one chosen when the user switches to Date.
QStringList MVFormatViewController::dateFormatList()
{
    return {QStringLiteral("m/d"),
            QStringLiteral("m/d/yy"),
            QStringLiteral("m/d/yyyy"),
            QStringLiteral("mm/dd/yy"),
            QStringLiteral("mm/dd/yyyy"),
            QStringLiteral("mm/yy"),
            QStringLiteral("mm/yyyy"),
            QStringLiteral("d-mmm"),
            QStringLiteral("d-mmm-yy"),
            QStringLiteral("d-mmm-yyyy"),
            QStringLiteral("dd-mmmm-yy"),
            QStringLiteral("dd-mmmm-yyyy"),
            QStringLiteral("yy-mm-dd"),
            QStringLiteral("yyyy-mm-dd"),
            QStringLiteral("mmm-yy"),
            QStringLiteral("mmm-yyyy"),
            QStringLiteral("mmmm-yy"),
            QStringLiteral("mmmm-yyyy"),
            QStringLiteral("mmm d,yyyy"),
            QStringLiteral("mmmm d,yyyy"),
            QStringLiteral("m/d/yy h:MM tt"),
            QStringLiteral("m/d/yyyy h:MM tt"),
            QStringLiteral("m/d/yy HH:MM"),
            QStringLiteral("m/d/yyyy HH:MM"),
            getLocalizedString(QStringLiteral("Customize"))};
}

QStringList MVFormatViewController::timeFormatList()
{
    return {QStringLiteral("HH:MM"), QStringLiteral("h:MM tt"), QStringLiteral("HH:MM:ss"),
            QStringLiteral("h:MM:ss tt"), getLocalizedString(QStringLiteral("Customize"))};
}

// The row number is stored as the special style, so this order must match the style numbers, with
// the mask style on the last row, 4.
QStringList MVFormatViewController::specialFormatList()
{
    return {getLocalizedString(QStringLiteral("Zip Code")), getLocalizedString(QStringLiteral("Zip Code + 4")),
            getLocalizedString(QStringLiteral("Phone Number")),
            getLocalizedString(QStringLiteral("Social Security Number")),
            getLocalizedString(QStringLiteral("Arbitrary Mask"))};
}

// Tells the kind of keystroke script this page writes from one of the user's own: it must parse as
// one of the built-in formats and carry the keystroke flag that formatScript sets for the twin. A
// blank script is no twin.
bool MVFormatViewController::isKeystrokeTwin(const QString &script)
{
    if (script.trimmed().isEmpty())
        return false;
    const auto data = MVJavaScriptData::javaScriptDataWithJavaScriptStringFormatTypeCheckOnKeyStroke(
        script, MVFieldScriptTypeFormat, true);
    return data && isBuiltIn(int(data->formatType())) && data->isCheckOnKeyStroke();
}

// Builds the controls, then connects them, then shows the None category; none of this touches the
// field. The signals used for the pop-ups, buttons and the text box fire for user actions only.
QWidget *MVFormatViewController::viewFromNib(const QString &nibName)
{
    auto *page = new QWidget;
    page->setObjectName(nibName);
    page->resize(page->width(), mvformpages::kFormatViewHeight);
    auto *outer = new QVBoxLayout(page);
    outer->setContentsMargins(16, 12, 16, 8);
    auto *top = new QHBoxLayout;
    m_txtLabSelectFormatCategory = new QLabel(getLocalizedString(QStringLiteral("Select format category:")), page);
    m_popbtnSelectFormatCategory = new QComboBox(page);
    for (const Category &c : kCategories)
        m_popbtnSelectFormatCategory->addItem(getLocalizedString(QString::fromLatin1(c.title)), c.tag);
    top->addWidget(m_txtLabSelectFormatCategory);
    top->addWidget(m_popbtnSelectFormatCategory);
    top->addStretch();
    outer->addLayout(top);
    m_boxSelectFormatCategory = new QGroupBox(page);
    // Base height that swapOptionsView reduces per category: 240 for the number and list views,
    // 210 for Custom, the full 250 for None.
    m_boxSelectFormatCategoryHeight = 250;
    m_boxSelectFormatCategory->setFixedHeight(m_boxSelectFormatCategoryHeight);
    auto *boxLayout = new QVBoxLayout(m_boxSelectFormatCategory);
    m_tabViewSelecFormatCategory = new QStackedWidget(m_boxSelectFormatCategory);
    m_tabViewSelecFormatCategory->addWidget(new QWidget);
    m_tabViewSelecFormatCategory->addWidget(makeNumberView());
    m_tabViewSelecFormatCategory->addWidget(makeListView());
    m_tabViewSelecFormatCategory->addWidget(makeCustomView());
    boxLayout->addWidget(m_tabViewSelecFormatCategory);
    outer->addWidget(m_boxSelectFormatCategory);
    m_txtFormatintroduce = new QLabel(page);
    m_txtFormatintroduce->setWordWrap(true);
    outer->addWidget(m_txtFormatintroduce);
    outer->addStretch();

    m_javaScriptWindow = std::make_unique<MVJavaScriptWindowController>();
    m_javaScriptWindow->initWithWindowNibName(m_javaScriptWindow->windowNibName());

    connect(m_popbtnSelectFormatCategory, &QComboBox::activated, this, [this] { clickSelectFormatCategoryPopbtn(); });
    connect(m_popbtnDecimalPlace, &QComboBox::activated, this, [this] { clickDecimalPlacePopbtn(); });
    connect(m_popbtnSeparatorStyle, &QComboBox::activated, this, [this] { clickSeparatorStylePopbtn(); });
    connect(m_popbtnCurrentSymbol, &QComboBox::activated, this, [this] { clickCurrentSymbolPopbtn(); });
    connect(m_btnShowParenthess, &QCheckBox::clicked, this, [this] { clickShowParenthessBtn(); });
    connect(m_btnUseRedText, &QCheckBox::clicked, this, [this] { clickRedTextBtn(); });
    connect(m_btnEdit, &QPushButton::clicked, this, [this] { clickCustomFormatScriptEditBtn(); });
    connect(m_btnEditScript, &QPushButton::clicked, this, [this] { clickCustomKeystokeScriptEditBtn(); });
    // Unlike the other signals here, this one also fires when code selects a row, so the flag must
    // be set around such selections or the field would be rewritten while it is being loaded.
    connect(m_tbeFormatStyle, &QTableWidget::itemSelectionChanged, this, [this] {
        if (!m_filling)
            tableViewSelectionDidChange();
    });
    connect(m_txtCustomFormat, &QLineEdit::textEdited, this, [this] { textDidChange(); });
    selectCategory(MVFormFormateTypeNone);
    swapOptionsView(MVFormFormateTypeNone, true);
    setBoxTitleAndIntroduce(MVFormFormateTypeNone);
    return page;
}

QWidget *MVFormatViewController::makeNumberView()
{
    auto *view = new QWidget;
    auto *grid = new QGridLayout(view);
    m_txtLabDecimalPlace = new QLabel(getLocalizedString(QStringLiteral("Decimal Places:")), view);
    m_popbtnDecimalPlace = new QComboBox(view);
    for (int n = 0; n <= kDecimalPlacesOffered; ++n)
        m_popbtnDecimalPlace->addItem(QString::number(n), n);
    m_txtLabSeparatorStyle = new QLabel(getLocalizedString(QStringLiteral("Separator Style:")), view);
    m_popbtnSeparatorStyle = new QComboBox(view);
    for (int tag = 0; tag < 4; ++tag)
        m_popbtnSeparatorStyle->addItem(QString::fromLatin1(kSeparators[tag]), tag);
    m_txtLabCurrentSymbol = new QLabel(getLocalizedString(QStringLiteral("Currency Symbol:")), view);
    m_popbtnCurrentSymbol = new QComboBox(view);
    for (int tag = 0; tag <= 10; ++tag)
        m_popbtnCurrentSymbol->addItem(tag == 0 ? getLocalizedString(QStringLiteral("None"))
                                                : QString::fromUtf16(kCurrencies[tag]),
                                       tag);
    m_txtLabNegativeNumStyle = new QLabel(getLocalizedString(QStringLiteral("Negative Number Style:")), view);
    m_btnShowParenthess = new QCheckBox(getLocalizedString(QStringLiteral("Show parentheses")), view);
    m_btnUseRedText = new QCheckBox(getLocalizedString(QStringLiteral("Use red text")), view);
    m_txtLabExampleFormat = new QLabel(getLocalizedString(QStringLiteral("Example of current format:")), view);
    m_txtLabExampleFormatValue = new QLabel(view);
    m_txtLabExampleFormatValue->setObjectName(QStringLiteral("txtLabExampleFormatValue"));
    grid->addWidget(m_txtLabDecimalPlace, 0, 0, Qt::AlignRight);
    grid->addWidget(m_popbtnDecimalPlace, 0, 1, Qt::AlignLeft);
    grid->addWidget(m_txtLabSeparatorStyle, 1, 0, Qt::AlignRight);
    grid->addWidget(m_popbtnSeparatorStyle, 1, 1, Qt::AlignLeft);
    grid->addWidget(m_txtLabCurrentSymbol, 2, 0, Qt::AlignRight);
    grid->addWidget(m_popbtnCurrentSymbol, 2, 1, Qt::AlignLeft);
    grid->addWidget(m_txtLabNegativeNumStyle, 3, 0, Qt::AlignRight);
    grid->addWidget(m_btnShowParenthess, 3, 1);
    grid->addWidget(m_btnUseRedText, 4, 1);
    grid->addWidget(m_txtLabExampleFormat, 5, 0, Qt::AlignRight);
    grid->addWidget(m_txtLabExampleFormatValue, 5, 1);
    grid->setRowStretch(6, 1);
    return view;
}

QWidget *MVFormatViewController::makeListView()
{
    auto *view = new QWidget;
    auto *layout = new QVBoxLayout(view);
    m_tbeFormatStyle = new QTableWidget(0, 1, view);
    m_tbeFormatStyle->horizontalHeader()->hide();
    m_tbeFormatStyle->horizontalHeader()->setStretchLastSection(true);
    m_tbeFormatStyle->verticalHeader()->hide();
    m_tbeFormatStyle->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tbeFormatStyle->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tbeFormatStyle->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(m_tbeFormatStyle, 1);
    // Holds a custom date or time pattern or an arbitrary mask, so it appears together with the
    // selection of the list's last row.
    m_txtCustomFormat = new QLineEdit(view);
    m_txtCustomFormat->hide();
    layout->addWidget(m_txtCustomFormat);
    auto *sample = new QHBoxLayout;
    m_txtLabDateExampleFormat = new QLabel(getLocalizedString(QStringLiteral("Example of current format:")), view);
    m_txtLabDateExampleFormatValue = new QLabel(view);
    sample->addWidget(m_txtLabDateExampleFormat);
    sample->addWidget(m_txtLabDateExampleFormatValue, 1);
    layout->addLayout(sample);
    return view;
}

QWidget *MVFormatViewController::makeCustomView()
{
    auto *view = new QWidget;
    auto *grid = new QGridLayout(view);
    m_txtLabCustomFormatScript = new QLabel(getLocalizedString(QStringLiteral("Custom Format Script:")), view);
    // Both script boxes are read-only and change through the script window, so writeFormat can
    // take their contents as the complete scripts.
    m_txtCustomFormatScriptValue = new QPlainTextEdit(view);
    m_txtCustomFormatScriptValue->setReadOnly(true);
    m_btnEdit = new QPushButton(getLocalizedString(QStringLiteral("Edit...")), view);
    m_txtLabCustomKeyScript = new QLabel(getLocalizedString(QStringLiteral("Custom Keystroke Script:")), view);
    m_txtCustomKeyScript = new QPlainTextEdit(view);
    m_txtCustomKeyScript->setReadOnly(true);
    m_btnEditScript = new QPushButton(getLocalizedString(QStringLiteral("Edit...")), view);
    m_runJsNotice = new QLabel(
        getLocalizedString(QStringLiteral("Custom scripts are kept in the field; this program shows values as typed.")),
        view);
    m_runJsNotice->setWordWrap(true);
    grid->addWidget(m_txtLabCustomFormatScript, 0, 0);
    grid->addWidget(m_txtCustomFormatScriptValue, 1, 0);
    grid->addWidget(m_btnEdit, 1, 1, Qt::AlignTop);
    grid->addWidget(m_txtLabCustomKeyScript, 2, 0);
    grid->addWidget(m_txtCustomKeyScript, 3, 0);
    grid->addWidget(m_btnEditScript, 3, 1, Qt::AlignTop);
    grid->addWidget(m_runJsNotice, 4, 0, 1, 2);
    return view;
}

int MVFormatViewController::selectedCategory() const
{
    return m_popbtnSelectFormatCategory->currentData().toInt();
}

// A tag that cannot be found selects the first row, None, except Custom, which is added back when
// missing. Changing the index from code does not emit activated, so nothing is written.
void MVFormatViewController::selectCategory(int tag)
{
    int index = m_popbtnSelectFormatCategory->findData(tag);
    if (index < 0 && tag == MVFormFormateTypeCustom) {
        // A stored custom format is shown even while Custom cannot be picked.
        m_popbtnSelectFormatCategory->addItem(getLocalizedString(QStringLiteral("Custom")), tag);
        index = m_popbtnSelectFormatCategory->count() - 1;
    }
    m_popbtnSelectFormatCategory->setCurrentIndex(index < 0 ? 0 : index);
}

// With the flag set, Custom is taken out of the menu unless it is the current category; removing
// it then would make the pop-up show another category than the field has. Clearing the flag puts
// it back at the end, and the findData test prevents a second entry.
void MVFormatViewController::setFormatViewActiveShowModel(bool flag)
{
    m_formatViewActiveShowModel = flag;
    view();
    const int custom = m_popbtnSelectFormatCategory->findData(int(MVFormFormateTypeCustom));
    if (flag && custom >= 0 && selectedCategory() != MVFormFormateTypeCustom)
        m_popbtnSelectFormatCategory->removeItem(custom);
    else if (!flag && custom < 0)
        m_popbtnSelectFormatCategory->addItem(getLocalizedString(QStringLiteral("Custom")),
                                              int(MVFormFormateTypeCustom));
}

void MVFormatViewController::setBoxTitleAndIntroduce(int category)
{
    const Category &c = categoryOf(category);
    m_boxSelectFormatCategory->setTitle(*c.box ? getLocalizedString(QString::fromLatin1(c.box)) : QString());
    m_txtFormatintroduce->setText(*c.introduce ? getLocalizedString(QString::fromLatin1(c.introduce)) : QString());
}

// Any category other than Date or Time gets the special list, so callers pass only the three list
// categories.
void MVFormatViewController::fillTable(int category)
{
    m_tableViewArray = category == MVFormFormateTypeDate   ? dateFormatList()
                       : category == MVFormFormateTypeTime ? timeFormatList()
                                                           : specialFormatList();
    // Shrinking the list can drop the selected row and so raise the selection signal, for example
    // when 25 date rows become 5 time rows while row 13 is selected.
    m_filling = true;
    m_tbeFormatStyle->clearContents();
    m_tbeFormatStyle->setRowCount(int(m_tableViewArray.size()));
    for (int r = 0; r < m_tableViewArray.size(); ++r)
        m_tbeFormatStyle->setItem(r, 0, new QTableWidgetItem(m_tableViewArray[r]));
    m_filling = false;
}

// Shows the options of a category. With fresh set, after the user chose the category, the controls
// go back to their defaults; without it only the view and its list change, and
// setFormatViewActiveData then fills in the field's values.
void MVFormatViewController::swapOptionsView(int category, bool fresh)
{
    const int base = m_boxSelectFormatCategoryHeight;
    switch (category) {
    case MVFormFormateTypeNumber:
    case MVFormFormateTypePercent: {
        m_tabViewSelecFormatCategory->setCurrentIndex(kViewNumber);
        // The percent category shares this view but has no currency or negative style, so those
        // rows are hidden.
        const bool number = category == MVFormFormateTypeNumber;
        for (QWidget *w : {static_cast<QWidget *>(m_txtLabCurrentSymbol), static_cast<QWidget *>(m_popbtnCurrentSymbol),
                           static_cast<QWidget *>(m_txtLabNegativeNumStyle),
                           static_cast<QWidget *>(m_btnShowParenthess), static_cast<QWidget *>(m_btnUseRedText)})
            w->setVisible(number);
        if (fresh) {
            m_popbtnDecimalPlace->setCurrentIndex(m_popbtnDecimalPlace->findData(kFreshDecimalPlaces));
            m_popbtnSeparatorStyle->setCurrentIndex(0);
            m_popbtnCurrentSymbol->setCurrentIndex(0);
            if (number) {
                m_btnShowParenthess->setChecked(false);
                m_btnUseRedText->setChecked(false);
            }
        }
        m_boxSelectFormatCategory->setFixedHeight(base - 10);
        break;
    }
    case MVFormFormateTypeDate:
    case MVFormFormateTypeTime:
    case MVFormFormateTypeSpecial: {
        m_tabViewSelecFormatCategory->setCurrentIndex(kViewList);
        fillTable(category);
        const bool special = category == MVFormFormateTypeSpecial;
        m_txtLabDateExampleFormat->setVisible(!special);
        m_txtLabDateExampleFormatValue->setVisible(!special);
        if (fresh) {
            m_filling = true;
            // Date starts at "m/d/yy", Time at "HH:MM" and Special at the zip code. The text box
            // is hidden since none of these is the last row.
            const int row = category == MVFormFormateTypeDate ? 1 : 0;
            m_tbeFormatStyle->selectRow(row);
            m_tbeFormatStyle->scrollToItem(m_tbeFormatStyle->item(row, 0));
            m_filling = false;
            m_txtCustomFormat->hide();
        }
        m_boxSelectFormatCategory->setFixedHeight(base - 10);
        break;
    }
    case MVFormFormateTypeCustom:
        m_tabViewSelecFormatCategory->setCurrentIndex(kViewCustom);
        m_boxSelectFormatCategory->setFixedHeight(base - 40);
        break;
    default:
        m_tabViewSelecFormatCategory->setCurrentIndex(kViewNone);
        m_boxSelectFormatCategory->setFixedHeight(base);
        break;
    }
    m_runJsNotice->setVisible(category == MVFormFormateTypeCustom);
}

// Loads the field's format into the controls in a fixed order: first the category, then the view,
// whose list must be filled before a row can be selected, then the values, and last the samples,
// which read the finished controls. The call after a script window has been opened is skipped
// once, so the edited text stays on the page.
void MVFormatViewController::setFormatViewActiveData()
{
    view();
    if (m_isShowModeWindow) {
        m_isShowModeWindow = false;
        return;
    }
    if (!m_pdfPageField)
        return;
    m_isChangeFormatCategory = true;
    const auto mgr = MVJavaScript::share()->formateMgr(m_pdfPageField.get());
    const QString stored = m_pdfPageField->javaScript(MVFieldScriptSlotFormat);
    // The stored script decides about None: when it is blank, the manager's type isn't used. A
    // script for which no manager comes back is shown as Number, with the default options.
    const int category = stored.trimmed().isEmpty() ? int(MVFormFormateTypeNone)
                                                    : (mgr ? int(mgr->formateType()) : int(MVFormFormateTypeNumber));
    selectCategory(category);
    swapOptionsView(category, false);
    setBoxTitleAndIntroduce(category);
    const auto formatter = mgr ? mgr->formateClass() : nullptr;
    m_filling = true;
    switch (category) {
    case MVFormFormateTypeNumber:
    case MVFormFormateTypePercent: {
        auto base = std::dynamic_pointer_cast<MVFormFormateNumberBase>(formatter);
        const int places = base ? int(base->decimalPlaces()) : kFreshDecimalPlaces;
        // A number of places outside the menu is shown as 2: for 12 places findData returns -1 and
        // row 2 is chosen. Loading doesn't write that back to the field.
        const int at = m_popbtnDecimalPlace->findData(places);
        m_popbtnDecimalPlace->setCurrentIndex(at < 0 ? kFreshDecimalPlaces : at);
        m_popbtnSeparatorStyle->setCurrentIndex(base ? int(std::clamp<qint64>(base->separatorStyle(), 0, 3)) : 0);
        if (auto number = std::dynamic_pointer_cast<MVFormFormateNumber>(formatter)) {
            m_popbtnCurrentSymbol->setCurrentIndex(int(std::clamp<qint64>(number->moneySymbol(), 0, 10)));
            m_btnShowParenthess->setChecked(number->hasParenthesesWhenNegative());
            m_btnUseRedText->setChecked(number->hasRedColorWhenNegative());
        }
        break;
    }
    case MVFormFormateTypeDate:
    case MVFormFormateTypeTime: {
        auto date = std::dynamic_pointer_cast<MVFormFormateDate>(formatter);
        const QString pattern = date ? date->dateFormat() : QString();
        // The last entry, the translated Customize text, is left out of the search so a pattern
        // can't match it. In the date list "yyyy-mm-dd" is found at row 13; a pattern such as
        // "dd.mm.yyyy" gives -1, which selects row 24 and puts the pattern into the text box.
        const int listed = int(m_tableViewArray.mid(0, m_tableViewArray.size() - 1).indexOf(pattern));
        const int row = listed >= 0 ? listed : int(m_tableViewArray.size()) - 1;
        m_tbeFormatStyle->selectRow(row);
        m_tbeFormatStyle->scrollToItem(m_tbeFormatStyle->item(row, 0));
        m_txtCustomFormat->setVisible(listed < 0);
        if (listed < 0)
            m_txtCustomFormat->setText(pattern);
        break;
    }
    case MVFormFormateTypeSpecial: {
        auto special = std::dynamic_pointer_cast<MVFormFormateSpecial>(formatter);
        const int row = special ? int(std::clamp<qint64>(special->specialStyle(), 0, 4)) : 0;
        m_tbeFormatStyle->selectRow(row);
        m_txtCustomFormat->setVisible(row == MVFormFormateSpecialMask);
        if (row == MVFormFormateSpecialMask)
            m_txtCustomFormat->setText(special->arbitraryMask());
        break;
    }
    case MVFormFormateTypeCustom: {
        auto custom = std::dynamic_pointer_cast<MVFormFormateCustom>(formatter);
        // The format script comes from the parsed formatter, but the keystroke script is read
        // straight from its own slot, because the two are stored separately.
        m_txtCustomFormatScriptValue->setPlainText(custom ? custom->formateScript() : QString());
        m_txtCustomKeyScript->setPlainText(m_pdfPageField->javaScript(MVFieldScriptSlotKeystroke));
        break;
    }
    default:
        break;
    }
    m_filling = false;
    updateNumberSample();
    updateDateSample();
}

void MVFormatViewController::setLabelsEnable(const QList<QLabel *> &labels, bool enable)
{
    for (QLabel *label : labels)
        setTextFieldEnableIsEnable(label, enable);
}

// Greys out or enables the whole page without changing the values it shows. It covers the controls
// of the hidden views too, not just those on show.
void MVFormatViewController::setFormatViewActiveEnable(bool enable)
{
    view();
    setButtonEnableIsEnable(m_popbtnSelectFormatCategory, enable);
    setLabelsEnable({m_txtLabSelectFormatCategory, m_txtFormatintroduce}, enable);
    for (QWidget *w :
         {static_cast<QWidget *>(m_popbtnDecimalPlace), static_cast<QWidget *>(m_popbtnSeparatorStyle),
          static_cast<QWidget *>(m_popbtnCurrentSymbol), static_cast<QWidget *>(m_btnShowParenthess),
          static_cast<QWidget *>(m_btnUseRedText), static_cast<QWidget *>(m_tbeFormatStyle),
          static_cast<QWidget *>(m_txtCustomFormat), static_cast<QWidget *>(m_btnEdit),
          static_cast<QWidget *>(m_btnEditScript)})
        setButtonEnableIsEnable(w, enable);
    m_txtCustomFormatScriptValue->setTextInteractionFlags(enable ? Qt::TextSelectableByMouse : Qt::NoTextInteraction);
    m_txtCustomKeyScript->setTextInteractionFlags(enable ? Qt::TextSelectableByMouse : Qt::NoTextInteraction);
    setLabelsEnable({m_txtLabDecimalPlace, m_txtLabSeparatorStyle, m_txtLabCurrentSymbol, m_txtLabNegativeNumStyle,
                     m_txtLabExampleFormat, m_txtLabDateExampleFormat, m_txtLabDateExampleFormatValue,
                     m_txtLabCustomFormatScript, m_txtLabCustomKeyScript},
                    enable);
    // Table items are coloured one by one, so only the rows present now are affected. Refilling
    // the list makes new items, which is why clickSelectFormatCategoryPopbtn calls this method
    // after swapping the views.
    const QColor text = enable ? QColor(Qt::black) : QColor::fromRgbF(0.5, 0.5, 0.5);
    for (int r = 0; r < m_tbeFormatStyle->rowCount(); ++r)
        if (QTableWidgetItem *item = m_tbeFormatStyle->item(r, 0))
            item->setForeground(text);
    // The sample label gets its own palette here with black or red text, so greying it out for a
    // disabled page has to come second.
    updateNumberSample();
    if (!enable)
        setTextFieldEnableIsEnable(m_txtLabExampleFormatValue, false);
}

// Returns the pattern that writeFormat will store: the listed text, or for the last row what has
// been typed. An empty result means that no row is selected or nothing has been typed, and callers
// then write or show nothing.
QString MVFormatViewController::selectedPattern() const
{
    const auto rows = m_tbeFormatStyle->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return QString();
    const int row = rows.first().row();
    if (row == m_tableViewArray.size() - 1)
        return m_txtCustomFormat->text();
    return m_tableViewArray.value(row);
}

// Builds a temporary formatter from the controls and formats a fixed number, so the sample follows
// the controls before anything is stored. The palette starts from black on each call, which
// removes the red of an earlier choice.
void MVFormatViewController::updateNumberSample()
{
    const int category = selectedCategory();
    QPalette pal = m_txtLabExampleFormatValue->palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    if (category == MVFormFormateTypeNumber) {
        MVFormFormateNumber number;
        number.setSeparatorStyle(m_popbtnSeparatorStyle->currentData().toInt());
        number.setDecimalPlaces(quint64(m_popbtnDecimalPlace->currentData().toInt()));
        number.setHasParenthesesWhenNegative(m_btnShowParenthess->isChecked());
        number.setMoneySymbol(m_popbtnCurrentSymbol->currentData().toInt());
        number.setHasRedColorWhenNegative(m_btnUseRedText->isChecked());
        // A negative value in the thousands with four decimals lets the separator, the parentheses
        // and the decimal places all show in one sample.
        m_txtLabExampleFormatValue->setText(number.formatStringWithString(QStringLiteral("-4123.0345")));
        if (m_btnUseRedText->isChecked())
            pal.setColor(QPalette::WindowText, Qt::red);
    } else if (category == MVFormFormateTypePercent) {
        MVFormFormatePercentage percent;
        percent.setSeparatorStyle(m_popbtnSeparatorStyle->currentData().toInt());
        percent.setDecimalPlaces(quint64(m_popbtnDecimalPlace->currentData().toInt()));
        m_txtLabExampleFormatValue->setText(percent.formatStringWithString(QStringLiteral("67.32342")));
    } else {
        m_txtLabExampleFormatValue->clear();
    }
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        pal.setColor(group, QPalette::WindowText, pal.color(QPalette::Active, QPalette::WindowText));
    m_txtLabExampleFormatValue->setPalette(pal);
}

// Formats the current time with the chosen pattern, which for the last row is the text being
// typed. Other categories and an empty pattern clear the label, so no sample of an earlier pattern
// is left.
void MVFormatViewController::updateDateSample()
{
    const int category = selectedCategory();
    if (category != MVFormFormateTypeDate && category != MVFormFormateTypeTime) {
        m_txtLabDateExampleFormatValue->clear();
        return;
    }
    const QString pattern = selectedPattern();
    if (pattern.isEmpty()) {
        m_txtLabDateExampleFormatValue->clear();
        return;
    }
    MVFormFormateDate date;
    date.setLocale(MVFormFormateDate::sampleLocale());
    date.setDateFormat(pattern);
    m_txtLabDateExampleFormatValue->setText(date.stringFromDate(QDateTime::currentDateTime()));
}

// Makes a manager with typical settings, used by categoryIsAccepted to test the field's values
// before the controls are reset. It is not what gets stored: writeFormat builds its formatters
// from the controls. None passes a null formatter.
std::shared_ptr<MVFormFormateMgr> MVFormatViewController::defaultManager(int category) const
{
    std::shared_ptr<MVFormFormatter> formatter;
    switch (category) {
    case MVFormFormateTypeNumber: {
        auto f = std::make_shared<MVFormFormateNumber>();
        f->setSeparatorStyle(0);
        f->setDecimalPlaces(2);
        formatter = f;
        break;
    }
    case MVFormFormateTypePercent: {
        auto f = std::make_shared<MVFormFormatePercentage>();
        f->setSeparatorStyle(0);
        f->setDecimalPlaces(2);
        formatter = f;
        break;
    }
    case MVFormFormateTypeDate: {
        auto f = std::make_shared<MVFormFormateDate>();
        f->setDateFormat(QStringLiteral("m/d/yyyy"));
        formatter = f;
        break;
    }
    case MVFormFormateTypeTime: {
        auto f = std::make_shared<MVFormFormateTime>();
        f->setDateFormat(QStringLiteral("HH:MM"));
        formatter = f;
        break;
    }
    case MVFormFormateTypeSpecial: {
        auto f = std::make_shared<MVFormFormateSpecial>();
        f->setSpecialStyle(MVFormFormateSpecialZipCode);
        formatter = f;
        break;
    }
    case MVFormFormateTypeCustom:
        formatter = std::make_shared<MVFormFormateCustom>();
        break;
    default:
        break;
    }
    return MVFormFormateMgr::formateMgrWithFormateTypeFormateClass(category, formatter);
}

// Decides whether the field may take the category and tells the user why not. Text boxes are
// checked for the multi-line and file selection options, then by their default value; combo boxes
// are checked by their list entries; other kinds pass. The field must be set, since it is
// dereferenced at once.
bool MVFormatViewController::categoryIsAccepted(int category)
{
    auto &f = *m_pdfPageField;
    const QString blank = QString(QLatin1String(""));
    const bool free = category == MVFormFormateTypeNone || category == MVFormFormateTypeCustom;
    if (f.kind() == GXPDFPageFieldKindTextBox && !free) {
        if (f.isMultiline()) {
            MVMessageBox::showMessageBoxOkMessage(
                blank, getLocalizedString(QStringLiteral(
                           "Can not apply formatting to Multiline Text Field. If you wish to apply formatting,go to "
                           "the 'Options' Panel and uncheck 'Multi-line'.")));
            return false;
        }
        if (f.isFileSelect()) {
            MVMessageBox::showMessageBoxOkMessage(
                blank, getLocalizedString(QStringLiteral(
                           "Can not apply formatting to Text Field user for file selection. If you wish to apply "
                           "formatting, go to the 'Options' Panel and uncheck 'Field is user for file selection'.")));
            return false;
        }
    }
    const auto mgr = defaultManager(category);
    if (f.kind() == GXPDFPageFieldKindTextBox) {
        const QString value = f.defaultValue();
        if (!mgr->stringValueIsValid(value)) {
            QString message = getLocalizedString(QStringLiteral(
                "This format does not match the default value (%@) specified. Please choose a format that matches "
                "the default value or change the default in the options panel to match this format."));
            message.replace(QLatin1String("%@"), value);
            MVMessageBox::showMessageBoxOkMessage(blank, message);
            return false;
        }
        // Reached only once the default value has been accepted: rich text is switched off as part
        // of taking the format, so this method changes the field as well as testing it.
        if (f.isRichText())
            f.setIsRichText(false);
    }
    if (f.kind() == GXPDFPageFieldKindComboBox) {
        for (const auto &item : f.items())
            if (item && !mgr->stringValueIsValid(item->projectID())) {
                MVMessageBox::showMessageBoxOkMessage(
                    blank, getLocalizedString(QStringLiteral(
                               "This format does not match one or more values specified in the dropdown list. To "
                               "change the format for this dropdown, first change the dropdown list values in the "
                               "Options panel to match this format.")));
                return false;
            }
    }
    return true;
}

// Runs when the pop-up already shows the new category, so a refusal reloads the page from the
// field to bring the old one back. On acceptance the options are reset first and written
// afterwards, because writeFormat reads the controls; the enabled state comes last, since the list
// may have new items.
void MVFormatViewController::clickSelectFormatCategoryPopbtn()
{
    if (!m_pdfPageField)
        return;
    const int category = selectedCategory();
    if (!categoryIsAccepted(category)) {
        setFormatViewActiveData();
        setFormatViewActiveEnable(!m_pdfPageField->isLocked());
        return;
    }
    m_isChangeFormatCategory = false;
    setBoxTitleAndIntroduce(category);
    swapOptionsView(category, true);
    updateNumberSample();
    updateDateSample();
    // writeFormat stores what these two boxes hold, so they are filled from the field first. A
    // format script that was not custom gives an empty box, while the present keystroke script is
    // carried over.
    if (category == MVFormFormateTypeCustom) {
        const auto mgr = MVJavaScript::share()->formateMgr(m_pdfPageField.get());
        auto custom = mgr ? std::dynamic_pointer_cast<MVFormFormateCustom>(mgr->formateClass()) : nullptr;
        m_txtCustomFormatScriptValue->setPlainText(custom ? custom->formateScript() : QString());
        m_txtCustomKeyScript->setPlainText(m_pdfPageField->javaScript(MVFieldScriptSlotKeystroke));
    }
    writeFormat();
    setFormatViewActiveEnable(!m_pdfPageField->isLocked());
}

// Builds the script for a built-in category from the controls. writeFormat calls it twice, and the
// two results differ only in the keystroke flag set at the end. An empty result means there is
// nothing to store, as with a Customize row whose text box is still empty.
QString MVFormatViewController::formatScript(int category, bool keystroke) const
{
    const MVJavaScript *bridge = MVJavaScript::share();
    std::shared_ptr<MVJavaScriptData> data;
    switch (category) {
    case MVFormFormateTypeNumber: {
        auto f = std::make_shared<MVFormFormateNumber>();
        f->setSeparatorStyle(m_popbtnSeparatorStyle->currentData().toInt());
        f->setDecimalPlaces(quint64(m_popbtnDecimalPlace->currentData().toInt()));
        f->setHasParenthesesWhenNegative(m_btnShowParenthess->isChecked());
        f->setMoneySymbol(m_popbtnCurrentSymbol->currentData().toInt());
        f->setHasRedColorWhenNegative(m_btnUseRedText->isChecked());
        data = bridge->numberJavaScriptData(*MVFormFormateMgr::formateMgrWithFormateTypeFormateClass(category, f));
        break;
    }
    case MVFormFormateTypePercent: {
        auto f = std::make_shared<MVFormFormatePercentage>();
        f->setSeparatorStyle(m_popbtnSeparatorStyle->currentData().toInt());
        f->setDecimalPlaces(quint64(m_popbtnDecimalPlace->currentData().toInt()));
        data = bridge->percentJavaScriptData(*MVFormFormateMgr::formateMgrWithFormateTypeFormateClass(category, f));
        break;
    }
    case MVFormFormateTypeDate:
    case MVFormFormateTypeTime: {
        const QString pattern = selectedPattern();
        if (pattern.isEmpty())
            return QString();
        if (category == MVFormFormateTypeDate) {
            auto f = std::make_shared<MVFormFormateDate>();
            f->setDateFormat(pattern);
            data = bridge->dateJavaScriptData(*MVFormFormateMgr::formateMgrWithFormateTypeFormateClass(category, f));
        } else {
            auto f = std::make_shared<MVFormFormateTime>();
            f->setDateFormat(pattern);
            data = bridge->timeJavaScriptData(*MVFormFormateMgr::formateMgrWithFormateTypeFormateClass(category, f));
        }
        break;
    }
    case MVFormFormateTypeSpecial: {
        const auto rows = m_tbeFormatStyle->selectionModel()->selectedRows();
        // With no row selected the first style, the zip code, is used, whereas a date or time
        // without a selection gives no script.
        const int row = rows.isEmpty() ? 0 : rows.first().row();
        auto f = std::make_shared<MVFormFormateSpecial>();
        f->setSpecialStyle(row);
        if (row == MVFormFormateSpecialMask) {
            if (m_txtCustomFormat->text().isEmpty())
                return QString();
            f->setArbitraryMask(m_txtCustomFormat->text());
        }
        data = bridge->specialJavaScriptData(*MVFormFormateMgr::formateMgrWithFormateTypeFormateClass(category, f));
        break;
    }
    default:
        return QString();
    }
    if (!data)
        return QString();
    data->setIsCheckOnKeyStroke(keystroke);
    return data->javaScriptString();
}

// The stored script is read first because it decides whether the slot may be changed. Going from
// Number to Date swaps one twin for another; going to None passes an empty twin, which clears the
// action.
void MVFormatViewController::writeKeystrokeTwin(const QString &twin)
{
    const QString current = m_pdfPageField->javaScript(MVFieldScriptSlotKeystroke);
    // A keystroke script of the user's own stays.
    if (!current.trimmed().isEmpty() && !isKeystrokeTwin(current))
        return;
    if (twin.isEmpty()) {
        if (!current.isNull())
            m_pdfPageField->clearAction(MVFieldScriptSlotKeystroke);
        return;
    }
    m_pdfPageField->setJavaScriptKind(twin, MVFieldScriptSlotKeystroke);
}

// Stores what the controls now say, as the common end of the handlers on this page. All scripts
// are built before the undo group opens, so the early returns for unfinished input leave the field
// unchanged and no group open.
void MVFormatViewController::writeFormat()
{
    if (!m_pdfPageField)
        return;
    auto &f = *m_pdfPageField;
    const int category = selectedCategory();
    QString format, twin;
    if (isBuiltIn(category)) {
        format = formatScript(category, false);
        twin = formatScript(category, true);
        if (format.isEmpty())
            return;
    } else if (category == MVFormFormateTypeCustom) {
        const QString script = m_txtCustomFormatScriptValue->toPlainText();
        const QString keystroke = m_txtCustomKeyScript->toPlainText();
        // Custom needs at least one of the two scripts. Choosing Custom for a field that has
        // neither therefore changes the page but not the field.
        if (script.isEmpty() && keystroke.isEmpty())
            return;
        auto custom = std::make_shared<MVFormFormateCustom>();
        custom->setFormateScript(script);
        const auto data = MVJavaScript::share()->customJavaScriptData(
            *MVFormFormateMgr::formateMgrWithFormateTypeFormateClass(category, custom));
        format = data ? data->javaScriptString() : QString();
        if (format.isNull())
            format = emptyScript();
        twin = keystroke;
    }
    // Groups the writes to the format, keystroke and validate slots, so they are undone together
    // as one step.
    f.beginUndoRedoGroup();
    if (category == MVFormFormateTypeNone) {
        f.setJavaScriptKind(emptyScript(), MVFieldScriptSlotFormat);
        f.setJavaScriptKind(emptyScript(), MVFieldScriptSlotValidate);
        writeKeystrokeTwin(QString());
    } else if (category == MVFormFormateTypeCustom) {
        f.setJavaScriptKind(format, MVFieldScriptSlotFormat);
        // Custom writes the keystroke slot directly instead of through writeKeystrokeTwin, since
        // here the box holds the user's own script and must replace whatever is stored.
        f.setJavaScriptKind(twin.isNull() ? emptyScript() : twin, MVFieldScriptSlotKeystroke);
        f.setJavaScriptKind(emptyScript(), MVFieldScriptSlotValidate);
    } else {
        f.setJavaScriptKind(format, MVFieldScriptSlotFormat);
        writeKeystrokeTwin(twin);
        // Only number and percent allow a range validation.
        if (category != MVFormFormateTypeNumber && category != MVFormFormateTypePercent)
            f.setJavaScriptKind(emptyScript(), MVFieldScriptSlotValidate);
    }
    f.endUndoRedoGroup();
    change();
    logInfo(kFormatPageLog, {category, format});
}

// The sample is refreshed from the controls, then the whole format is written again; this handler
// and the four below store the complete set of options, not only the one that changed.
void MVFormatViewController::clickDecimalPlacePopbtn()
{
    updateNumberSample();
    writeFormat();
}

void MVFormatViewController::clickSeparatorStylePopbtn()
{
    updateNumberSample();
    writeFormat();
}

void MVFormatViewController::clickCurrentSymbolPopbtn()
{
    updateNumberSample();
    writeFormat();
}

void MVFormatViewController::clickShowParenthessBtn()
{
    updateNumberSample();
    writeFormat();
}

void MVFormatViewController::clickRedTextBtn()
{
    updateNumberSample();
    writeFormat();
}

// Choosing the last row with an empty text box only shows the box: selectedPattern and the mask
// check yield nothing, so the old format stays until the first character is typed. A listed row is
// stored at once.
void MVFormatViewController::tableViewSelectionDidChange()
{
    const auto rows = m_tbeFormatStyle->selectionModel()->selectedRows();
    const bool last = !rows.isEmpty() && rows.first().row() == m_tableViewArray.size() - 1;
    m_txtCustomFormat->setVisible(last);
    updateDateSample();
    writeFormat();
}

// Runs on every typed character, so each intermediate pattern is stored in turn. Emptying the box
// leaves the last non-empty pattern in the field.
void MVFormatViewController::textDidChange()
{
    updateDateSample();
    writeFormat();
}

// Shared by both Edit buttons. The new text goes into the box before writeFormat runs, because
// that method reads both boxes and takes no argument. The flag is set before the window opens so
// that the next load does not replace the text on the page.
void MVFormatViewController::editScript(QPlainTextEdit *view)
{
    m_isShowModeWindow = true;
    if (m_javaScriptWindow->showJavaScriptWindow(view->toPlainText()) == 1) {
        const QString edited = m_javaScriptWindow->customJavaScriptValue();
        view->setPlainText(edited);
        if (!edited.isEmpty())
            writeFormat();
    }
}

void MVFormatViewController::clickCustomFormatScriptEditBtn() { editScript(m_txtCustomFormatScriptValue); }
void MVFormatViewController::clickCustomKeystokeScriptEditBtn() { editScript(m_txtCustomKeyScript); }

#include "moc_MVFormatViewController.cpp"
