/*
 * Builds the dialog's widgets in code, fills them from a submit-form action and turns their state
 * back into flags, field choice and address. A run loads the window, sets the checks and calls
 * applyEnabling before it goes modal; the click handlers settle the checks first and then bring
 * the enabling in line. The buttons themselves hold the format and its parts, so the result
 * getters read the widgets and still work after the window is hidden. The chosen field names are
 * kept apart in m_selectedFieldsArray, since they arrive through the sheet's callback.
 */
#include "MVFormSubmitFormDataWindowController.h"

#include "MVFieldSelectionWindowController.h"
#include "MVFormEditorURLWindowController.h"

#include "action/GXPDFAction.h"

#include "defaults/UserDefaults.h"
#include "localization/MVLocalization.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QVBoxLayout>

MVFormSubmitFormDataWindowController::MVFormSubmitFormDataWindowController() = default;

MVFormSubmitFormDataWindowController::~MVFormSubmitFormDataWindowController() = default;

// The widget members are null until this has run, so the show method calls window() before it
// touches them. Qt's parent links own the widgets; the members are plain pointers to them.
QWidget *MVFormSubmitFormDataWindowController::windowFromNib(const QString &nibName)
{
    auto *w = new QWidget(nullptr, Qt::Dialog);
    w->setObjectName(nibName);
    w->setWindowTitle(getLocalizedString(QStringLiteral("Submit a form")));
    auto *layout = new QVBoxLayout(w);
    layout->setContentsMargins(20, 16, 20, 14);
    m_txtLabEnterURL = new QLabel(getLocalizedString(QStringLiteral("Enter a URL for this link:")), w);
    layout->addWidget(m_txtLabEnterURL);
    m_combShowAllURL = new QComboBox(w);
    m_combShowAllURL->setEditable(true);
    m_combShowAllURL->setInsertPolicy(QComboBox::NoInsert);
    m_combShowAllURL->setMinimumWidth(420);
    layout->addWidget(m_combShowAllURL);

    m_boxExportFormat = new QGroupBox(getLocalizedString(QStringLiteral("Export Format")), w);
    auto *formats = new QGridLayout(m_boxExportFormat);
    m_formats = new QButtonGroup(w);
    // Qt's own exclusivity is off for the group and for each radio, so exportFormatBtnState alone
    // keeps one format checked. A click on the radio already checked unchecks it first; the
    // clicked handler then checks it again.
    m_formats->setExclusive(false);
    auto radio = [&](const QString &title, int tag, int row, int column) {
        auto *r = new QRadioButton(getLocalizedString(title), m_boxExportFormat);
        r->setAutoExclusive(false);
        m_formats->addButton(r, tag);
        formats->addWidget(r, row, column);
        connect(r, &QRadioButton::clicked, this, [this, tag] { clickExportFormatBtn(tag); });
    };
    auto check = [&](const QString &title, int row, int column) {
        auto *c = new QCheckBox(getLocalizedString(title), m_boxExportFormat);
        formats->addWidget(c, row, column);
        return c;
    };
    radio(QStringLiteral("FDF Include:"), FormatFDF, 0, 0);
    m_btnFDFFieldData = check(QStringLiteral("Field data"), 0, 1);
    m_btnFDFComments = check(QStringLiteral("Comments"), 1, 1);
    m_btnFDFIncremental = check(QStringLiteral("Incremental changes to the PDF"), 2, 1);
    radio(QStringLiteral("HTML"), FormatHTML, 3, 0);
    radio(QStringLiteral("XFDF Include:"), FormatXFDF, 4, 0);
    m_btnXFDFFieldData = check(QStringLiteral("Field data"), 4, 1);
    m_btnXFDFComments = check(QStringLiteral("Comments"), 5, 1);
    radio(QStringLiteral("PDF The complete document"), FormatPDF, 6, 0);
    formats->setColumnStretch(2, 1);
    layout->addWidget(m_boxExportFormat);

    m_boxFieldSelection = new QGroupBox(getLocalizedString(QStringLiteral("Field Selection")), w);
    auto *selection = new QGridLayout(m_boxFieldSelection);
    m_mtrFieldSelectionType = new QButtonGroup(w);
    auto *all = new QRadioButton(getLocalizedString(QStringLiteral("All fields")), m_boxFieldSelection);
    auto *some = new QRadioButton(getLocalizedString(QStringLiteral("Only these...")), m_boxFieldSelection);
    m_mtrFieldSelectionType->addButton(all, FieldsAll);
    m_mtrFieldSelectionType->addButton(some, FieldsSelected);
    m_btnSelectionFields = new QPushButton(getLocalizedString(QStringLiteral("Select Fields...")), m_boxFieldSelection);
    selection->addWidget(all, 0, 0);
    selection->addWidget(some, 1, 0);
    selection->addWidget(m_btnSelectionFields, 1, 1);
    selection->setColumnStretch(2, 1);
    layout->addWidget(m_boxFieldSelection);

    m_boxDateOptions = new QGroupBox(getLocalizedString(QStringLiteral("Date Options")), w);
    auto *dates = new QVBoxLayout(m_boxDateOptions);
    m_btnConvertDate = new QCheckBox(m_boxDateOptions);
    m_txtLabConvertTitle = new QLabel(getLocalizedString(QStringLiteral("Convert dates to standard format")),
                                      m_boxDateOptions);
    auto *convert = new QHBoxLayout;
    convert->addWidget(m_btnConvertDate);
    convert->addWidget(m_txtLabConvertTitle, 1);
    dates->addLayout(convert);
    m_txtLabDateOptionInfo = new QLabel(
        getLocalizedString(QStringLiteral("Dates are sent as D:YYYYMMDDHHmmSSOHH'mm whatever their shown format.")),
        m_boxDateOptions);
    m_txtLabDateOptionInfo->setWordWrap(true);
    dates->addWidget(m_txtLabDateOptionInfo);
    layout->addWidget(m_boxDateOptions);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_btnCancel = new QPushButton(getLocalizedString(QStringLiteral("Cancel")), w);
    m_btnOK = new QPushButton(getLocalizedString(QStringLiteral("OK")), w);
    m_btnOK->setDefault(true);
    buttons->addWidget(m_btnCancel);
    buttons->addWidget(m_btnOK);
    layout->addLayout(buttons);

    // Before the first use: FDF with field data, all fields.
    m_btnFDFFieldData->setChecked(true);
    m_btnXFDFFieldData->setChecked(true);
    all->setChecked(true);

    // setChecked does not emit clicked, so code that changes a check has to bring the enabling in
    // line itself.
    connect(m_btnFDFFieldData, &QCheckBox::clicked, this, [this] { clickFDFIncludeSubitemBtn(); });
    connect(m_btnFDFComments, &QCheckBox::clicked, this, [this] { clickFDFIncludeSubitemBtn(); });
    connect(m_btnFDFIncremental, &QCheckBox::clicked, this, [this] { clickFDFIncludeSubitemBtn(); });
    connect(m_btnXFDFFieldData, &QCheckBox::clicked, this, [this] { clickXFDFIncludeSubitemBtn(); });
    connect(m_btnXFDFComments, &QCheckBox::clicked, this, [this] { clickXFDFIncludeSubitemBtn(); });
    connect(all, &QRadioButton::clicked, this, [this] { clickFieldSelectedType(); });
    connect(some, &QRadioButton::clicked, this, [this] { clickFieldSelectedType(); });
    connect(m_btnSelectionFields, &QPushButton::clicked, this, [this] { clickAllFieldsBtn(); });
    connect(m_btnConvertDate, &QCheckBox::clicked, this, [this] { clickConvertDateBtn(); });
    connect(m_btnOK, &QPushButton::clicked, this, [this] { clickOKBtn(); });
    connect(m_btnCancel, &QPushButton::clicked, this, [this] { clickCancelBtn(); });
    // A plain QWidget, unlike a QDialog, does not react to Escape; the shortcut gives the key the
    // same path as the Cancel button.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), w);
    connect(escape, &QShortcut::activated, this, [this] { clickCancelBtn(); });

    m_fieldSelectedWindow = std::make_unique<MVFieldSelectionWindowController>();
    m_fieldSelectedWindow->setFieldSelectedFormWindowType(MVFieldSelectionWindowController::WindowTypeSubmit);
    return w;
}

QRadioButton *MVFormSubmitFormDataWindowController::formatRadio(int tag) const
{
    return qobject_cast<QRadioButton *>(m_formats->button(tag));
}

QRadioButton *MVFormSubmitFormDataWindowController::fieldSelectionCell(int tag) const
{
    return qobject_cast<QRadioButton *>(m_mtrFieldSelectionType->button(tag));
}

int MVFormSubmitFormDataWindowController::fieldSelectionType() const
{
    // checkedId is -1 when neither cell is checked, which counts as all fields.
    return m_mtrFieldSelectionType->checkedId() == FieldsSelected ? FieldsSelected : FieldsAll;
}

// The tag must be FieldsAll or FieldsSelected, as the cell found for it is used without a null
// check. The Select Fields button keeps its state until it is set separately.
void MVFormSubmitFormDataWindowController::setFieldSelectionType(int tag)
{
    fieldSelectionCell(tag)->setChecked(true);
}

int MVFormSubmitFormDataWindowController::exportFormatBtnTag() const
{
    for (int tag : {FormatFDF, FormatHTML, FormatXFDF, FormatPDF})
        if (formatRadio(tag)->isChecked())
            return tag;
    return FormatFDF;
}

// A tag outside the four leaves every radio unchecked, which exportFormatBtnTag then reads as FDF.
void MVFormSubmitFormDataWindowController::exportFormatBtnState(int tag)
{
    for (int t : {FormatFDF, FormatHTML, FormatXFDF, FormatPDF})
        formatRadio(t)->setChecked(t == tag);
}

// Without a submit-form action the dialog is set to FDF, but the part checks, the field choice and
// the chosen names stay as the last use left them. With one, the checks follow the action, and the
// parts of a format other than its own are left alone.
bool MVFormSubmitFormDataWindowController::showSubmitFormDataWindowWithDocumentAcitonItem(
    GXPDFDocument *document, const std::shared_ptr<GXPDFAction> &action)
{
    window();
    centerWindow();
    // Cleared before the run, so that a 1 left by an earlier OK cannot be taken for this run's
    // answer.
    m_buttonType = 0;
    m_pdfDocument = document;
    m_pdfFormItemAction = action && action->isSubmitFormAction() ? action : nullptr;
    const auto &a = m_pdfFormItemAction;
    const int t = a ? a->submitFileType() : FormatFDF;
    exportFormatBtnState(t);
    m_combShowAllURL->clear();
    const QStringList history = cocoa::UserDefaults::standardUserDefaults().stringArrayForKey(
        QString::fromLatin1(MVFormEditorURLWindowController::kMVEditorURL));
    if (a) {
        const bool names = a->submitFieldDataFlag();
        // A missing field list counts as field data even beside comments; a present list, even an
        // empty one, does not. With comments on, names false and a list present, the field data
        // box ends up clear.
        if (t == FormatFDF) {
            m_btnFDFIncremental->setChecked(a->submitIncrementalChageFlag());
            m_btnFDFComments->setChecked(a->submitCommentsFlag());
            // Field data goes with every FDF that holds nothing else.
            m_btnFDFFieldData->setChecked(names || !a->submitFields()
                                          || (!a->submitCommentsFlag() && !a->submitIncrementalChageFlag()));
        } else if (t == FormatXFDF) {
            m_btnXFDFComments->setChecked(a->submitCommentsFlag());
            m_btnXFDFFieldData->setChecked(names || !a->submitFields() || !a->submitCommentsFlag());
        }
        m_btnConvertDate->setChecked(a->submitConvertDataFlag());
        m_selectedFieldsArray = a->submitFields().value_or(QStringList());
        // PDF sends the complete document, so it is set to all fields whatever the action's field
        // flag says.
        setFieldSelectionType((t == FormatFDF || t == FormatXFDF || t == FormatHTML) && names ? FieldsSelected
                                                                                            : FieldsAll);
        if (!history.isEmpty())
            m_combShowAllURL->addItems(history);
        // The text goes in after the items: adding items to an empty combo box selects the first
        // one, which would replace the action's address.
        m_combShowAllURL->setEditText(a->submitFile());
    } else {
        const QString text = m_combShowAllURL->currentText();
        if (!history.isEmpty())
            m_combShowAllURL->addItems(history);
        m_combShowAllURL->setEditText(text);
    }
    applyEnabling();
    return runModal() == 1;
}

// Reads the checks, so it must run after they are settled. A field data box is locked while no
// other part of its format is checked, which keeps the format from ending up empty. The field
// choice and the date option depend on field data: FDF with comments alone disables both, HTML
// always allows them, and PDF disables them along with all the part boxes. The Select Fields
// button needs the second cell checked as well.
void MVFormSubmitFormDataWindowController::applyEnabling()
{
    const int t = exportFormatBtnTag();
    const bool fdf = t == FormatFDF, xfdf = t == FormatXFDF;
    m_btnFDFFieldData->setEnabled(fdf && (m_btnFDFComments->isChecked() || m_btnFDFIncremental->isChecked()));
    m_btnFDFComments->setEnabled(fdf);
    m_btnFDFIncremental->setEnabled(fdf);
    m_btnXFDFFieldData->setEnabled(xfdf && m_btnXFDFComments->isChecked());
    m_btnXFDFComments->setEnabled(xfdf);
    const bool choice = (fdf && m_btnFDFFieldData->isChecked()) || t == FormatHTML
                        || (xfdf && m_btnXFDFFieldData->isChecked());
    fieldSelectionCell(FieldsAll)->setEnabled(choice);
    fieldSelectionCell(FieldsSelected)->setEnabled(choice);
    m_btnConvertDate->setEnabled(choice);
    m_txtLabConvertTitle->setEnabled(choice);
    m_btnSelectionFields->setEnabled(choice && fieldSelectionType() == FieldsSelected);
}

// XFDF with comments and standard dates gives 0x20 | 0x80 | 0x200 = 0x2A0; FDF with comments and
// incremental changes but no date option gives 0x80 | 0x40 = 0xC0. Field data has no bit of its
// own and shows in submitFieldIsAllSelected instead. A date box that is checked but disabled adds
// nothing, so its check can survive a switch to PDF without reaching the flags.
uint32_t MVFormSubmitFormDataWindowController::submitWindowValue() const
{
    uint32_t flags = 0;
    switch (exportFormatBtnTag()) {
    case FormatFDF:
        flags = (m_btnFDFComments->isChecked() ? FlagIncludeAnnotations : 0u)
                | (m_btnFDFIncremental->isChecked() ? FlagIncludeAppendSaves : 0u);
        break;
    case FormatHTML:
        flags = FlagExportFormat;
        break;
    case FormatXFDF:
        flags = FlagXFDF | (m_btnXFDFComments->isChecked() ? FlagIncludeAnnotations : 0u);
        break;
    default:
        flags = FlagSubmitPDF;
        break;
    }
    // Dates in the standard form apply to FDF and XFDF field data as well.
    if (m_btnConvertDate->isChecked() && m_btnConvertDate->isEnabled())
        flags |= FlagCanonicalFormat;
    // No control shows these two bits. They are carried over from the action the dialog was opened
    // with, as they would otherwise be lost on OK.
    if (m_pdfFormItemAction) {
        if (m_pdfFormItemAction->submitIncludeEmptyFields())
            flags |= FlagIncludeNoValueFields;
        if (m_pdfFormItemAction->submitIncludeFlag())
            flags |= FlagInclude;
    }
    return flags;
}

// An empty list counts as all fields even with the second cell checked: three chosen names give
// false, none gives true. For FDF and XFDF, false also stands for unchecked field data, so this
// value alone does not tell a chosen subset from no field data.
bool MVFormSubmitFormDataWindowController::submitFieldIsAllSelected() const
{
    const int s = fieldSelectionType();
    const qsizetype n = m_selectedFieldsArray.size();
    switch (exportFormatBtnTag()) {
    case FormatFDF:
    case FormatXFDF: {
        const QCheckBox *data = exportFormatBtnTag() == FormatFDF ? m_btnFDFFieldData : m_btnXFDFFieldData;
        if (!data->isChecked())
            return false;
        return n == 0 || s == FieldsAll;
    }
    case FormatHTML:
        return s == FieldsAll || n == 0;
    default:
        return true;
    }
}

QString MVFormSubmitFormDataWindowController::submitWindowURLValue() const { return m_combShowAllURL->currentText(); }

void MVFormSubmitFormDataWindowController::clickExportFormatBtn(int tag)
{
    exportFormatBtnState(tag);
    applyEnabling();
}

void MVFormSubmitFormDataWindowController::clickFDFIncludeSubitemBtn()
{
    // FDF holds at least one part.
    if (!m_btnFDFComments->isChecked() && !m_btnFDFIncremental->isChecked())
        m_btnFDFFieldData->setChecked(true);
    applyEnabling();
}

void MVFormSubmitFormDataWindowController::clickXFDFIncludeSubitemBtn()
{
    // Comments are the one other part of XFDF, so with them off field data is forced back on and
    // applyEnabling then locks its box.
    if (!m_btnXFDFComments->isChecked())
        m_btnXFDFFieldData->setChecked(true);
    applyEnabling();
}

void MVFormSubmitFormDataWindowController::clickFieldSelectedType() { applyEnabling(); }

void MVFormSubmitFormDataWindowController::clickConvertDateBtn() { applyEnabling(); }

// Opens the field list with the names chosen so far. The outcome arrives in
// selectedFieldsWindowReturnCode through a callback that captures this, so the controller has to
// outlive the sheet.
void MVFormSubmitFormDataWindowController::clickAllFieldsBtn()
{
    m_fieldSelectedWindow->showSelectFieldSheetWindowWithWindow(window(), m_pdfDocument, m_selectedFieldsArray,
                                                                [this](int code) { selectedFieldsWindowReturnCode(code); });
}

// Code 1 takes over the list's choice, even an empty one. HTML then returns to all fields, while
// FDF and XFDF keep the second cell checked and submitFieldIsAllSelected counts the empty list as
// all. Any other code returns to all fields but keeps the earlier names for the next opening.
void MVFormSubmitFormDataWindowController::selectedFieldsWindowReturnCode(int returnCode)
{
    if (returnCode == 1) {
        m_selectedFieldsArray = m_fieldSelectedWindow->selectedFormItemsArray();
        if (exportFormatBtnTag() == FormatHTML && m_selectedFieldsArray.isEmpty()) {
            setFieldSelectionType(FieldsAll);
            // Checking the cell runs no handler, so the button is turned off here, as
            // applyEnabling would do for all fields.
            m_btnSelectionFields->setEnabled(false);
        }
    } else {
        setFieldSelectionType(FieldsAll);
        m_btnSelectionFields->setEnabled(false);
    }
}

// The address enters the shared history on OK alone, before the run ends.
void MVFormSubmitFormDataWindowController::clickOKBtn()
{
    auto &defaults = cocoa::UserDefaults::standardUserDefaults();
    const QString key = QString::fromLatin1(MVFormEditorURLWindowController::kMVEditorURL);
    defaults.setStringArrayForKey(
        MVFormEditorURLWindowController::historyAfterEntering(submitWindowURLValue(), defaults.objectForKey(key)), key);
    endWithButton(1);
}

// The field list is null until windowFromNib has run, hence the first check. Without the branch,
// Cancel or Escape would end the whole dialog while the sheet is still up.
void MVFormSubmitFormDataWindowController::clickCancelBtn()
{
    // Cancel inside the field list's sheet ends only the sheet.
    if (m_fieldSelectedWindow && m_fieldSelectedWindow->isSheet()) {
        m_fieldSelectedWindow->clickCancelBtn();
        return;
    }
    endWithButton(0);
}

#include "moc_MVFormSubmitFormDataWindowController.cpp"
