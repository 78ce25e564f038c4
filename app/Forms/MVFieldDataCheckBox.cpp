/*
 * Supplies the check box's own part of a defaults record, a single glyph number that the hooks
 * move between the stored map, a field and the member.
 */
#include "MVFieldDataCheckBox.h"

#include "Shell/SETCOLOR.h"
#include "Shell/VALUEFORKEY.h"
#include "form/GXPDFPageField.h"

MVFieldDataCheckBox::MVFieldDataCheckBox()
{
    load(kPDFFormItemCheckBoxData, {QSizeF(35, 35), QColor(Qt::black), QColor(Qt::white), 3, 0});
}

void MVFieldDataCheckBox::loadOwnFirstUse()
{
    // Shape 0 is the tick in MVFieldGraphicCreator::bezierInnerShape.
    formItemInnerShape = 0;
}

void MVFieldDataCheckBox::loadOwn(const QVariantMap &dict)
{
    formItemInnerShape = VALUEFORKEY::integerForKey(dict, kPDFFormItemCheckBoxInnerShape);
}

void MVFieldDataCheckBox::setOwn(const GXPDFPageField &field)
{
    formItemInnerShape = field.innerShape();
}

void MVFieldDataCheckBox::writeOwn(QVariantMap &dict, const GXPDFPageField &field) const
{
    SETCOLOR::setIntegerForKey(dict, field.innerShape(), kPDFFormItemCheckBoxInnerShape);
}
