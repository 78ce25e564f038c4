#pragma once
// The view of a radio button: the field's symbol while it is on, in an oval
// border when the symbol is the circle.

#include "MVFieldCRView.h"

#include "form/GXPDFField.h"

class MVFieldRadioView : public MVFieldCRView {
public:
    using MVFieldCRView::MVFieldCRView;
    void initWithPageField(const std::shared_ptr<GXPDFPageField> &field) override;
    qint64 formType() const override { return GXPDFPageFieldKindRadioBox; }
    void setNeedsDisplay() override;

protected:
    bool symbolFillsBox() const override { return innerShape() == 1 || innerShape() == 3; }
    double circleInset() const override { return 1.0 / 6; }
    void mousePressEvent(QMouseEvent *event) override;

private:
    void followShapeOfSymbol();
};
