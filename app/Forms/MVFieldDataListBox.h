/*
 * Declares the list box record, whose three flags are filled by the base class through the
 * protected hooks and read by MVFieldDefalutData.
 */
#pragma once
// The new-field defaults of list boxes: commit on select, multiple selection, sorted.

#include "MVFieldData.h"

#include "form/GXPDFField.h"

class MVFieldDataListBox : public MVFieldData {
public:
    MVFieldDataListBox();
    qint64 formItemType() const override { return GXPDFPageFieldKindListBox; }

    // The initialisers equal the first-use values in loadOwnFirstUse; change both together to keep
    // them in step.
    bool formItemIsCommitOnSelected = false;
    bool formItemIsMultiSelect = false;
    bool formItemIsSort = false;

protected:
    QString defaultsKey() const override { return kPDFFormItemListBoxData; }
    void loadOwnFirstUse() override;
    void loadOwn(const QVariantMap &dict) override;
    void setOwn(const GXPDFPageField &field) override;
    void writeOwn(QVariantMap &dict, const GXPDFPageField &field) const override;
};
