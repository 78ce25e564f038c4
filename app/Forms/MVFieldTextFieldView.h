#pragma once
// The view of a text field. For now it shows the page's own rendering of the
// widget under the highlight, hover and focus effects of the base view.

#include "MVFieldBaseView.h"

#include "form/GXPDFField.h"

class MVFieldTextFieldView : public MVFieldBaseView {
public:
    using MVFieldBaseView::MVFieldBaseView;
    qint64 formType() const override { return GXPDFPageFieldKindTextBox; }
};
