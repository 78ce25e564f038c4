/*
 * Supplies the text field's own part of a defaults record: alignment and three flags. Two of the
 * flags are kept in negative form, so the hooks that read a field invert its positive ones, while
 * those that read the stored map do not.
 */
#include "MVFieldDataTextField.h"

#include "Shell/SETCOLOR.h"
#include "Shell/VALUEFORKEY.h"
#include "form/GXPDFPageField.h"

MVFieldDataTextField::MVFieldDataTextField()
{
    load(kPDFFormItemTextFieldData, {QSizeF(240, 40), QColor(Qt::transparent), QColor(Qt::transparent), 3, 12});
}

void MVFieldDataTextField::loadOwnFirstUse()
{
    textFieldAlignment = 0;
    textFieldIsMultiLine = false;
    textFieldIsNotScroller = false;
    textFieldIsNotCheckSpelling = false;
}

void MVFieldDataTextField::loadOwn(const QVariantMap &dict)
{
    textFieldAlignment = VALUEFORKEY::integerForKey(dict, kPDFFormItemTextFieldAlignment);
    textFieldIsMultiLine = VALUEFORKEY::boolForKey(dict, kPDFFormItemTextFieldIsMultiLine);
    textFieldIsNotScroller = VALUEFORKEY::boolForKey(dict, kPDFFormItemTextFieldIsNotScroller);
    // The stored flag is already negative, so it is taken as it stands.
    textFieldIsNotCheckSpelling = VALUEFORKEY::boolForKey(dict, kPDFFormItemTextFieldIsNotSpelling);
}

void MVFieldDataTextField::setOwn(const GXPDFPageField &field)
{
    textFieldAlignment = field.alignment();
    textFieldIsMultiLine = field.isMultiline();
    // A field that scrolls gives false here; assembleField inverts again when it dresses a new
    // field.
    textFieldIsNotScroller = !field.isScroller();
    textFieldIsNotCheckSpelling = !field.isCheckSpelling();
}

void MVFieldDataTextField::writeOwn(QVariantMap &dict, const GXPDFPageField &field) const
{
    SETCOLOR::setIntegerForKey(dict, field.alignment(), kPDFFormItemTextFieldAlignment);
    SETCOLOR::setBoolForKey(dict, field.isMultiline(), kPDFFormItemTextFieldIsMultiLine);
    // This inversion must match setOwn, or the defaults would flip after the next load.
    SETCOLOR::setBoolForKey(dict, !field.isScroller(), kPDFFormItemTextFieldIsNotScroller);
    SETCOLOR::setBoolForKey(dict, !field.isCheckSpelling(), kPDFFormItemTextFieldIsNotSpelling);
}
