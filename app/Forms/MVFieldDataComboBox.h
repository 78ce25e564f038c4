#pragma once
// The new-field defaults of combo boxes: commit on select, sorted, and typed values.

#include "MVFieldData.h"

#include "form/GXPDFField.h"

class MVFieldDataComboBox : public MVFieldData {
public:
    MVFieldDataComboBox();
    qint64 formItemType() const override { return GXPDFPageFieldKindComboBox; }

    bool formItemIsCommitOnSelected = false;
    bool formItemIsSort = false;
    // The user may type a value of his own (the field's allow-edit flag).
    bool formItemIsCustom = false;

protected:
    QString defaultsKey() const override { return kPDFFormItemComboBoxData; }
    void loadOwnFirstUse() override;
    void loadOwn(const QVariantMap &dict) override;
    void setOwn(const GXPDFPageField &field) override;
    void writeOwn(QVariantMap &dict, const GXPDFPageField &field) const override;
};
