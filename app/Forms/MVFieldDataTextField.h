#pragma once
// The new-field defaults of text fields: alignment, lines, scrolling and spell checking.

#include "MVFieldData.h"

#include "form/GXPDFField.h"

class MVFieldDataTextField : public MVFieldData {
public:
    MVFieldDataTextField();
    qint64 formItemType() const override { return GXPDFPageFieldKindTextBox; }

    qint64 textFieldAlignment = 0;
    bool textFieldIsMultiLine = false;
    // The field does not scroll long text.
    bool textFieldIsNotScroller = false;
    bool textFieldIsNotCheckSpelling = false;

protected:
    QString defaultsKey() const override { return kPDFFormItemTextFieldData; }
    void loadOwnFirstUse() override;
    void loadOwn(const QVariantMap &dict) override;
    void setOwn(const GXPDFPageField &field) override;
    void writeOwn(QVariantMap &dict, const GXPDFPageField &field) const override;
};
