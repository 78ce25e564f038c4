/*
 * Runs a dialog that lists the named form fields of a document with check boxes and hands back the
 * names left checked. The show methods build the window, let fill() turn the fields into rows,
 * then either block in runModal() or open a sheet. The rows in m_fieldItemList are the state that
 * counts: reloadTable() copies them to the table, while rowEdited() and clickSelectAllBtn() write
 * clicks back. OK, Cancel and closing meet in finish(), which ends whichever form is running. Read
 * selectedFormItemsArray() after the dialog has ended with 1.
 */
#include "MVFieldSelectionWindowController.h"

#include "action/GXPDFAction.h"
#include "document/GXPDFDocument.h"
#include "form/GXPDFAcroForm.h"
#include "form/GXPDFField.h"

#include "localization/MVLocalization.h"
#include "windows/Application.h"

#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

MVFieldSelectionWindowController::MVFieldSelectionWindowController() = default;

MVFieldSelectionWindowController::~MVFieldSelectionWindowController() = default;

// Keeps raw pointers to the widgets; the window owns them through Qt parenting. m_windowType picks
// the texts: only the reset type changes the title, while the group box has a text for each type,
// calculation being the fallback.
QWidget *MVFieldSelectionWindowController::windowFromNib(const QString &nibName)
{
    // A dialog, so that the submit-form dialog can show it as a sheet.
    auto *w = new QDialog(nullptr, Qt::Dialog);
    w->setObjectName(nibName);
    const bool reset = m_windowType == WindowTypeReset;
    w->setWindowTitle(getLocalizedString(reset ? QStringLiteral("Reset a Form") : QStringLiteral("Field Selection")));
    const QString boxTitle = m_windowType == WindowTypeReset    ? QStringLiteral("Select Fields to Reset")
                             : m_windowType == WindowTypeSubmit ? QStringLiteral("Select Field to Submit")
                                                                : QStringLiteral("Select Fields for Calculation");
    auto *layout = new QVBoxLayout(w);
    layout->setContentsMargins(20, 16, 20, 14);
    m_boxFieldList = new QGroupBox(getLocalizedString(boxTitle), w);
    auto *boxLayout = new QVBoxLayout(m_boxFieldList);
    m_tbvFieldList = new QTableWidget(0, 1, m_boxFieldList);
    m_tbvFieldList->horizontalHeader()->hide();
    m_tbvFieldList->verticalHeader()->hide();
    m_tbvFieldList->horizontalHeader()->setStretchLastSection(true);
    m_tbvFieldList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tbvFieldList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tbvFieldList->setShowGrid(false);
    m_tbvFieldList->setMinimumSize(320, 240);
    boxLayout->addWidget(m_tbvFieldList);
    layout->addWidget(m_boxFieldList);

    auto *buttons = new QHBoxLayout;
    m_btnSelectAll = new QCheckBox(getLocalizedString(QStringLiteral("Select All")), w);
    buttons->addWidget(m_btnSelectAll);
    buttons->addStretch();
    m_btnCancel = new QPushButton(getLocalizedString(QStringLiteral("Cancel")), w);
    m_btnOK = new QPushButton(getLocalizedString(QStringLiteral("OK")), w);
    m_btnOK->setDefault(true);
    buttons->addWidget(m_btnCancel);
    buttons->addWidget(m_btnOK);
    layout->addLayout(buttons);

    // clicked is not emitted by setChecked(), so the code can set this box without rewriting the
    // rows.
    connect(m_btnSelectAll, &QCheckBox::clicked, this, [this] { clickSelectAllBtn(); });
    // Filling the table raises itemChanged too; m_reloading keeps that from being taken for a user
    // edit.
    connect(m_tbvFieldList, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (!m_reloading && item)
            rowEdited(item->row());
    });
    connect(m_btnOK, &QPushButton::clicked, this, [this] { clickOKBtn(); });
    connect(m_btnCancel, &QPushButton::clicked, this, [this] { clickCancelBtn(); });
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), w);
    connect(escape, &QShortcut::activated, this, [this] { clickCancelBtn(); });
    // The dialog's own reject (its close button as a sheet) cancels; a sheet
    // has already heard of it through its end.
    connect(w, &QDialog::rejected, this, [this] {
        if (!m_sheet)
            finish(0);
    });
    return w;
}

// Rebuilds the rows for a new run and clears the last result code. The checked callback is used
// before fill() returns, so the callers' lambdas may capture by reference. Null fields and fields
// without a name get no row, and a null document or one without a form leaves the list empty.
void MVFieldSelectionWindowController::fill(GXPDFDocument *document,
                                            const std::function<bool(const QString &)> &checked, bool selectAll)
{
    window();
    m_buttonType = 0;
    m_fieldItemList.clear();
    m_btnSelectAll->setChecked(false);
    if (const auto form = document ? document->docAcroForm() : nullptr) {
        for (const auto &field : form->fields().value_or(GXPDFAcroForm::FieldList())) {
            const QString name = field ? field->name() : QString();
            if (!name.isEmpty())
                m_fieldItemList << Row{name, name, checked(name)};
        }
    }
    // Select All comes from the argument and is not worked out from the rows: when a caller passes
    // false it starts off even if all names were preselected. An empty list leaves it off.
    m_btnSelectAll->setChecked(selectAll && !m_fieldItemList.isEmpty());
    reloadTable();
    m_tbvFieldList->clearSelection();
}

// A reset action checks the rows whose names it lists: with fields A, B and C and an action naming
// B, just B starts checked. A null action or one of another type checks them all and turns Select
// All on.
int MVFieldSelectionWindowController::showSelectFieldWindowWithDocumentWithActionItem(
    GXPDFDocument *document, const std::shared_ptr<GXPDFAction> &action)
{
    m_sheet = false;
    window();
    centerWindow();
    if (action && action->isResetFormAction()) {
        const QStringList named = action->resetFields().value_or(QStringList());
        fill(document, [&](const QString &name) { return named.contains(name); }, false);
    } else {
        fill(document, [](const QString &) { return true; }, true);
    }
    // Clears the focus a control may have kept, for example from an earlier run.
    if (QWidget *focused = window()->focusWidget())
        focused->clearFocus();
    return runModal();
}

// Takes the preselection from a list of names. Names that match no field are ignored, and the
// comparison is case sensitive.
int MVFieldSelectionWindowController::showSelectFieldWindowWithDocumentWithSelectedArr(GXPDFDocument *document,
                                                                                       const QStringList &selected)
{
    m_sheet = false;
    window();
    centerWindow();
    fill(document, [&](const QString &name) { return selected.contains(name); }, false);
    if (QWidget *focused = window()->focusWidget())
        focused->clearFocus();
    return runModal();
}

// Reports the outcome through done instead of a return value. The callback given to beginSheet()
// keeps a bare this, so the controller must outlive the sheet.
void MVFieldSelectionWindowController::showSelectFieldSheetWindowWithWindow(QWidget *parent, GXPDFDocument *document,
                                                                           const QStringList &selected,
                                                                           std::function<void(int)> done)
{
    window();
    fill(document, [&](const QString &name) { return selected.contains(name); }, false);
    // Set before the sheet begins, because finish() and the rejected handler look at this flag to
    // choose how to end.
    m_sheet = true;
    auto *dialog = qobject_cast<QDialog *>(window());
    cocoa::Application::beginSheet(dialog, parent, [this, done = std::move(done)](int code) {
        // Cleared first, so the controller is back in its modal state when done runs. An empty
        // done is allowed.
        m_sheet = false;
        if (done)
            done(code == 1 ? 1 : 0);
    });
}

// Puts each row at the table index it has in the list; rowEdited() relies on that match. The table
// takes ownership of the items and deletes those it replaces.
void MVFieldSelectionWindowController::reloadTable()
{
    m_reloading = true;
    m_tbvFieldList->setRowCount(int(m_fieldItemList.size()));
    for (int row = 0; row < m_fieldItemList.size(); ++row) {
        const Row &r = m_fieldItemList[row];
        auto *item = new QTableWidgetItem(r.name);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(r.checked ? Qt::Checked : Qt::Unchecked);
        item->setToolTip(r.tooltip);
        m_tbvFieldList->setItem(row, 0, item);
    }
    m_reloading = false;
}

void MVFieldSelectionWindowController::rowEdited(int row)
{
    if (row < 0 || row >= m_fieldItemList.size())
        return;
    const bool on = m_tbvFieldList->item(row, 0)->checkState() == Qt::Checked;
    // Turning Select All off below does not emit clicked, so the other rows keep their state: with
    // three checked rows, unchecking the second leaves the first and third on.
    m_fieldItemList[row].checked = on;
    // Unchecking a row turns Select All off; checking never turns it on.
    if (!on)
        m_btnSelectAll->setChecked(false);
}

void MVFieldSelectionWindowController::clickSelectAllBtn()
{
    // The box has already flipped when clicked arrives, so its present state is the one to give to
    // the rows.
    const bool on = m_btnSelectAll->isChecked();
    for (Row &r : m_fieldItemList)
        r.checked = on;
    reloadTable();
}

// Reads the rows in the order of the form's field list, whichever button ended the dialog, so
// check the result code first. Two fields sharing a name give that name twice.
QStringList MVFieldSelectionWindowController::selectedFormItemsArray() const
{
    QStringList names;
    for (const Row &r : m_fieldItemList)
        if (r.checked)
            names << r.name;
    return names;
}

// The sheet branch sets m_buttonType by hand because it does not pass through endWithButton(); the
// callback handed to beginSheet() receives the code.
void MVFieldSelectionWindowController::finish(int code)
{
    if (m_sheet) {
        m_buttonType = code;
        cocoa::Application::endSheet(qobject_cast<QDialog *>(window()), code);
        return;
    }
    endWithButton(code);
}

void MVFieldSelectionWindowController::clickOKBtn() { finish(1); }

void MVFieldSelectionWindowController::clickCancelBtn() { finish(0); }

bool MVFieldSelectionWindowController::windowShouldClose(QWidget *)
{
    // Closing counts as Cancel. finish() ends the run, and false leaves the closing to it.
    finish(0);
    return false;
}

#include "moc_MVFieldSelectionWindowController.cpp"
