/*
 * Supplies the combo box's own part of a defaults record: three flags that the hooks reset, read
 * from the stored map, copy from a field or write out from a field.
 */
#include "MVFieldDataComboBox.h"

#include "Shell/SETCOLOR.h"
#include "Shell/VALUEFORKEY.h"
#include "form/GXPDFPageField.h"

MVFieldDataComboBox::MVFieldDataComboBox()
{
    // The transparent border is a valid colour with zero alpha, which differs from a default
    // QColor, meaning no colour at all.
    load(kPDFFormItemComboBoxData, {QSizeF(240, 40), QColor(Qt::transparent), QColor(Qt::white), 3, 12});
}

void MVFieldDataComboBox::loadOwnFirstUse()
{
    formItemIsCommitOnSelected = false;
    formItemIsSort = false;
    formItemIsCustom = false;
}

void MVFieldDataComboBox::loadOwn(const QVariantMap &dict)
{
    formItemIsCommitOnSelected = VALUEFORKEY::boolForKey(dict, kPDFFormItemComboBoxIsCommitOnSelected);
    formItemIsCustom = VALUEFORKEY::boolForKey(dict, kPDFFormItemComboBoxIsCustom);
    formItemIsSort = VALUEFORKEY::boolForKey(dict, kPDFFormItemComboBoxIsSort);
}

void MVFieldDataComboBox::setOwn(const GXPDFPageField &field)
{
    formItemIsCommitOnSelected = field.isCommitOnSelected();
    // The custom flag mirrors the field's allow-edit flag; writeOwn must use the same pairing or a
    // reload would disagree with memory.
    formItemIsCustom = field.isAllowEdit();
    formItemIsSort = field.isSort();
}

void MVFieldDataComboBox::writeOwn(QVariantMap &dict, const GXPDFPageField &field) const
{
    SETCOLOR::setBoolForKey(dict, field.isCommitOnSelected(), kPDFFormItemComboBoxIsCommitOnSelected);
    SETCOLOR::setBoolForKey(dict, field.isAllowEdit(), kPDFFormItemComboBoxIsCustom);
    SETCOLOR::setBoolForKey(dict, field.isSort(), kPDFFormItemComboBoxIsSort);
}
