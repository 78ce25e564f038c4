#pragma once
// The view of a check box. For now it shows the page's own rendering of the
// widget under the highlight, hover and focus effects of the base view.

#include "MVFieldBaseView.h"

#include "form/GXPDFField.h"

class MVFieldCheckBoxView : public MVFieldBaseView {
public:
    using MVFieldBaseView::MVFieldBaseView;
    qint64 formType() const override { return GXPDFPageFieldKindCheckBox; }
};
