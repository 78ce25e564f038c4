// Values, export values, check states, items and selections of a page field.
// Setters follow the undo protocol of the properties: read (kind assertions
// come first), return when unchanged, record the previous value, write.
#include "GXPDFPageField.h"

#include "GXPDFChoiceItem.h"
#include "GXPDFFieldControl.h"
#include "GXPDFFieldGraphic.h"

#include <QScopeGuard>

// A null value means the field has none of its own, and then the default stands in. An empty but
// non-null value is kept, so a field holding empty text does not fall back to its default. The
// result is never null: with neither value nor default it is an empty string.
QString GXPDFPageField::value() const
{
    auto f = field();
    if (!f)
        return QStringLiteral("");
    QString v = f->value();
    if (v.isNull())
        v = f->defaultValue();
    return v.isNull() ? QStringLiteral("") : v;
}

void GXPDFPageField::setValue(const QString &newValue)
{
    if (newValue.isNull())
        return;
    // value() never answers null, so the text recorded for undo passes the null guard above when
    // it comes back through this setter.
    const QString old = value();
    if (old == newValue)
        return;
    registerUndoRedo(&GXPDFPageField::setValue, old);
    if (auto f = field())
        f->setValue(newValue);
}

QString GXPDFPageField::defaultValue() const
{
    auto f = field();
    return f ? f->defaultValue() : QString();
}

void GXPDFPageField::setDefaultValue(const QString &newValue)
{
    if (newValue.isNull())
        return;
    const QString old = defaultValue();
    // QString treats null and empty as equal, so the isNull() test is what lets an empty default
    // be written where there was none. With old null and newValue "", the comparison alone would
    // return early.
    if (!old.isNull() && old == newValue)
        return;
    // A missing default is recorded as empty text, because a null handed back to this setter would
    // be ignored.
    registerUndoRedo(&GXPDFPageField::setDefaultValue, old.isNull() ? QStringLiteral("") : old);
    if (auto f = field())
        f->setDefaultValue(newValue);
}

QString GXPDFPageField::exportValue() const
{
    // A name being set wins over the engine's; m_exportValue is filled only while setExportValue()
    // runs.
    if (!m_exportValue.isEmpty())
        return m_exportValue;
    auto control = fieldControl();
    return control ? control->exportValue() : QString();
}

void GXPDFPageField::setExportValue(const QString &newValue)
{
    if (newValue.isEmpty())
        return;
    // Read before m_exportValue is assigned, since after that exportValue() would answer the new
    // name and the old one would be lost to undo.
    const QString old = exportValue();
    if (old == newValue)
        return;
    registerUndoRedo(&GXPDFPageField::setExportValue, old);
    // The generator names the on state after exportValue(); the engine then
    // answers the new name itself.
    m_exportValue = newValue;
    // The guard clears the pending name on each way out of the scope, an exception included. Left
    // in place, it would hide the engine's own answer from later exportValue() calls.
    auto drop = qScopeGuard([this] { m_exportValue.clear(); });
    updateAppearance();
}

// Controls are matched by ID, not by wrapper pointer. For controls with IDs 7, 9 and 12 and an own
// ID of 9, the answer is 1.
qint64 GXPDFPageField::controlIndex() const
{
    auto own = fieldControl();
    auto f = field();
    if (!own || !f)
        return -1;
    const auto controls = f->controls();
    for (qint64 i = 0; i < controls.size(); ++i)
        if (controls[i] && controls[i]->ID() == own->ID())
            return i;
    return -1;
}

bool GXPDFPageField::isChecked() const
{
    auto control = fieldControl();
    return control && control->isChecked();
}

void GXPDFPageField::setIsChecked(bool on)
{
    auto f = field();
    if (!f)
        return;
    if (f->kind() != GXPDFPageFieldKindCheckBox && f->kind() != GXPDFPageFieldKindRadioBox) {
        f->checkControlIsChecked(-1, on); // raises the kind assertion
        return;
    }
    const bool old = isChecked();
    if (old == on)
        return;
    registerUndoRedo(&GXPDFPageField::setIsChecked, old);
    if (const qint64 index = controlIndex(); index >= 0)
        f->checkControlIsChecked(index, on);
}

bool GXPDFPageField::isDefaultChecked() const
{
    auto control = fieldControl();
    return control && control->isDefaultChecked();
}

void GXPDFPageField::setIsDefaultChecked(bool on)
{
    auto f = field();
    if (!f)
        return;
    if (f->kind() != GXPDFPageFieldKindCheckBox && f->kind() != GXPDFPageFieldKindRadioBox) {
        f->checkDefaultControl(-1); // raises the kind assertion
        return;
    }
    const bool old = isDefaultChecked();
    if (old == on)
        return;
    registerUndoRedo(&GXPDFPageField::setIsDefaultChecked, old);
    updateAppearance();
    // Turning the default off passes -1 in place of an index. The index >= 0 test keeps a widget
    // that was not found from being taken for that request.
    if (const qint64 index = controlIndex(); index >= 0)
        f->checkDefaultControl(on ? index : -1);
}

QList<std::shared_ptr<GXPDFChoiceItem>> GXPDFPageField::items() const
{
    auto f = field();
    return f ? f->items() : QList<std::shared_ptr<GXPDFChoiceItem>>();
}

void GXPDFPageField::setItems(const QList<std::shared_ptr<GXPDFChoiceItem>> &newItems)
{
    auto f = field();
    if (!f)
        return;
    // There is no comparison with the current items, so each call on a field records an undo step,
    // even for the same list.
    registerUndoRedo(&GXPDFPageField::setItems, f->items());
    f->setItems(newItems);
}

std::optional<QList<qint64>> GXPDFPageField::selectedItems() const
{
    auto f = field();
    if (!f)
        return std::nullopt;
    // A combo box gives exactly one entry, whatever selectedIndex() answers, while a list box
    // gives its whole selection.
    switch (f->kind()) {
    case GXPDFPageFieldKindComboBox: return QList<qint64>{f->selectedIndex()};
    case GXPDFPageFieldKindListBox: return f->multiSelectIndexes();
    default: return std::nullopt;
    }
}

void GXPDFPageField::setSelectedItems(const QList<qint64> &indexes)
{
    auto f = field();
    if (!f)
        return;
    // As with the items, nothing is compared first. A combo box takes only the first index, so {4,
    // 2} selects 4; other kinds are left alone and record no undo step.
    switch (f->kind()) {
    case GXPDFPageFieldKindComboBox:
        registerUndoRedo(&GXPDFPageField::setSelectedItems, selectedItems().value_or(QList<qint64>()));
        // No index clears the selection.
        f->setSelectedIndex(indexes.isEmpty() ? -1 : indexes.first());
        break;
    case GXPDFPageFieldKindListBox:
        registerUndoRedo(&GXPDFPageField::setSelectedItems, selectedItems().value_or(QList<qint64>()));
        f->setMultiSelectIndexes(indexes);
        break;
    default: break;
    }
}

qint64 GXPDFPageField::defaultSelectedItem() const
{
    auto f = field();
    return f ? f->defaultSelectedItem() : -1;
}

void GXPDFPageField::setDefaultSelectedItem(qint64 index)
{
    auto f = field();
    if (!f)
        return;
    // Only an unchanged index is filtered here; any other value, negative ones included, goes to
    // the field as given.
    const qint64 old = f->defaultSelectedItem();
    if (old == index)
        return;
    registerUndoRedo(&GXPDFPageField::setDefaultSelectedItem, old);
    f->setDefaultSelectedItem(index);
}
