#pragma once
// The view of a check box: a rectangular border and the field's symbol,
// drawn while the box is checked.

#include "MVFieldCRView.h"

#include "form/GXPDFField.h"

class MVFieldCheckBoxView : public MVFieldCRView {
public:
    using MVFieldCRView::MVFieldCRView;
    void initWithPageField(const std::shared_ptr<GXPDFPageField> &field) override;
    qint64 formType() const override { return GXPDFPageFieldKindCheckBox; }

protected:
    bool symbolFillsBox() const override { return innerShape() == 3; }
    void mousePressEvent(QMouseEvent *event) override;
};
