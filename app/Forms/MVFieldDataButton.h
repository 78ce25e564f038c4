#pragma once
// The new-field defaults of push buttons: the highlight mode and the caption and icon layout.

#include "MVFieldData.h"

#include "form/GXPDFField.h"

class MVFieldDataButton : public MVFieldData {
public:
    MVFieldDataButton();
    qint64 formItemType() const override { return GXPDFPageFieldKindButton; }

    qint64 formItemHighlightMode = 0;
    qint64 formItemLabIconLocation = 0;

protected:
    QString defaultsKey() const override { return kPDFFormItemButtonData; }
    void loadOwnFirstUse() override;
    void loadOwn(const QVariantMap &dict) override;
    void setOwn(const GXPDFPageField &field) override;
    void writeOwn(QVariantMap &dict, const GXPDFPageField &field) const override;
};
