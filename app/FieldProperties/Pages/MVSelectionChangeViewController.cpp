/*
 * Shows the script held in a field's keystroke slot and lets the user replace it. A refresh copies
 * the slot into a read-only text view; the edit window changes that text, and store() writes the
 * result back. Clicks, refreshes and enabling share m_enabled and the checked radio button, which
 * together decide whether Edit can be pressed. The widget pointers are null until viewFromNib has
 * run, so the methods that handle clicks, refreshes and enabling call view() before they touch a
 * widget.
 */
#include "MVSelectionChangeViewController.h"

#include "FieldProperties/Dialogs/MVJavaScriptWindowController.h"
#include "FieldProperties/MVJavaScript.h"
#include "FieldProperties/Window/MVFormPageHeights.h"
#include "form/GXPDFPageField.h"

#include "localization/MVLocalization.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
const QString kSelectionChangeLogText = QStringLiteral("Modify Form Selection Change Property");
}

MVSelectionChangeViewController::MVSelectionChangeViewController() = default;

MVSelectionChangeViewController::~MVSelectionChangeViewController() = default;

QWidget *MVSelectionChangeViewController::viewFromNib(const QString &nibName)
{
    QWidget *page = emptyPage(nibName, mvformpages::kSelectionChangeViewHeight);
    auto *outer = new QVBoxLayout(page);
    outer->setContentsMargins(20, 16, 20, 12);
    m_txtLabSelectionChanges = new QLabel(getLocalizedString(QStringLiteral("When Selection Changes:")), page);
    outer->addWidget(m_txtLabSelectionChanges);
    m_mtrDoORRunScript = new QButtonGroup(page);
    auto *nothing = new QRadioButton(getLocalizedString(QStringLiteral("Do nothing")), page);
    auto *run = new QRadioButton(getLocalizedString(QStringLiteral("Execute this script:")), page);
    m_mtrDoORRunScript->addButton(nothing, CellDoNothing);
    m_mtrDoORRunScript->addButton(run, CellRunScript);
    outer->addWidget(nothing);
    outer->addWidget(run);
    auto *scriptRow = new QHBoxLayout;
    scriptRow->setContentsMargins(24, 0, 0, 0);
    m_txtExecuteScript = new QPlainTextEdit(page);
    // Typing here would reach no handler: a new text gets into the field only through the edit
    // window and store().
    m_txtExecuteScript->setReadOnly(true);
    m_txtExecuteScript->setObjectName(QStringLiteral("textViewScrollView"));
    m_btnEdit = new QPushButton(getLocalizedString(QStringLiteral("Edit...")), page);
    scriptRow->addWidget(m_txtExecuteScript, 1);
    scriptRow->addWidget(m_btnEdit, 0, Qt::AlignTop);
    outer->addLayout(scriptRow, 1);
    m_runJsNotice = new QLabel(
        getLocalizedString(QStringLiteral("The script runs when the list box's selection changes.")), page);
    m_runJsNotice->setWordWrap(true);
    outer->addWidget(m_runJsNotice);
    run->setChecked(true);

    // idClicked follows clicks, not setChecked, so a check made by a refresh does not come back as
    // a user's choice.
    connect(m_mtrDoORRunScript, &QButtonGroup::idClicked, this, [this](int tag) { clickDoORRunScriptMtr(tag); });
    connect(m_btnEdit, &QPushButton::clicked, this, [this] { clickEditBtn(); });
    m_javaScriptWindow = std::make_unique<MVJavaScriptWindowController>();
    return page;
}

QRadioButton *MVSelectionChangeViewController::cell(int tag) const
{
    // Null for a tag that is not in the group; callers passing a tag from outside must test for
    // it, as clickDoORRunScriptMtr does.
    return qobject_cast<QRadioButton *>(m_mtrDoORRunScript->button(tag));
}

int MVSelectionChangeViewController::chosenCell() const { return m_mtrDoORRunScript->checkedId(); }

QString MVSelectionChangeViewController::keystrokeScript() const
{
    return m_pdfPageField ? m_pdfPageField->javaScript(MVFieldScriptSlotKeystroke) : QString();
}

void MVSelectionChangeViewController::store(const QString &script)
{
    // An empty script stores nothing.
    if (!m_pdfPageField || script.isEmpty() || script == keystrokeScript())
        return;
    // Reached only with a field and a text that differs from the stored one, so showing the stored
    // script again neither rewrites the field nor adds a log entry.
    m_pdfPageField->setJavaScriptKind(script, MVFieldScriptSlotKeystroke);
    logInfo(kSelectionChangeLogText, {script});
}

void MVSelectionChangeViewController::setSelectionChangeViewActiveData()
{
    view();
    // clickEditBtn raises this flag. The first refresh after that is skipped and lowers it, so the
    // text just edited is not replaced; the refresh after that loads normally.
    if (m_isShowModeWindow) {
        m_isShowModeWindow = false;
        return;
    }
    // The cell must be checked before the enabling call below, which reads the chosen cell to
    // decide about Edit. A field without a script also lands here, with an empty text.
    cell(CellRunScript)->setChecked(true);
    m_txtExecuteScript->setPlainText(keystrokeScript());
    setSelectionChangeViewActiveEnable(m_enabled);
}

void MVSelectionChangeViewController::setSelectionChangeViewActiveEnable(bool enable)
{
    view();
    m_enabled = enable;
    setTextFieldEnableIsEnable(m_txtLabSelectionChanges, enable);
    cell(CellDoNothing)->setEnabled(enable);
    cell(CellRunScript)->setEnabled(enable);
    m_btnEdit->setEnabled(enable && chosenCell() == CellRunScript);
}

void MVSelectionChangeViewController::clickDoORRunScriptMtr(int tag)
{
    view();
    if (QRadioButton *c = cell(tag))
        c->setChecked(true);
    m_btnEdit->setEnabled(m_enabled && tag == CellRunScript);
    if (tag == CellDoNothing) {
        m_txtExecuteScript->clear();
        return;
    }
    // The text is taken from the field again because the other cell's branch has cleared the view.
    m_txtExecuteScript->setPlainText(keystrokeScript());
    store(m_txtExecuteScript->toPlainText());
}

void MVSelectionChangeViewController::clickEditBtn()
{
    view();
    // Raised before the window opens, so a refresh that arrives while it is still open is skipped
    // too.
    m_isShowModeWindow = true;
    // Only a result of 1 takes the new text; any other leaves view and field as they were.
    if (m_javaScriptWindow->showJavaScriptWindow(m_txtExecuteScript->toPlainText()) != 1)
        return;
    m_txtExecuteScript->setPlainText(m_javaScriptWindow->customJavaScriptValue());
    store(m_txtExecuteScript->toPlainText());
}

#include "moc_MVSelectionChangeViewController.cpp"
