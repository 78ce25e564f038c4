/*
 * Supplies the radio button's own part of a defaults record: the glyph number and the unison flag,
 * moved by the hooks between stored map, field and members.
 */
#include "MVFieldDataRadioBox.h"

#include "Shell/SETCOLOR.h"
#include "Shell/VALUEFORKEY.h"
#include "form/GXPDFPageField.h"

MVFieldDataRadioBox::MVFieldDataRadioBox()
{
    load(kPDFFormItemRadioBoxData, {QSizeF(35, 35), QColor(Qt::black), QColor(Qt::white), 2, 0});
}

void MVFieldDataRadioBox::loadOwnFirstUse()
{
    // Shape 1 is the filled circle in MVFieldGraphicCreator, where check boxes start with 0, the
    // tick.
    formItemInnerShape = 1;
    formItemIsInUnison = false;
}

void MVFieldDataRadioBox::loadOwn(const QVariantMap &dict)
{
    // Stored maps are looked up by this exact key text, so changing it would lose glyphs already
    // saved.
    formItemInnerShape = VALUEFORKEY::integerForKey(dict, kPDFFormItemRadioBoxInnderShape);
    formItemIsInUnison = VALUEFORKEY::boolForKey(dict, kPDFFormItemRadioBoxIsInUnison);
}

void MVFieldDataRadioBox::setOwn(const GXPDFPageField &field)
{
    formItemInnerShape = field.innerShape();
    formItemIsInUnison = field.isUnison();
}

void MVFieldDataRadioBox::writeOwn(QVariantMap &dict, const GXPDFPageField &field) const
{
    SETCOLOR::setIntegerForKey(dict, field.innerShape(), kPDFFormItemRadioBoxInnderShape);
    SETCOLOR::setBoolForKey(dict, field.isUnison(), kPDFFormItemRadioBoxIsInUnison);
}
