/*
 * Runs a modal dialog in which the user picks show or hide and checks the form fields it applies
 * to. The show method loads the widgets from an existing action, or from defaults, and blocks in
 * runModal(). m_fieldListArr holds the check states: reloadTable() copies them to the table, while
 * rowEdited() and clickSelectedAllBtn() write user changes back. After OK, selectedShowOrHide()
 * and selectedActionFormitems() give the chosen values; nothing here writes them to the action or
 * the document.
 */
#include "MVFieldShowWindowController.h"

#include "action/GXPDFAction.h"
#include "document/GXPDFDocument.h"
#include "form/GXPDFAcroForm.h"
#include "form/GXPDFField.h"

#include "localization/MVLocalization.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

MVFieldShowWindowController::MVFieldShowWindowController() = default;

MVFieldShowWindowController::~MVFieldShowWindowController() = default;

// Keeps raw pointers to widgets that their parents own. The other methods use these pointers
// without a null check, so the window has to be built before they are called.
QWidget *MVFieldShowWindowController::windowFromNib(const QString &nibName)
{
    auto *w = new QWidget(nullptr, Qt::Dialog);
    w->setObjectName(nibName);
    w->setWindowTitle(getLocalizedString(QStringLiteral("Show/Hide a field")));
    auto *layout = new QVBoxLayout(w);
    layout->setContentsMargins(20, 16, 20, 14);

    m_boxSelectField = new QGroupBox(getLocalizedString(QStringLiteral("Select Field")), w);
    auto *boxLayout = new QVBoxLayout(m_boxSelectField);
    m_tblFieldList = new QTableWidget(0, 1, m_boxSelectField);
    m_tblFieldList->horizontalHeader()->hide();
    m_tblFieldList->verticalHeader()->hide();
    m_tblFieldList->horizontalHeader()->setStretchLastSection(true);
    m_tblFieldList->setSelectionMode(QAbstractItemView::NoSelection);
    m_tblFieldList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tblFieldList->setShowGrid(false);
    m_tblFieldList->setMinimumSize(320, 220);
    boxLayout->addWidget(m_tblFieldList);
    m_btnSelectedAll = new QCheckBox(getLocalizedString(QStringLiteral("Select All")), m_boxSelectField);
    boxLayout->addWidget(m_btnSelectedAll);
    layout->addWidget(m_boxSelectField);

    auto *radios = new QHBoxLayout;
    m_mtrShowOrHide = new QButtonGroup(w);
    auto *hide = new QRadioButton(getLocalizedString(QStringLiteral("Hide")), w);
    auto *show = new QRadioButton(getLocalizedString(QStringLiteral("Show")), w);
    // The tags become the group's button ids, which radioCell() looks up and selectedShowOrHide()
    // returns. A button group is exclusive by default, so picking one radio clears the other.
    m_mtrShowOrHide->addButton(hide, TagHide);
    m_mtrShowOrHide->addButton(show, TagShow);
    radios->addWidget(hide);
    radios->addWidget(show);
    radios->addStretch();
    layout->addLayout(radios);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_btnCancel = new QPushButton(getLocalizedString(QStringLiteral("Cancel")), w);
    m_btnOK = new QPushButton(getLocalizedString(QStringLiteral("OK")), w);
    m_btnOK->setDefault(true);
    buttons->addWidget(m_btnCancel);
    buttons->addWidget(m_btnOK);
    layout->addLayout(buttons);

    // setChecked() does not emit clicked, so rowEdited() can update this box without the handler
    // overwriting the rows.
    connect(m_btnSelectedAll, &QCheckBox::clicked, this, [this] { clickSelectedAllBtn(); });
    connect(m_tblFieldList, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (!m_reloading && item)
            rowEdited(item->row());
    });
    connect(m_btnOK, &QPushButton::clicked, this, [this] { clickOKBtn(); });
    connect(m_btnCancel, &QPushButton::clicked, this, [this] { clickCancelBtn(); });
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), w);
    connect(escape, &QShortcut::activated, this, [this] { clickCancelBtn(); });
    return w;
}

// Gives null for a tag other than TagShow and TagHide, as the group has no such button.
QRadioButton *MVFieldShowWindowController::radioCell(int tag) const
{
    return qobject_cast<QRadioButton *>(m_mtrShowOrHide->button(tag));
}

// Resets what the last run left, then fills it from the action. An action that is null or not a
// hide action gives the defaults: Hide selected and all rows checked. For a hide action naming A
// and C on a form with A, B and C, rows A and C start checked and B does not.
int MVFieldShowWindowController::showFieldShowWindowWithDocumentWithActionItem(
    GXPDFDocument *document, const std::shared_ptr<GXPDFAction> &action)
{
    window();
    centerWindow();
    m_buttonType = 0;
    m_fieldListArr.clear();
    m_btnSelectedAll->setChecked(false);
    m_pdfDocument = document;
    const bool hideAction = action && action->isHideAction();
    // The || binds tighter than the ?:, so Hide is taken without a hide action or when the action
    // hides. Show needs a hide action whose isHide() is false.
    radioCell(!hideAction || action->isHide() ? TagHide : TagShow)->setChecked(true);
    const QStringList named = hideAction ? action->fields().value_or(QStringList()) : QStringList();
    qsizetype formFields = 0;
    if (const auto form = document ? document->docAcroForm() : nullptr) {
        const auto fields = form->fields().value_or(GXPDFAcroForm::FieldList());
        formFields = fields.size();
        for (const auto &field : fields) {
            const QString name = field ? field->name() : QString();
            if (name.isEmpty())
                continue;
            // Becomes the tooltip; a null string is replaced by an empty one, so the row's tooltip
            // is never null.
            const QString description = field->description();
            m_fieldListArr << Row{name, description.isNull() ? QStringLiteral("") : description,
                                  !hideAction || named.contains(name)};
        }
    }
    m_btnSelectedAll->setChecked(!hideAction || named.size() == formFields);
    reloadTable();
    m_tblFieldList->clearSelection();
    return runModal();
}

void MVFieldShowWindowController::reloadTable()
{
    // Stays up for the whole fill, since setItem() raises itemChanged and rowEdited() would take
    // each new item for a click.
    m_reloading = true;
    m_tblFieldList->setRowCount(int(m_fieldListArr.size()));
    for (int row = 0; row < m_fieldListArr.size(); ++row) {
        const Row &r = m_fieldListArr[row];
        auto *item = new QTableWidgetItem(r.name);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(r.checked ? Qt::Checked : Qt::Unchecked);
        item->setToolTip(r.tooltip);
        m_tblFieldList->setItem(row, 0, item);
    }
    m_reloading = false;
}

// Stores the new state and works Select All out again from the rows, so it goes on as well as off:
// with two of three rows checked, checking the third turns it on, and unchecking one turns it off
// again.
void MVFieldShowWindowController::rowEdited(int row)
{
    if (row < 0 || row >= m_fieldListArr.size())
        return;
    m_fieldListArr[row].checked = m_tblFieldList->item(row, 0)->checkState() == Qt::Checked;
    bool all = true;
    for (const Row &r : std::as_const(m_fieldListArr))
        all = all && r.checked;
    m_btnSelectedAll->setChecked(all);
}

void MVFieldShowWindowController::clickSelectedAllBtn()
{
    // Already the new state, as the box flips before clicked is emitted.
    const bool on = m_btnSelectedAll->isChecked();
    for (Row &r : m_fieldListArr)
        r.checked = on;
    reloadTable();
}

// A group with nothing checked would give -1, but the show method checks one radio before the
// dialog runs.
int MVFieldShowWindowController::selectedShowOrHide() const { return m_mtrShowOrHide->checkedId(); }

// Returns names in the form's field order and does not look at how the dialog ended, so the caller
// has to test the result code before using them.
QStringList MVFieldShowWindowController::selectedActionFormitems() const
{
    QStringList names;
    for (const Row &r : m_fieldListArr)
        if (r.checked)
            names << r.name;
    return names;
}

void MVFieldShowWindowController::clickOKBtn() { endWithButton(1); }

void MVFieldShowWindowController::clickCancelBtn() { endWithButton(0); }

#include "moc_MVFieldShowWindowController.cpp"
