/*
 * Supplies the push button's own part of a defaults record: the constructor hands the key and
 * first-use look to the base, and the hooks carry two integer codes between stored map, field and
 * members.
 */
#include "MVFieldDataButton.h"

#include "Shell/SETCOLOR.h"
#include "Shell/VALUEFORKEY.h"
#include "form/GXPDFPageField.h"

MVFieldDataButton::MVFieldDataButton()
{
    // Called in this constructor because virtual calls made while the base is under construction
    // would not reach these overrides.
    load(kPDFFormItemButtonData, {QSizeF(160, 40), QColor(Qt::transparent), QColor(QColor::fromRgbF(0.5, 0.5, 0.5)), 3, 12});
}

void MVFieldDataButton::loadOwnFirstUse()
{
    formItemHighlightMode = 0;
    formItemLabIconLocation = 0;
}

void MVFieldDataButton::loadOwn(const QVariantMap &dict)
{
    formItemHighlightMode = VALUEFORKEY::integerForKey(dict, kPDFFormItemButtonHighlightMode);
    formItemLabIconLocation = VALUEFORKEY::integerForKey(dict, kPDFFormItemButtonLabLocation);
}

void MVFieldDataButton::setOwn(const GXPDFPageField &field)
{
    formItemHighlightMode = field.highlightMode();
    formItemLabIconLocation = field.labelIconLocation();
}

void MVFieldDataButton::writeOwn(QVariantMap &dict, const GXPDFPageField &field) const
{
    // The values come from the field, not from the members, so writing does not depend on an
    // earlier setOwn.
    SETCOLOR::setIntegerForKey(dict, field.highlightMode(), kPDFFormItemButtonHighlightMode);
    SETCOLOR::setIntegerForKey(dict, field.labelIconLocation(), kPDFFormItemButtonLabLocation);
}
