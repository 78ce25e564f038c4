/*
 * Supplies the list box's own part of a defaults record: three selection and ordering flags that
 * travel between the stored map, a field and the members.
 */
#include "MVFieldDataListBox.h"

#include "Shell/SETCOLOR.h"
#include "Shell/VALUEFORKEY.h"
#include "form/GXPDFPageField.h"

MVFieldDataListBox::MVFieldDataListBox()
{
    // The braces fill FirstUse by position: size, border colour, fill colour, border style, font
    // size. Swapping the two colours would still compile.
    load(kPDFFormItemListBoxData, {QSizeF(240, 160), QColor(Qt::transparent), QColor(Qt::white), 3, 12});
}

void MVFieldDataListBox::loadOwnFirstUse()
{
    formItemIsCommitOnSelected = false;
    formItemIsMultiSelect = false;
    formItemIsSort = false;
}

void MVFieldDataListBox::loadOwn(const QVariantMap &dict)
{
    formItemIsCommitOnSelected = VALUEFORKEY::boolForKey(dict, kPDFFormItemListBoxIsCommitOnSelected);
    formItemIsMultiSelect = VALUEFORKEY::boolForKey(dict, kPDFFormItemListBoxIsMultiSelect);
    formItemIsSort = VALUEFORKEY::boolForKey(dict, kPDFFormItemListBoxIsSort);
}

void MVFieldDataListBox::setOwn(const GXPDFPageField &field)
{
    formItemIsCommitOnSelected = field.isCommitOnSelected();
    formItemIsMultiSelect = field.isMultiSelect();
    formItemIsSort = field.isSort();
}

void MVFieldDataListBox::writeOwn(QVariantMap &dict, const GXPDFPageField &field) const
{
    // List boxes have their own keys even for flags that combo boxes share, so the two kinds' maps
    // stay distinct in content.
    SETCOLOR::setBoolForKey(dict, field.isCommitOnSelected(), kPDFFormItemListBoxIsCommitOnSelected);
    SETCOLOR::setBoolForKey(dict, field.isMultiSelect(), kPDFFormItemListBoxIsMultiSelect);
    SETCOLOR::setBoolForKey(dict, field.isSort(), kPDFFormItemListBoxIsSort);
}
