/*
 * Shows a field's calculate script as one of three choices and writes each change back into that
 * script. Loading parses the stored script, switches the matching radio on and fills only the row
 * that belongs to it; the click handlers go the other way, building a new script from the
 * controls, storing it and keeping the calculation order in step. Both directions read the script
 * afresh from the field, so no parsed copy is kept between calls. The enabled flag is remembered
 * because switching radios also decides which controls may be used.
 */
#include "MVCalculateViewController.h"

#include "FieldProperties/Dialogs/MVFieldSelectionWindowController.h"
#include "FieldProperties/Dialogs/MVJavaScriptWindowController.h"
#include "FieldProperties/MVJavaScript.h"
#include "FieldProperties/Window/MVFormPageHeights.h"
#include "form/GXPDFField.h"
#include "form/GXPDFPageField.h"
#include "form/GXPDFPageFields.h"
#include "page/GXPDFPage.h"

#include "fieldscript/MVJavaScriptData.h"
#include "localization/MVLocalization.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

const QString kCalculateLogText = QStringLiteral("Modify Form Calculate Property");

std::shared_ptr<MVJavaScriptData> parsedCalculate(const QString &script)
{
    return MVJavaScriptData::javaScriptDataWithJavaScriptStringFormatTypeCheckOnKeyStroke(
        script, MVFieldScriptTypeCalculate, true);
}

} // namespace

MVCalculateViewController::MVCalculateViewController() = default;

MVCalculateViewController::~MVCalculateViewController() = default;

QWidget *MVCalculateViewController::viewFromNib(const QString &nibName)
{
    QWidget *page = emptyPage(nibName, mvformpages::kCalculateViewHeight);
    auto *outer = new QVBoxLayout(page);
    outer->setContentsMargins(20, 16, 20, 12);
    auto *group = new QButtonGroup(page);
    m_radios = group;
    m_radiobtnNotCaculate = new QRadioButton(getLocalizedString(QStringLiteral("Value is not calculated")), page);
    outer->addWidget(m_radiobtnNotCaculate);

    auto *valueRow = new QHBoxLayout;
    m_radiobtnValue = new QRadioButton(page);
    m_txtRadiobtnValue = new QLabel(getLocalizedString(QStringLiteral("Value is the")), page);
    m_popbtnValueType = new QComboBox(page);
    // Each title carries its operation number as item data, so the menu order is free: sum stands
    // first with number 1, while minimum stands fourth with number 0. Code must therefore go
    // through the data and not the row index.
    const QList<std::pair<int, const char *>> operations{
        {1, "sum (+)"}, {2, "product (x)"}, {3, "average"}, {0, "minimum"}, {4, "maximum"}};
    for (const auto &[tag, title] : operations)
        m_popbtnValueType->addItem(getLocalizedString(QString::fromLatin1(title)), tag);
    auto *ofLabel = new QLabel(getLocalizedString(QStringLiteral("of the following fields:")), page);
    valueRow->addWidget(m_radiobtnValue);
    valueRow->addWidget(m_txtRadiobtnValue);
    valueRow->addWidget(m_popbtnValueType);
    valueRow->addWidget(ofLabel);
    valueRow->addStretch();
    outer->addLayout(valueRow);
    auto *pickRow = new QHBoxLayout;
    pickRow->setContentsMargins(24, 0, 0, 0);
    m_txtValue = new QLineEdit(page);
    // Filled by Pick only, so that what it shows is what is stored.
    m_txtValue->setReadOnly(true);
    m_btnPick = new QPushButton(getLocalizedString(QStringLiteral("Pick...")), page);
    pickRow->addWidget(m_txtValue, 1);
    pickRow->addWidget(m_btnPick);
    outer->addLayout(pickRow);

    m_radiobtnSimplyField = new QRadioButton(getLocalizedString(QStringLiteral("Simplified field notation:")), page);
    outer->addWidget(m_radiobtnSimplyField);
    auto *simpleRow = new QHBoxLayout;
    simpleRow->setContentsMargins(24, 0, 0, 0);
    m_txtSimpleField = new QPlainTextEdit(page);
    m_txtSimpleField->setReadOnly(true);
    m_txtSimpleField->setObjectName(QStringLiteral("textViewScrollView"));
    m_btnEditField = new QPushButton(getLocalizedString(QStringLiteral("Edit...")), page);
    simpleRow->addWidget(m_txtSimpleField, 1);
    simpleRow->addWidget(m_btnEditField, 0, Qt::AlignTop);
    outer->addLayout(simpleRow, 1);
    m_runJsNotice = new QLabel(getLocalizedString(QStringLiteral(
                                   "Custom calculation scripts are shown and edited as the expression above.")),
                               page);
    m_runJsNotice->setWordWrap(true);
    outer->addWidget(m_runJsNotice);
    // Custom scripts show in the expression view: these stay off.
    m_radiobtnScript = new QRadioButton(getLocalizedString(QStringLiteral("Custom calculation script:")), page);
    m_txtCustomScript = new QPlainTextEdit(page);
    m_txtCustomScript->setReadOnly(true);
    m_btnEditScript = new QPushButton(getLocalizedString(QStringLiteral("Edit...")), page);
    for (QWidget *w : std::initializer_list<QWidget *>{m_radiobtnScript, m_txtCustomScript, m_btnEditScript})
        w->hide();

    // The ids are the state tags that clickCalculateValueRadiobtn receives. idClicked and the
    // combo box's activated fire for user actions only, so loading a field, which sets radios and
    // the pop-up from code, does not write the script back.
    group->addButton(m_radiobtnNotCaculate, StateNone);
    group->addButton(m_radiobtnValue, StateValue);
    group->addButton(m_radiobtnSimplyField, StateSimplified);
    group->addButton(m_radiobtnScript, StateCustom);
    connect(group, &QButtonGroup::idClicked, this, [this](int tag) { clickCalculateValueRadiobtn(tag); });
    connect(m_popbtnValueType, &QComboBox::activated, this, [this] { clickValuePopbtn(); });
    connect(m_btnPick, &QPushButton::clicked, this, [this] { clickCalculatePickBtn(); });
    connect(m_btnEditField, &QPushButton::clicked, this, [this] { clickFieldNanationEditBtn(); });

    m_javaScriptWindow = std::make_unique<MVJavaScriptWindowController>();
    m_fieldSelectionWindow = std::make_unique<MVFieldSelectionWindowController>();
    m_fieldSelectionWindow->setFieldSelectedFormWindowType(MVFieldSelectionWindowController::WindowTypeCalculate);
    selectOperation(1);
    return page;
}

QWidget *MVCalculateViewController::textViewScrollView() const { return m_txtSimpleField; }

QString MVCalculateViewController::storedScript() const
{
    return m_pdfPageField ? m_pdfPageField->javaScript(MVFieldScriptSlotCalculate) : QString();
}

// An empty script is dropped here, so a build that yields nothing can't wipe what the field holds;
// removing the script is done through clearAction when Not calculated is chosen.
void MVCalculateViewController::store(const QString &script)
{
    if (m_pdfPageField && !script.isEmpty())
        m_pdfPageField->setJavaScriptKind(script, MVFieldScriptSlotCalculate);
}

// The order list is reached through the field's page, so a field without a page, or a page without
// a list, is skipped silently.
void MVCalculateViewController::addToOrder()
{
    if (m_pdfPageField && m_pdfPageField->pdfPage())
        if (auto list = GXPDFPageFields::pdfObject(m_pdfPageField->pdfPage()))
            list->addFieldToAcroFormCaculateOrders(m_pdfPageField);
}

void MVCalculateViewController::removeFromOrder()
{
    if (m_pdfPageField && m_pdfPageField->pdfPage())
        if (auto list = GXPDFPageFields::pdfObject(m_pdfPageField->pdfPage()))
            list->removeFieldFromAcroFormCaculateOrders(m_pdfPageField);
}

// A script that combines picked fields gives an empty text here, since its field names are shown
// in the Pick row instead of the expression view.
QString MVCalculateViewController::shownExpression(const QString &script)
{
    if (script.isEmpty())
        return QString();
    const auto data = parsedCalculate(script);
    switch (data->calculateType()) {
    case MVCalculateTypeSimplifiedField: return data->expression();
    case MVCalculateTypeCustom: return data->customizedScript();
    default: return QString();
    }
}

qint64 MVCalculateViewController::operation() const { return m_popbtnValueType->currentData().toLongLong(); }

void MVCalculateViewController::selectOperation(qint64 operation)
{
    const int index = m_popbtnValueType->findData(int(operation));
    if (index >= 0)
        m_popbtnValueType->setCurrentIndex(index);
}

int MVCalculateViewController::calculateBtnState() const
{
    if (m_radiobtnNotCaculate->isChecked())
        return StateNone;
    if (m_radiobtnValue->isChecked())
        return StateValue;
    if (m_radiobtnSimplyField->isChecked())
        return StateSimplified;
    if (m_radiobtnScript->isChecked())
        return StateCustom;
    return StateNone;
}

// Sets the radios and enables just the controls of the chosen row. StateCustom is shown as
// StateSimplified, because the custom radio is hidden and its script appears in the expression
// view: passing 2 checks the radio tagged 1. A tag outside the list, such as -1, checks none.
void MVCalculateViewController::setCalculateBtnState(int state)
{
    view();
    const int shown = state == StateCustom ? StateSimplified : state;
    const QList<std::pair<QRadioButton *, int>> radios{{m_radiobtnNotCaculate, StateNone},
                                                       {m_radiobtnValue, StateValue},
                                                       {m_radiobtnSimplyField, StateSimplified},
                                                       {m_radiobtnScript, StateCustom}};
    // An unreadable script leaves every radio off, which an exclusive
    // group would refuse.
    m_radios->setExclusive(false);
    for (const auto &[radio, tag] : radios)
        radio->setChecked(tag == shown);
    m_radios->setExclusive(true);
    const bool value = m_enabled && shown == StateValue;
    const bool simplified = m_enabled && shown == StateSimplified;
    m_txtValue->setEnabled(value);
    m_popbtnValueType->setEnabled(value);
    m_btnPick->setEnabled(value);
    m_txtSimpleField->setEnabled(m_enabled);
    // The view is read-only in every state; these flags only decide whether its text can be
    // selected.
    m_txtSimpleField->setTextInteractionFlags(simplified ? Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard
                                                         : Qt::NoTextInteraction);
    m_btnEditField->setEnabled(simplified);
    m_btnEditScript->setEnabled(false);
    setTextFieldEnableIsEnable(m_txtRadiobtnValue, m_enabled);
}

// Fills the page from the stored script. After the expression editor has been opened, the first
// call only resets the flag and returns, so the text on the page is not replaced by that reload;
// later calls load again.
void MVCalculateViewController::setCalculateViewActiveData()
{
    view();
    if (m_isShowModeWindow) {
        m_isShowModeWindow = false;
        return;
    }
    const QString script = storedScript();
    m_txtValue->clear();
    m_txtSimpleField->clear();
    m_txtCustomScript->clear();
    if (script.isEmpty()) {
        setCalculateBtnState(StateNone);
        return;
    }
    const auto data = parsedCalculate(script);
    const qint64 kind = data->calculateType();
    // The parsed type is used directly as a radio tag, so the calculate types and the state values
    // must keep the same numbers. A negative type becomes -1, which matches no radio.
    setCalculateBtnState(kind >= 0 ? int(kind) : -1);
    if (kind == MVCalculateTypeEvaluate) {
        selectOperation(data->calculateEvaluateType());
        m_txtValue->setText(data->evaluateFields().join(u','));
    } else if (kind == MVCalculateTypeSimplifiedField || kind == MVCalculateTypeCustom) {
        m_txtSimpleField->setPlainText(shownExpression(script));
    }
}

// Empties the rows that do not belong to the chosen radio, then acts on the field. Not calculated
// removes the script and the place in the order, Value stores a script at once, but the expression
// choice writes nothing: it shows what is stored, and the script changes only when Edit is
// confirmed.
void MVCalculateViewController::clickCalculateValueRadiobtn(int tag)
{
    view();
    setCalculateBtnState(tag);
    switch (tag) {
    case StateValue:
        m_txtSimpleField->clear();
        m_txtCustomScript->clear();
        break;
    case StateSimplified:
        m_txtValue->clear();
        m_txtCustomScript->clear();
        break;
    case StateCustom:
        m_txtValue->clear();
        m_txtSimpleField->clear();
        break;
    default:
        m_txtValue->clear();
        m_txtSimpleField->clear();
        m_txtCustomScript->clear();
        break;
    }
    switch (tag) {
    case StateNone:
        if (m_pdfPageField)
            m_pdfPageField->clearAction(MVFieldScriptSlotCalculate);
        removeFromOrder();
        break;
    case StateValue:
        store(MVJavaScript::share()->setCalculateEvaluateType(operation()));
        addToOrder();
        break;
    case StateSimplified:
    case StateCustom:
        m_txtSimpleField->setPlainText(shownExpression(storedScript()));
        break;
    default:
        return;
    }
    logInfo(kCalculateLogText, {tag});
}

// Changes only the operation inside the parsed script, so the picked field names survive a switch
// from, say, sum to average. With no script stored nothing is written, but the page's field list
// is still told about the field.
void MVCalculateViewController::clickValuePopbtn()
{
    view();
    const QString script = storedScript();
    if (!script.isEmpty()) {
        const auto data = parsedCalculate(script);
        data->setCalculateEvaluateType(operation());
        store(data->javaScriptString());
    }
    if (m_pdfPageField && m_pdfPageField->pdfPage())
        if (auto list = GXPDFPageFields::pdfObject(m_pdfPageField->pdfPage()))
            list->modifyPageFields({m_pdfPageField});
    logInfo(kCalculateLogText, {operation()});
}

void MVCalculateViewController::clickCalculatePickBtn()
{
    view();
    const QString before = m_txtValue->text();
    // Splitting an empty text would give one empty name rather than none, so that case gets an
    // empty list. "a,b" hands the names a and b to the window.
    const QStringList names = before.isEmpty() ? QStringList() : before.split(u',');
    GXPDFDocument *document = pdfDocument();
    if (m_fieldSelectionWindow->showSelectFieldWindowWithDocumentWithSelectedArr(document, names) == 1) {
        const QStringList picked = m_fieldSelectionWindow->selectedFormItemsArray();
        m_txtValue->setText(picked.join(u','));
        // The script is built anew from the picked names and the current operation, so whatever
        // kind of script was stored before is replaced.
        auto data = MVJavaScriptData::javaScriptDataWithEvaluate();
        data->setCalculateEvaluateType(operation());
        data->setEvaluateFields(picked);
        store(data->javaScriptString());
        addToOrder();
    }
    logInfo(kCalculateLogText, {before});
}

void MVCalculateViewController::clickFieldNanationEditBtn()
{
    view();
    // Kept for the log entry, which records the text from before the edit even when the window
    // returns something other than 1.
    const QString before = m_txtSimpleField->toPlainText();
    m_isShowModeWindow = true;
    if (m_javaScriptWindow->showJavaScriptWindow(before) == 1) {
        const QString edited = m_javaScriptWindow->customJavaScriptValue();
        m_txtSimpleField->setPlainText(edited);
        if (!edited.isEmpty() && m_pdfPageField) {
            // A custom calculation stays custom, anything else becomes
            // simplified field notation.
            const QString script = storedScript();
            // The kind is read from the script still in the field, before store replaces it. With
            // no script stored, the text goes in as simplified notation together with the field's
            // name.
            const bool custom = !script.isEmpty() && parsedCalculate(script)->calculateType() == MVCalculateTypeCustom;
            const QString name = m_pdfPageField->field() ? m_pdfPageField->field()->name() : QString();
            store(custom ? MVJavaScript::share()->setCustomizedScript(edited)
                         : MVJavaScript::share()->setExpressionFieldName(edited, name));
            addToOrder();
        }
    }
    logInfo(kCalculateLogText, {before});
}

void MVCalculateViewController::setCalculateViewActiveEnable(bool enable)
{
    view();
    // Stored before the radios are set again below, since setCalculateBtnState combines this flag
    // with the chosen row.
    m_enabled = enable;
    for (QWidget *w : std::initializer_list<QWidget *>{m_radiobtnNotCaculate, m_radiobtnValue, m_radiobtnSimplyField,
                                                       m_radiobtnScript, m_popbtnValueType, m_txtValue, m_btnPick,
                                                       m_btnEditField, m_btnEditScript, m_txtSimpleField})
        w->setEnabled(enable);
    // The loop has enabled every row; this narrows that to the checked radio's row. Disabling
    // needs no second pass, as everything is already off.
    if (enable)
        setCalculateBtnState(calculateBtnState());
}

// Hides the expression row and its notice but leaves the script untouched; a script that uses the
// row stays in the field.
void MVCalculateViewController::setCalculateViewActiveHidden(bool flag)
{
    view();
    m_calculateViewActiveHidden = flag;
    m_runJsNotice->setVisible(!flag);
    m_txtSimpleField->setVisible(!flag);
    m_btnEditField->setVisible(!flag);
    m_radiobtnSimplyField->setVisible(!flag);
}

#include "moc_MVCalculateViewController.cpp"
