/*
 * Shows one form field's name, tooltip, visibility and flags in a page of controls and writes the
 * user's edits back to m_pdfPageField. The controls exist only once viewFromNib() has run, so the
 * loading and enabling methods call view() before touching them. A click or a pop-up choice goes
 * to its handler, which calls endEditing(), sets the field, then calls change() and logs. Text
 * takes another path: focus or a first edit raises a flag for the box, and textDidEndEditing()
 * stores the text only while that flag is up, then lowers it.
 */
#include "MVGeneralViewController.h"

#include "FieldProperties/Window/MVFormPageHeights.h"
#include "controls/TextField.h"
#include "form/GXPDFField.h"
#include "form/GXPDFPageField.h"
#include "localization/MVLocalization.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace {

const QString kGeneralLogText = QStringLiteral("Modify Form General Property");

// A framed one-line box: the cocoa field draws none of its own.
cocoa::TextField *boxedTextField(QWidget *parent)
{
    auto *field = new cocoa::TextField(parent);
    field->setFrame(true);
    field->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    field->setAutoFillBackground(true);
    // The palette is changed on a copy and set back, since palette() hands out a read-only
    // reference.
    QPalette pal = field->palette();
    pal.setColor(QPalette::Base, Qt::white);
    field->setPalette(pal);
    field->setMinimumHeight(24);
    // The cocoa field draws no frame of its own.
    field->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid #a8a8a8; background: white; padding: 0 3px; }"
                                        "QLineEdit:disabled { border-color: #d0d0d0; }"));
    return field;
}

} // namespace

QWidget *MVGeneralViewController::viewFromNib(const QString &nibName)
{
    QWidget *page = emptyPage(nibName, mvformpages::kGeneralViewHeight);
    auto *outer = new QVBoxLayout(page);
    outer->setContentsMargins(20, 18, 20, 12);
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(12);
    m_txtLabFormName = new QLabel(getLocalizedString(QStringLiteral("Name:")), page);
    m_txtFormName = boxedTextField(page);
    m_txtLabFormTooltip = new QLabel(getLocalizedString(QStringLiteral("Tooltip:")), page);
    m_txtFormTooltip = boxedTextField(page);
    grid->addWidget(m_txtLabFormName, 0, 0, Qt::AlignRight);
    grid->addWidget(m_txtFormName, 0, 1);
    grid->addWidget(m_txtLabFormTooltip, 1, 0, Qt::AlignRight);
    grid->addWidget(m_txtFormTooltip, 1, 1);
    outer->addLayout(grid);

    m_boxFormCommonProperties = new QGroupBox(getLocalizedString(QStringLiteral("Common Properties")), page);
    auto *box = new QGridLayout(m_boxFormCommonProperties);
    box->setContentsMargins(14, 14, 14, 14);
    box->setHorizontalSpacing(12);
    box->setVerticalSpacing(10);
    m_txtLabFormFormField = new QLabel(getLocalizedString(QStringLiteral("Form Field:")), m_boxFormCommonProperties);
    m_popbtnFormShowStyle = new QComboBox(m_boxFormCommonProperties);
    // The item data, not the row, is what clickShowFormStylePopbtn() decodes. This entry carries 1
    // | 16 = 17, so choosing it turns on both showing and printing.
    m_popbtnFormShowStyle->addItem(getLocalizedString(QStringLiteral("Visible")), int(MVFormShowStyleVisiblePrinted));
    m_popbtnFormShowStyle->addItem(getLocalizedString(QStringLiteral("Hidden")), int(MVFormShowStyleHidden));
    m_btnFormReadOnly = new QCheckBox(getLocalizedString(QStringLiteral("Read Only")), m_boxFormCommonProperties);
    m_btnFormRequired = new QCheckBox(getLocalizedString(QStringLiteral("Required")), m_boxFormCommonProperties);
    box->addWidget(m_txtLabFormFormField, 0, 0, Qt::AlignRight);
    box->addWidget(m_popbtnFormShowStyle, 0, 1);
    // Column 2 takes the spare width, so the pop-up keeps its natural size while the check boxes
    // below may span both columns.
    box->setColumnStretch(2, 1);
    box->addWidget(m_btnFormReadOnly, 1, 1, 1, 2);
    box->addWidget(m_btnFormRequired, 2, 1, 1, 2);
    outer->addSpacing(6);
    outer->addWidget(m_boxFormCommonProperties);
    outer->addStretch();

    connect(m_txtFormName, &cocoa::TextField::textDidEndEditing, this, [this] { textDidEndEditing(m_txtFormName); });
    connect(m_txtFormTooltip, &cocoa::TextField::textDidEndEditing, this,
            [this] { textDidEndEditing(m_txtFormTooltip); });
    // Focus alone is not enough to raise the flag: after Return the box can keep the focus with
    // its flag down, and the next edit has to raise it again.
    connect(m_txtFormName, &cocoa::TextField::textDidBeginEditing, this, [this] { m_nameEditing = true; });
    connect(m_txtFormTooltip, &cocoa::TextField::textDidBeginEditing, this, [this] { m_tooltipEditing = true; });
    m_txtFormName->installEventFilter(this);
    m_txtFormTooltip->installEventFilter(this);
    // clicked and, below, activated are emitted for user actions, not for setChecked() or
    // setCurrentIndex(). Loading a field into these three controls therefore never writes back to
    // it.
    connect(m_btnFormReadOnly, &QCheckBox::clicked, this, [this] { clickReadOnlyBtn(); });
    connect(m_btnFormRequired, &QCheckBox::clicked, this, [this] { clickRequiredBtn(); });
    connect(m_popbtnFormShowStyle, &QComboBox::activated, this, [this] { clickShowFormStylePopbtn(); });
    return page;
}

void MVGeneralViewController::setGeneralViewActiveData()
{
    view();
    if (!m_pdfPageField)
        return;
    const QString name = m_pdfPageField->name();
    if (!name.isNull())
        m_txtFormName->setStringValue(name);
    // A missing tooltip is shown as an empty, non-null string, so the text of the field shown
    // before does not linger.
    m_txtFormTooltip->setStringValue(m_pdfPageField->toolTips().isNull() ? QString(QLatin1String(""))
                                                                          : m_pdfPageField->toolTips());
    // The indexes rely on the order in which viewFromNib() adds the entries: 0 is Visible, 1 is
    // Hidden. The printed flag has no part in what is shown.
    m_popbtnFormShowStyle->setCurrentIndex(m_pdfPageField->isVisible() ? 0 : 1);
    m_btnFormReadOnly->setChecked(m_pdfPageField->isReadOnly());
    m_btnFormRequired->setChecked(m_pdfPageField->isRequired());
}

// Switches the controls and their labels together, then narrows the result for field kinds that
// take no required flag.
void MVGeneralViewController::setGeneralViewActiveEnable(bool enable)
{
    view();
    for (QWidget *control : {static_cast<QWidget *>(m_txtFormName), static_cast<QWidget *>(m_txtFormTooltip),
                             static_cast<QWidget *>(m_popbtnFormShowStyle),
                             static_cast<QWidget *>(m_btnFormReadOnly), static_cast<QWidget *>(m_btnFormRequired)})
        setButtonEnableIsEnable(control, enable);
    for (QLabel *label : {m_txtLabFormName, m_txtLabFormTooltip, m_txtLabFormFormField})
        setTextFieldEnableIsEnable(label, enable);
    // Has to follow the loop, which would otherwise switch Required on again for buttons and list
    // boxes. Without a field the kind is taken as 0.
    const quint32 kind = m_pdfPageField ? m_pdfPageField->kind() : 0;
    if (kind == GXPDFPageFieldKindButton || kind == GXPDFPageFieldKindListBox)
        setRequriedBtnEnable(false);
    if (enable)
        endEditing();
}

void MVGeneralViewController::setRequriedBtnEnable(bool enable)
{
    view();
    m_btnFormRequired->setEnabled(enable);
}

void MVGeneralViewController::textDidEndEditing(cocoa::TextField *sender)
{
    // The field may be gone (or changed) by the time a box loses focus.
    auto field = m_pdfPageField;
    if (!field || !sender)
        return;
    // A reference, so that lowering it below changes the member flag that belongs to the sender.
    bool &editing = sender == m_txtFormName ? m_nameEditing : m_tooltipEditing;
    if (!editing)
        return;
    // Lowered before anything is stored: a second end of editing for the same box, as when it
    // loses focus after Return, stops at the check above.
    editing = false;
    const QString text = sender->stringValue();
    if (sender == m_txtFormName) {
        // An empty name is never stored; the field keeps the one it had. After a new name the page
        // is reloaded, so the box shows what the field now reports.
        if (!text.isEmpty() && text != field->name()) {
            field->setName(text);
            setGeneralViewActiveData();
        }
        logInfo(kGeneralLogText, {QStringLiteral("setName:"), text});
        change();
    } else if (sender == m_txtFormTooltip) {
        const QString current = field->toolTips();
        // An empty box on a field without a tooltip counts as no change. Emptying the box of a
        // field that has one does go on and stores the empty text.
        if (text == current || (text.isEmpty() && current.isEmpty()))
            return;
        field->setToolTips(text);
        m_txtFormTooltip->setStringValue(text);
        logInfo(kGeneralLogText, {QStringLiteral("setToolTips:"), text});
        change();
    }
}

bool MVGeneralViewController::eventFilter(QObject *watched, QEvent *event)
{
    // Only notes that the box gained focus; the event still goes to the base class, and the box
    // handles it as usual.
    if (event->type() == QEvent::FocusIn) {
        if (watched == m_txtFormName)
            m_nameEditing = true;
        else if (watched == m_txtFormTooltip)
            m_tooltipEditing = true;
    }
    return MVFormViewController::eventFilter(watched, event);
}

void MVGeneralViewController::clickReadOnlyBtn()
{
    endEditing();
    if (!m_pdfPageField)
        return;
    // The box has already toggled when clicked arrives, so this is the new state.
    const bool on = m_btnFormReadOnly->isChecked();
    m_pdfPageField->setIsReadOnly(on);
    change();
    logInfo(kGeneralLogText, {int(on)});
}

void MVGeneralViewController::clickRequiredBtn()
{
    endEditing();
    if (!m_pdfPageField)
        return;
    const bool on = m_btnFormRequired->isChecked();
    m_pdfPageField->setIsRequired(on);
    change();
    logInfo(kGeneralLogText, {int(on)});
}

void MVGeneralViewController::clickShowFormStylePopbtn()
{
    endEditing();
    if (!m_pdfPageField)
        return;
    const int code = m_popbtnFormShowStyle->currentData().toInt();
    // Splits the code back into two flags: 17 gives visible and printed, 0 gives neither.
    m_pdfPageField->setIsVisible((code & MVFormShowStyleVisible) != 0);
    m_pdfPageField->setIsPrinted((code & MVFormShowStylePrinted) != 0);
    change();
    logInfo(kGeneralLogText, {code});
}

#include "moc_MVGeneralViewController.cpp"
