#pragma once
// The new-field defaults of signature fields: the common part only.

#include "MVFieldData.h"

#include "form/GXPDFField.h"

class MVFieldDataSignature : public MVFieldData {
public:
    MVFieldDataSignature();
    qint64 formItemType() const override { return GXPDFPageFieldKindSignature; }

protected:
    QString defaultsKey() const override { return kPDFFormItemSignatureData; }
};
