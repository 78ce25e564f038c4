/*
 * Edits a field's validation, which is kept entirely as a script in the validate slot. A refresh
 * asks MVJavaScript for the kind of the stored script, checks the matching row and fills in the
 * limits or the custom text. A click on a row writes a script of that kind, and finished editing
 * of a limit rewrites the numbers inside a stored range script. The range row also depends on the
 * format slot, since it is offered only for number and percent formats. Enabling follows the
 * checked row, so applyRowEnabling() must run after the row is set.
 */
#include "MVValidateViewController.h"

#include "FieldProperties/Dialogs/MVJavaScriptWindowController.h"
#include "FieldProperties/Formats/MVFormFormateMgr.h"
#include "FieldProperties/MVJavaScript.h"
#include "FieldProperties/Window/MVFormPageHeights.h"
#include "form/GXPDFPageField.h"

#include "fieldscript/MVJavaScriptData.h"
#include "localization/MVLocalization.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <cmath>

namespace {

const QString kValidateLogText = QStringLiteral("Modify Form Validate Property");

// A signed decimal: digits with one point, an optional leading minus.
QLineEdit *decimalField(QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    // The pattern also accepts unfinished input such as an empty text, "-" or ".", which the
    // reader of the field turns into 0. Exponents and a second point are refused.
    field->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^-?[0-9]*\\.?[0-9]*$")), field));
    field->setMaximumWidth(140);
    return field;
}

// At most ten significant digits and no trailing zeros: 12.50 is shown as 12.5.
QString numberText(double value) { return QString::number(value, 'g', 10); }

} // namespace

MVValidateViewController::MVValidateViewController() = default;

// Defined here because MVJavaScriptWindowController is only forward declared in the header and
// unique_ptr needs the complete type to delete it.
MVValidateViewController::~MVValidateViewController() = default;

QWidget *MVValidateViewController::viewFromNib(const QString &nibName)
{
    QWidget *page = emptyPage(nibName, mvformpages::kValidateViewHeight);
    auto *outer = new QVBoxLayout(page);
    outer->setContentsMargins(20, 16, 20, 12);
    m_mtrValidateStyle = new QButtonGroup(page);
    auto *none = new QRadioButton(getLocalizedString(QStringLiteral("Field value is not validated")), page);
    auto *range = new QRadioButton(getLocalizedString(QStringLiteral("Field value is in range:")), page);
    auto *custom = new QRadioButton(getLocalizedString(QStringLiteral("Run custom validation script:")), page);
    m_mtrValidateStyle->addButton(none, RowNone);
    m_mtrValidateStyle->addButton(range, RowRange);
    m_mtrValidateStyle->addButton(custom, RowCustom);
    outer->addWidget(none);
    outer->addWidget(range);
    auto *grid = new QGridLayout;
    grid->setContentsMargins(24, 0, 0, 0);
    m_txtLabFrom = new QLabel(getLocalizedString(QStringLiteral("From:")), page);
    m_txtFromValue = decimalField(page);
    m_txtLabTo = new QLabel(getLocalizedString(QStringLiteral("To:")), page);
    m_txtToValue = decimalField(page);
    grid->addWidget(m_txtLabFrom, 0, 0);
    grid->addWidget(m_txtFromValue, 0, 1);
    grid->addWidget(m_txtLabTo, 0, 2);
    grid->addWidget(m_txtToValue, 0, 3);
    grid->setColumnStretch(4, 1);
    outer->addLayout(grid);
    outer->addWidget(custom);
    m_txtRunCustomScrpt = new QPlainTextEdit(page);
    m_txtRunCustomScrpt->setReadOnly(true);
    outer->addWidget(m_txtRunCustomScrpt, 1);
    m_btnEdit = new QPushButton(getLocalizedString(QStringLiteral("Edit...")), page);
    m_btnEdit->hide();
    m_runJsNotice = new QLabel(
        getLocalizedString(QStringLiteral("This script was written elsewhere; it is shown, not edited here.")), page);
    m_runJsNotice->setWordWrap(true);
    outer->addWidget(m_runJsNotice);
    // The custom row keeps its place when it is not offered.
    QSizePolicy keep = custom->sizePolicy();
    // Without this the layout would close the gap when setValidateViewActiveHidden hides the row.
    // The script view and the notice have no such policy and give up their space.
    keep.setRetainSizeWhenHidden(true);
    custom->setSizePolicy(keep);

    connect(m_mtrValidateStyle, &QButtonGroup::idClicked, this, [this](int tag) { clickValidateValueStyeMtr(tag); });
    // Both limits share one handler, as either number can change which of the two is the minimum.
    connect(m_txtFromValue, &QLineEdit::editingFinished, this, [this] { txtCGFloatValueDidEndEditingChange(); });
    connect(m_txtToValue, &QLineEdit::editingFinished, this, [this] { txtCGFloatValueDidEndEditingChange(); });
    m_javaScriptWindow = std::make_unique<MVJavaScriptWindowController>();
    return page;
}

QRadioButton *MVValidateViewController::row(int tag) const
{
    // Null for a tag without a row, so a tag from outside or from a script's kind must be tested
    // before use.
    return qobject_cast<QRadioButton *>(m_mtrValidateStyle->button(tag));
}

int MVValidateViewController::validateStyle() const { return m_mtrValidateStyle->checkedId(); }

QString MVValidateViewController::storedScript() const
{
    return m_pdfPageField ? m_pdfPageField->javaScript(MVFieldScriptSlotValidate) : QString();
}

void MVValidateViewController::store(const QString &script)
{
    // A null string means there is nothing to write and is dropped. An empty string that is not
    // null passes and is written, so callers must keep the two apart.
    if (m_pdfPageField && !script.isNull())
        m_pdfPageField->setJavaScriptKind(script, MVFieldScriptSlotValidate);
}

void MVValidateViewController::setValidateViewActiveData()
{
    view();
    if (m_isShowModeWindow) {
        m_isShowModeWindow = false;
        return;
    }
    const QString script = storedScript();
    // The kind serves directly as a row tag, so RowNone, RowRange and RowCustom must keep the same
    // numbers as the values validateType returns. A kind without a row leaves the checked row as
    // it was.
    const qint64 kind = MVJavaScript::share()->validateType(script);
    if (QRadioButton *r = row(int(kind)))
        r->setChecked(true);
    // Cleared for every kind, because the branches below fill only the widgets of their own row.
    m_txtFromValue->clear();
    m_txtToValue->clear();
    m_txtRunCustomScrpt->clear();
    if (kind == RowCustom) {
        m_txtRunCustomScrpt->setPlainText(MVJavaScript::share()->customizedScriptStringValue(script));
    } else if (kind == RowRange) {
        const auto data = MVJavaScriptData::javaScriptDataWithJavaScriptStringFormatTypeCheckOnKeyStroke(
            script, MVFieldScriptTypeValidate, true);
        // The limits are stored nowhere but in the script, so they are parsed out of it at each
        // refresh.
        m_txtFromValue->setText(numberText(data->validateRangeMinValue()));
        m_txtToValue->setText(numberText(data->validateRangeMaxValue()));
    }
    applyRowEnabling(m_enabled);
}

void MVValidateViewController::clickValidateValueStyeMtr(int tag)
{
    view();
    if (QRadioButton *r = row(tag))
        r->setChecked(true);
    // Reads the checked row, hence after setChecked; the other order would enable the widgets of
    // the row just left.
    applyRowEnabling(m_enabled);
    switch (tag) {
    case RowNone:
        m_txtFromValue->clear();
        m_txtToValue->clear();
        m_txtRunCustomScrpt->clear();
        store(QStringLiteral(""));
        break;
    case RowRange:
        m_txtRunCustomScrpt->clear();
        // This puts a range script into the slot before any limit is typed.
        // txtCGFloatValueDidEndEditingChange changes only a stored range script, so without this
        // step the numbers entered next would be dropped.
        store(MVJavaScript::share()->setValidateType(MVValidateTypeRange));
        break;
    case RowCustom: {
        m_txtFromValue->clear();
        m_txtToValue->clear();
        // A field without a custom script starts empty and keeps nothing
        // until it has one.
        const QString script = storedScript();
        // Only a script that is already of the custom kind is unwrapped; the text of a range
        // script must not appear as if the user had written it.
        const QString custom = MVJavaScript::share()->validateType(script) == MVValidateTypeCustom
                                   ? MVJavaScript::share()->customizedScriptStringValue(script)
                                   : QString();
        m_txtRunCustomScrpt->setPlainText(custom);
        if (!custom.isEmpty())
            store(MVJavaScript::share()->setCustomizedScriptStringValue(custom));
        break;
    }
    default:
        // An unknown tag leaves before the log entry, having stored nothing.
        return;
    }
    logInfo(kValidateLogText, {tag});
}

void MVValidateViewController::txtCGFloatValueDidEndEditingChange()
{
    view();
    // A text that is no number reads as 0, so From "5" with an empty To gives the range 0 to 5.
    const double from = m_txtFromValue->text().toDouble();
    const double to = m_txtToValue->text().toDouble();
    double minimum = from, maximum = to;
    // Limits typed the wrong way round are swapped: From 10 and To 2 are stored as minimum 2 and
    // maximum 10. The text boxes keep what was typed until the next refresh. Differences of up to
    // 0.000001 count as equal.
    if (from - to > 0.000001) {
        minimum = to;
        maximum = from;
    }
    // Only a range takes the numbers; any other script stays as it is.
    const QString script = storedScript();
    if (MVJavaScript::share()->validateType(script) != MVValidateTypeRange)
        return;
    // The stored script is parsed, changed and written out again, so the limits go into the
    // existing range script.
    const auto data = MVJavaScriptData::javaScriptDataWithJavaScriptStringFormatTypeCheckOnKeyStroke(
        script, MVFieldScriptTypeValidate, true);
    data->setValidateRangeMinValue(minimum);
    data->setValidateRangeMaxValue(maximum);
    store(data->javaScriptString());
}

bool MVValidateViewController::formatAllowsRange() const
{
    if (!m_pdfPageField)
        return false;
    // Reads the format slot, not the validate slot: whether a range makes sense depends on how the
    // field's value is formatted.
    const auto data = MVJavaScriptData::javaScriptDataWithJavaScriptStringFormatTypeCheckOnKeyStroke(
        m_pdfPageField->javaScript(MVFieldScriptSlotFormat), MVFieldScriptTypeFormat, true);
    const qint64 kind = data->formatType();
    return kind == MVFormFormateTypeNumber || kind == MVFormFormateTypePercent;
}

void MVValidateViewController::applyRowEnabling(bool enable)
{
    // This can be -1 when no row is checked; then neither the limits nor the custom script count
    // as active.
    const int tag = validateStyle();
    for (int t : {RowNone, RowRange, RowCustom})
        row(t)->setEnabled(enable);
    const bool range = enable && tag == RowRange;
    const bool custom = enable && tag == RowCustom;
    m_txtFromValue->setEnabled(range);
    m_txtToValue->setEnabled(range);
    setTextFieldEnableIsEnable(m_txtLabFrom, range);
    setTextFieldEnableIsEnable(m_txtLabTo, range);
    // The view is read-only in any case; these flags decide only whether its text can be selected,
    // for example to copy it.
    m_txtRunCustomScrpt->setTextInteractionFlags(custom ? Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard
                                                        : Qt::NoTextInteraction);
    m_txtRunCustomScrpt->setEnabled(enable);
    m_btnEdit->setEnabled(custom);
    // Has to follow the loop above, which enables all rows alike. Here the range row is switched
    // off again for a field with another format, or when there is no field.
    row(RowRange)->setEnabled(enable && formatAllowsRange());
}

void MVValidateViewController::setValidateViewActiveEnable(bool enable)
{
    view();
    // Remembered because refreshes and row clicks call applyRowEnabling() with this value; a
    // disabled page therefore stays disabled after new data is loaded.
    m_enabled = enable;
    applyRowEnabling(enable);
}

void MVValidateViewController::setValidateViewActiveHidden(bool flag)
{
    view();
    m_validateViewActiveHidden = flag;
    m_btnEdit->hide();
    // Only the visibility changes. The checked row and the stored script stay, so a custom script
    // is still there when the row is shown again.
    row(RowCustom)->setVisible(!flag);
    m_txtRunCustomScrpt->setVisible(!flag);
    m_runJsNotice->setVisible(!flag);
}

#include "moc_MVValidateViewController.cpp"
