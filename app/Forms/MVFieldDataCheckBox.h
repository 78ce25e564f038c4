/*
 * Declares the check box record, which adds one glyph number to the common part and lets the base
 * class fill and store it through the protected hooks.
 */
#pragma once
// The new-field defaults of check boxes: the check glyph.

#include "MVFieldData.h"

#include "form/GXPDFField.h"

class MVFieldDataCheckBox : public MVFieldData {
public:
    MVFieldDataCheckBox();
    qint64 formItemType() const override { return GXPDFPageFieldKindCheckBox; }

    // The number is handed unchanged to the field and its appearance by
    // MVFieldDefalutData::assembleField.
    qint64 formItemInnerShape = 0;

protected:
    QString defaultsKey() const override { return kPDFFormItemCheckBoxData; }
    void loadOwnFirstUse() override;
    void loadOwn(const QVariantMap &dict) override;
    void setOwn(const GXPDFPageField &field) override;
    void writeOwn(QVariantMap &dict, const GXPDFPageField &field) const override;
};
