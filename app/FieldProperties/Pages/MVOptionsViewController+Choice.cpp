// The list box and combo box sub-pages of the Options page: the items of a
// choice field, their order and sorting, the default selection and the
// field's choice flags. The two sub-pages are twins: `combo` picks one.

#include "MVOptionsViewController.h"

#include "FieldProperties/Formats/MVFormFormateMgr.h"
#include "FieldProperties/GXPDFChoiceItem+_COMPARE.h"
#include "FieldProperties/MVJavaScript.h"
#include "Shell/MVMessageBox.h"
#include "form/GXPDFChoiceItem.h"
#include "form/GXPDFPageField.h"
#include "localization/MVLocalization.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Gives the localized name that clickChoiceAddBtn puts into its refusal message. Kinds without a
// case of their own are named Custom.
QString formatKindName(qint64 kind)
{
    switch (kind) {
    case MVFormFormateTypeNumber:
        return getLocalizedString(QStringLiteral("Number"));
    case MVFormFormateTypePercent:
        return getLocalizedString(QStringLiteral("Percentage"));
    case MVFormFormateTypeDate:
        return getLocalizedString(QStringLiteral("Date"));
    case MVFormFormateTypeTime:
        return getLocalizedString(QStringLiteral("Time"));
    case MVFormFormateTypeSpecial:
        return getLocalizedString(QStringLiteral("Special"));
    default:
        return getLocalizedString(QStringLiteral("Custom"));
    }
}

// Compares the visible text, projectID, exactly and with case, so "Red" and "red" are two items.
// Null entries are skipped, the first match wins and -1 means not found. Adding relies on this to
// keep item texts unique.
qint64 findItem(const QList<std::shared_ptr<GXPDFChoiceItem>> &items, const QString &text)
{
    for (qint64 i = 0; i < items.size(); ++i)
        if (items[i] && items[i]->projectID() == text)
            return i;
    return -1;
}

} // namespace

// Fills the ChoiceControls of one twin; the handlers later fetch the same set through
// choiceControls(combo). The connections carry the flag by value, so one set of methods serves
// both pages. The line edits and check boxes use signals that fire on user input alone, so loading
// a field does not run their handlers.
QWidget *MVOptionsViewController::makeChoiceSubPage(bool combo)
{
    ChoiceControls &c = combo ? m_combo : m_list;
    auto *page = new QWidget;
    page->setObjectName(combo ? QStringLiteral("comboBoxOptions") : QStringLiteral("listBoxOptions"));
    auto *outer = new QVBoxLayout(page);
    outer->setContentsMargins(20, 12, 20, 8);
    outer->setSpacing(6);
    auto *top = new QGridLayout;
    c.itemLabel = new QLabel(getLocalizedString(QStringLiteral("Item:")), page);
    c.item = new QLineEdit(page);
    c.add = new QPushButton(getLocalizedString(QStringLiteral("Add")), page);
    c.exportLabel = new QLabel(getLocalizedString(QStringLiteral("Export Value:")), page);
    c.exportValue = new QLineEdit(page);
    top->addWidget(c.itemLabel, 0, 0, Qt::AlignRight);
    top->addWidget(c.item, 0, 1);
    top->addWidget(c.add, 0, 2);
    top->addWidget(c.exportLabel, 1, 0, Qt::AlignRight);
    top->addWidget(c.exportValue, 1, 1);
    outer->addLayout(top);
    c.tableLabel = new QLabel(getLocalizedString(QStringLiteral("Item List:")), page);
    outer->addWidget(c.tableLabel);
    auto *middle = new QHBoxLayout;
    c.table = new QTableWidget(0, 1, page);
    c.table->setHorizontalHeaderLabels({getLocalizedString(QStringLiteral("Item"))});
    c.table->horizontalHeader()->hide();
    c.table->horizontalHeader()->setStretchLastSection(true);
    c.table->verticalHeader()->hide();
    // The default choice follows the selection and selectedRow returns one row, so the table
    // allows a single selected row even when the field itself permits multiple selection.
    c.table->setSelectionMode(QAbstractItemView::SingleSelection);
    c.table->setSelectionBehavior(QAbstractItemView::SelectRows);
    c.table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    c.table->setMinimumHeight(120);
    middle->addWidget(c.table, 1);
    auto *buttons = new QVBoxLayout;
    c.remove = new QPushButton(getLocalizedString(QStringLiteral("Delete")), page);
    c.up = new QPushButton(getLocalizedString(QStringLiteral("Up")), page);
    c.down = new QPushButton(getLocalizedString(QStringLiteral("Down")), page);
    buttons->addWidget(c.remove);
    buttons->addWidget(c.up);
    buttons->addWidget(c.down);
    buttons->addStretch();
    middle->addLayout(buttons);
    outer->addLayout(middle);
    c.sort = new QCheckBox(getLocalizedString(QStringLiteral("Sort items")), page);
    // One check box with two meanings: custom text for combo boxes, multiple selection for list
    // boxes. The loader and clickChoiceFlagBtn tell them apart by the combo flag.
    c.flag = new QCheckBox(getLocalizedString(combo ? QStringLiteral("Allow user to enter custom text")
                                                    : QStringLiteral("Multiple selection")),
                           page);
    c.commit = new QCheckBox(getLocalizedString(QStringLiteral("Commit selected value immediately")), page);
    outer->addWidget(c.sort);
    outer->addWidget(c.flag);
    outer->addWidget(c.commit);
    c.note = new QLabel(getLocalizedString(QStringLiteral("Select an item in the list to make it the default choice.")),
                        page);
    c.note->setWordWrap(true);
    outer->addWidget(c.note);
    outer->addStretch();
    // The table functions identify a table by comparing it with these members, so the pointer is
    // kept here as well as in ChoiceControls.
    if (combo)
        m_tbvCombBoxItemList = c.table;
    else
        m_tbvItemList = c.table;

    connect(c.item, &QLineEdit::textEdited, this, [this, combo] {
        combo ? combBoxItemValueDidChanged(choiceControls(true).item) : itemValueDidChanged(choiceControls(false).item);
    });
    connect(c.exportValue, &QLineEdit::textEdited, this, [this, combo] {
        combo ? combBoxItemValueDidChanged(choiceControls(true).exportValue)
              : itemValueDidChanged(choiceControls(false).exportValue);
    });
    // Return adds the item just as the button does, but not while the button is off for an empty
    // or duplicate text.
    connect(c.item, &QLineEdit::returnPressed, this, [this, combo] {
        if (choiceControls(combo).add->isEnabled())
            clickChoiceAddBtn(combo);
    });
    connect(c.add, &QPushButton::clicked, this, [this, combo] { clickChoiceAddBtn(combo); });
    connect(c.remove, &QPushButton::clicked, this, [this, combo] { clickChoiceDeleteBtn(combo); });
    connect(c.up, &QPushButton::clicked, this, [this, combo] { clickChoiceMoveBtn(combo, -1); });
    connect(c.down, &QPushButton::clicked, this, [this, combo] { clickChoiceMoveBtn(combo, 1); });
    connect(c.sort, &QCheckBox::clicked, this, [this, combo] { clickChoiceSortItemsBtn(combo); });
    // clickChoiceFlagBtn tells the two boxes apart by comparing the sender with c.commit, so the
    // lambdas keep the box pointers.
    QCheckBox *flag = c.flag, *commit = c.commit;
    connect(flag, &QCheckBox::clicked, this, [this, combo, flag] { clickChoiceFlagBtn(combo, flag); });
    connect(commit, &QCheckBox::clicked, this, [this, combo, commit] { clickChoiceFlagBtn(combo, commit); });
    QTableWidget *table = c.table;
    // Selecting rows in code emits this signal too. m_selectingRow is set around such work, so
    // that a refresh is not taken for a new default chosen by the user.
    connect(table, &QTableWidget::itemSelectionChanged, this, [this, table] {
        if (!m_selectingRow)
            tableViewSelectionDidChange(table);
    });
    return page;
}

// Gives -1 when nothing is selected, which callers must rule out before they use the result as an
// index.
int MVOptionsViewController::selectedRow(QTableWidget *table) const
{
    const auto rows = table->selectionModel() ? table->selectionModel()->selectedRows() : QModelIndexList();
    return rows.isEmpty() ? -1 : rows.first().row();
}

// The separately named list box and combo box calls, down to
// setComboBoxSelectedItemAndExportValue, add no logic of their own: they pass false for the list
// box and true for the combo box to one shared method. Up and Down add a step of -1 or 1.
void MVOptionsViewController::setListBoxFormActiveData() { setChoiceFormActiveData(false); }
void MVOptionsViewController::setComBoxFormActiveData() { setChoiceFormActiveData(true); }
void MVOptionsViewController::setListBoxActiveLock(bool enable) { setChoiceActiveLock(false, enable); }
void MVOptionsViewController::setComBoxActiveLock(bool enable) { setChoiceActiveLock(true, enable); }
void MVOptionsViewController::setListBoxFormActiveEnable() { setChoiceFormActiveEnable(false); }
void MVOptionsViewController::setCombBoxFormActiveEnable() { setChoiceFormActiveEnable(true); }
void MVOptionsViewController::itemValueDidChanged(QLineEdit *sender) { choiceItemValueDidChanged(false, sender); }
void MVOptionsViewController::combBoxItemValueDidChanged(QLineEdit *sender) { choiceItemValueDidChanged(true, sender); }
void MVOptionsViewController::clickListBoxAddBtn() { clickChoiceAddBtn(false); }
void MVOptionsViewController::clickCombBoxAddBtn() { clickChoiceAddBtn(true); }
void MVOptionsViewController::clickListBoxDeleteBtn() { clickChoiceDeleteBtn(false); }
void MVOptionsViewController::clickCombBoxDeleteBtn() { clickChoiceDeleteBtn(true); }
void MVOptionsViewController::clickListBoxUpBtn() { clickChoiceMoveBtn(false, -1); }
void MVOptionsViewController::clickListBoxDownBtn() { clickChoiceMoveBtn(false, 1); }
void MVOptionsViewController::clickCombBoxUpBtn() { clickChoiceMoveBtn(true, -1); }
void MVOptionsViewController::clickCombBoxDownBtn() { clickChoiceMoveBtn(true, 1); }
void MVOptionsViewController::clickListBoxSortItemsBtn() { clickChoiceSortItemsBtn(false); }
void MVOptionsViewController::clickCombBoxSortItemsBtn() { clickChoiceSortItemsBtn(true); }
void MVOptionsViewController::clickListBoxMulSelectedBtn() { clickChoiceFlagBtn(false, m_list.flag); }
void MVOptionsViewController::clickListBoxCommitSelectBtn() { clickChoiceFlagBtn(false, m_list.commit); }
void MVOptionsViewController::clickCombBoxCustomValueBtn() { clickChoiceFlagBtn(true, m_combo.flag); }
void MVOptionsViewController::clickCombBoxCommitSelectBtn() { clickChoiceFlagBtn(true, m_combo.commit); }
void MVOptionsViewController::commitListBoxFormItems(qint64 index) { commitChoiceFormItems(false, index); }
void MVOptionsViewController::commitCombBoxFormItems(qint64 index) { commitChoiceFormItems(true, index); }
void MVOptionsViewController::setListBoxSelectedItemAndExportValue() { setChoiceSelectedItemAndExportValue(false); }
void MVOptionsViewController::setComboBoxSelectedItemAndExportValue() { setChoiceSelectedItemAndExportValue(true); }

// Loads the items first, since the table rows are drawn from them, then the default row, the two
// text boxes and the flags. The default index is valid from 0 to size - 1: with three items, -1 or
// 3 leaves no row selected and both boxes empty.
void MVOptionsViewController::setChoiceFormActiveData(bool combo)
{
    view();
    if (!m_pdfPageField)
        return;
    const ChoiceControls &c = choiceControls(combo);
    auto &items = choiceItems(combo);
    items = m_pdfPageField->items();
    const qint64 d = m_pdfPageField->defaultSelectedItem();
    const bool valid = d >= 0 && d < items.size();
    // Selecting the row in code would otherwise run choiceRowSelected, which can write to the very
    // field being loaded.
    m_selectingRow = true;
    // Rebuilds the rows without selecting one, so that no selection left by the previous field
    // remains when this one has no valid default.
    freshTableViewSelectedRow(c.table, -1);
    c.table->clearSelection();
    if (valid)
        freshTableViewSelectedRow(c.table, int(d));
    m_selectingRow = false;
    if (valid && items[d]) {
        c.item->setText(items[d]->projectID());
        c.exportValue->setText(items[d]->exportValue());
    } else {
        c.item->clear();
        c.exportValue->clear();
    }
    c.sort->setChecked(m_pdfPageField->isSort());
    if (combo) {
        c.flag->setChecked(m_pdfPageField->isAllowEdit());
    } else {
        c.flag->setChecked(m_pdfPageField->isMultiSelect());
    }
    c.commit->setChecked(m_pdfPageField->isCommitOnSelected());
}

// On enabling, everything is switched on first, and setChoiceFormActiveEnable then turns off what
// the selection, the sorting or the typed text rules out; the reverse order would lose those
// rules. The text colour comes last because it is derived from the table's enabled state.
void MVOptionsViewController::setChoiceActiveLock(bool combo, bool enable)
{
    view();
    const ChoiceControls &c = choiceControls(combo);
    for (QWidget *w : {static_cast<QWidget *>(c.item), static_cast<QWidget *>(c.exportValue),
                       static_cast<QWidget *>(c.add), static_cast<QWidget *>(c.table),
                       static_cast<QWidget *>(c.remove), static_cast<QWidget *>(c.up), static_cast<QWidget *>(c.down),
                       static_cast<QWidget *>(c.sort), static_cast<QWidget *>(c.flag),
                       static_cast<QWidget *>(c.commit)})
        setButtonEnableIsEnable(w, enable);
    for (QLabel *label : {c.itemLabel, c.exportLabel, c.tableLabel, c.note})
        setTextFieldEnableIsEnable(label, enable);
    if (enable)
        setChoiceFormActiveEnable(combo);
    setTableViewTextColor(c.table);
}

// Derives the button states from the selected row, the item count, the sort box and the typed
// text, so it has to run again after one of them changes.
void MVOptionsViewController::setChoiceFormActiveEnable(bool combo)
{
    const ChoiceControls &c = choiceControls(combo);
    const auto &items = choiceItems(combo);
    const int r = selectedRow(c.table);
    const qint64 n = items.size();
    const bool sorted = c.sort->isChecked();
    const bool canDelete = r != -1 && n > 0;
    c.remove->setEnabled(canDelete);
    // With three unsorted items, row 0 can go down, row 1 both ways and row 2 up. Sorting switches
    // both buttons off, as a move by hand would break the sorted order.
    c.up->setEnabled(canDelete && !sorted && r > 0);
    c.down->setEnabled(canDelete && !sorted && r < n - 1);
    const QString text = c.item->text();
    c.add->setEnabled(!text.isEmpty() && findItem(items, text) < 0);
    // For list boxes, multiple selection and immediate commit exclude each other: ticking one
    // disables the other. Combo boxes have no such rule.
    if (!combo) {
        c.flag->setEnabled(!c.commit->isChecked());
        c.commit->setEnabled(!c.flag->isChecked());
    }
}

// Called while the user types. A text that names an existing item brings up that item's export
// value, and editing the export value then changes that item, found by its text and not by the
// selected row. With a new text, the export value stays on the page until the item is added.
void MVOptionsViewController::choiceItemValueDidChanged(bool combo, QLineEdit *sender)
{
    if (!m_pdfPageField)
        return;
    const ChoiceControls &c = choiceControls(combo);
    auto &items = choiceItems(combo);
    const qint64 found = findItem(items, c.item->text());
    if (sender == c.item) {
        c.add->setEnabled(found < 0 && !c.item->text().isEmpty());
        // setText does not emit textEdited, so this does not come back as an edit of the export
        // value.
        c.exportValue->setText(found >= 0 ? items[found]->exportValue() : QString());
    } else if (sender == c.exportValue && found >= 0) {
        items[found]->setExportValue(c.exportValue->text());
        m_pdfPageField->setItems(items);
        m_selectingRow = true;
        // The selected row is read before the call, because rebuilding the table drops the
        // selection.
        freshTableViewSelectedRow(c.table, selectedRow(c.table));
        m_selectingRow = false;
    }
}

// Appends the typed item, sorts if the box is ticked, commits the list with the new item as
// default and selects its row. Nothing is added for an empty text, a duplicate, a combo box text
// that the field's format rejects, or when no item object is created.
void MVOptionsViewController::clickChoiceAddBtn(bool combo)
{
    if (!m_pdfPageField)
        return;
    const ChoiceControls &c = choiceControls(combo);
    const QString text = c.item->text();
    // Tested here again, since the method can also be called without the button and its enabled
    // state.
    if (text.isEmpty() || findItem(choiceItems(combo), text) >= 0)
        return;
    if (combo) {
        auto mgr = MVJavaScript::share()->formateMgr(m_pdfPageField.get());
        // Without a format manager there is nothing to check against, and the text is accepted.
        if (mgr && !mgr->stringValueIsValid(text)) {
            QString message = getLocalizedString(QStringLiteral(
                "This item cannot be added because its format does not match the format (%@) specified. To add this "
                "value to the dropdown list, first change the format in the Format panel to match this item's "
                "format."));
            message.replace(QLatin1String("%@"), formatKindName(mgr->formateType()));
            MVMessageBox::showMessageBoxOkMessage(QString(QLatin1String("")), message);
            return;
        }
    }
    auto &items = choiceItems(combo);
    auto item = GXPDFChoiceItem::pdfObjectID(c.exportValue->text(), text);
    if (!item)
        return;
    items.append(item);
    if (c.sort->isChecked())
        mvSortChoiceItems(items);
    // Sorting may have moved the new item, so its row is looked up instead of being taken as the
    // last. indexOf compares shared pointers and therefore finds this very object.
    const qint64 i = items.indexOf(item);
    setChoiceFormActiveEnable(combo);
    commitChoiceFormItems(combo, i);
    m_selectingRow = true;
    freshTableViewSelectedRow(c.table, int(i));
    m_selectingRow = false;
    // Run again because Delete, Up and Down depend on the row that has just been selected.
    setChoiceFormActiveEnable(combo);
    c.item->setFocus();
    // With the text selected, the next item can be typed straight over this one.
    c.item->selectAll();
}

// Removes the selected item and selects a neighbour, which becomes the default of a combo box or
// the selected item of a list box. An emptied list has no row to offer, so neither is set then.
void MVOptionsViewController::clickChoiceDeleteBtn(bool combo)
{
    if (!m_pdfPageField)
        return;
    const ChoiceControls &c = choiceControls(combo);
    auto &items = choiceItems(combo);
    const int r = selectedRow(c.table);
    if (r < 0 || r >= items.size())
        return;
    items.removeAt(r);
    m_pdfPageField->setItems(items);
    // The size is already the reduced one. Of three items, deleting row 2 leaves two and gives 1;
    // deleting row 0 gives 0, the item that moved up; deleting a sole item gives -1.
    int next = r == items.size() ? r - 1 : r;
    m_selectingRow = true;
    c.table->clearSelection();
    freshTableViewSelectedRow(c.table, items.isEmpty() ? -1 : next);
    m_selectingRow = false;
    setChoiceFormActiveEnable(combo);
    setChoiceSelectedItemAndExportValue(combo);
    if (!items.isEmpty()) {
        if (combo)
            m_pdfPageField->setDefaultSelectedItem(next);
        else
            m_pdfPageField->setSelectedItems({next});
    }
    change();
    logAppearance({next});
}

// Swaps the selected item with its neighbour and commits the list with the moved item as default
// at its new row.
void MVOptionsViewController::clickChoiceMoveBtn(bool combo, int step)
{
    if (!m_pdfPageField)
        return;
    const ChoiceControls &c = choiceControls(combo);
    auto &items = choiceItems(combo);
    const int r = selectedRow(c.table);
    const int to = r + step;
    // The test of r is needed on its own: with no selection r is -1, and a step of 1 gives target
    // 0, which passes the range tests of a filled list.
    if (r < 0 || to < 0 || to >= items.size() || c.sort->isChecked())
        return;
    items.swapItemsAt(r, to);
    commitChoiceFormItems(combo, to);
    m_selectingRow = true;
    freshTableViewSelectedRow(c.table, to);
    m_selectingRow = false;
    setChoiceFormActiveEnable(combo);
}

// The items go in before the index, so that the index refers to the list which the field then
// holds.
void MVOptionsViewController::commitChoiceFormItems(bool combo, qint64 index)
{
    if (!m_pdfPageField)
        return;
    m_pdfPageField->setItems(choiceItems(combo));
    m_pdfPageField->setDefaultSelectedItem(index);
    change();
    logAppearance({QStringLiteral("setDefaultSelectedItem:"), index});
}

// Switching sorting on reorders the list at once and keeps the selected item selected. Switching
// it off stores the flag and leaves the present order, since the former one is not kept.
void MVOptionsViewController::clickChoiceSortItemsBtn(bool combo)
{
    if (!m_pdfPageField)
        return;
    const ChoiceControls &c = choiceControls(combo);
    const bool on = c.sort->isChecked();
    m_pdfPageField->setIsSort(on);
    if (on) {
        auto &items = choiceItems(combo);
        const int r = selectedRow(c.table);
        // Remembers the object and not the row, because the row is what sorting changes. With
        // nothing selected the index becomes -1, and that is stored as the default.
        const auto remembered = r >= 0 && r < items.size() ? items[r] : nullptr;
        const auto before = items;
        mvSortChoiceItems(items);
        const qint64 index = remembered ? items.indexOf(remembered) : -1;
        // The lists compare pointer by pointer, so one that was already in order is not written
        // back.
        if (items != before)
            m_pdfPageField->setItems(items);
        m_pdfPageField->setDefaultSelectedItem(index);
        m_selectingRow = true;
        c.table->clearSelection();
        freshTableViewSelectedRow(c.table, int(index));
        m_selectingRow = false;
    }
    setChoiceSelectedItemAndExportValue(combo);
    setChoiceFormActiveEnable(combo);
    change();
    logAppearance({int(on)});
}

// The commit box is recognised by its pointer; the other box means custom text or multiple
// selection, depending on combo. Afterwards the text boxes return to the selected row, so a text
// typed but not added is replaced.
void MVOptionsViewController::clickChoiceFlagBtn(bool combo, QCheckBox *sender)
{
    if (!m_pdfPageField || !sender)
        return;
    const ChoiceControls &c = choiceControls(combo);
    const bool on = sender->isChecked();
    if (sender == c.commit)
        m_pdfPageField->setIsCommitOnSelected(on);
    else if (combo)
        m_pdfPageField->setIsAllowEdit(on);
    else
        m_pdfPageField->setIsMultiSelect(on);
    // The ticks have just changed, so the mutual exclusion of the two list box options is applied
    // anew.
    if (!combo) {
        c.flag->setEnabled(!c.commit->isChecked());
        c.commit->setEnabled(!c.flag->isChecked());
    }
    setChoiceSelectedItemAndExportValue(combo);
    change();
    logAppearance({int(on)});
}

// Shows the selected row in the two boxes or empties them. Bounds and null entries are tested
// because the row comes from the table and the item from a separate list.
void MVOptionsViewController::setChoiceSelectedItemAndExportValue(bool combo)
{
    const ChoiceControls &c = choiceControls(combo);
    const auto &items = choiceItems(combo);
    const int r = selectedRow(c.table);
    if (r >= 0 && r < items.size() && items[r]) {
        c.item->setText(items[r]->projectID());
        c.exportValue->setText(items[r]->exportValue());
    } else {
        c.item->clear();
        c.exportValue->clear();
    }
}

// Routes by table pointer. m_tblViewState is not a choice table, so its selection goes to
// clickStateRow and leaves the item lists alone.
void MVOptionsViewController::tableViewSelectionDidChange(QTableWidget *table)
{
    if (table == m_tbvItemList)
        choiceRowSelected(false);
    else if (table == m_tbvCombBoxItemList)
        choiceRowSelected(true);
    else if (table == m_tblViewState)
        clickStateRow();
}

// Makes the row picked by the user the field's default. A row equal to the stored default reports
// no change, though a list box still logs it. When the selection is gone, an empty selection and
// the default -1 are stored.
void MVOptionsViewController::choiceRowSelected(bool combo)
{
    if (!m_pdfPageField)
        return;
    const ChoiceControls &c = choiceControls(combo);
    setChoiceSelectedItemAndExportValue(combo);
    setChoiceFormActiveEnable(combo);
    const int row = selectedRow(c.table);
    if (row != m_pdfPageField->defaultSelectedItem()) {
        m_pdfPageField->setSelectedItems(row < 0 ? QList<qint64>() : QList<qint64>{row});
        m_pdfPageField->setDefaultSelectedItem(row);
        change();
        logAppearance({QStringLiteral("setSelectedItems:"), row});
        if (combo && row >= 0) {
            // The rebuild selects the row again, so the guard keeps this method from being entered
            // a second time.
            m_selectingRow = true;
            freshTableViewSelectedRow(c.table, row);
            m_selectingRow = false;
        }
    } else if (!combo) {
        logAppearance({QStringLiteral("setSelectedItems:"), row});
    }
}
