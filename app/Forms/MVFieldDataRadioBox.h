#pragma once
// The new-field defaults of radio buttons: the glyph and whether buttons of one value turn on together.

#include "MVFieldData.h"

#include "form/GXPDFField.h"

class MVFieldDataRadioBox : public MVFieldData {
public:
    MVFieldDataRadioBox();
    qint64 formItemType() const override { return GXPDFPageFieldKindRadioBox; }

    qint64 formItemInnerShape = 1;
    bool formItemIsInUnison = false;

protected:
    QString defaultsKey() const override { return kPDFFormItemRadioBoxData; }
    void loadOwnFirstUse() override;
    void loadOwn(const QVariantMap &dict) override;
    void setOwn(const GXPDFPageField &field) override;
    void writeOwn(QVariantMap &dict, const GXPDFPageField &field) const override;
};
