#pragma once
// The view of a radio button. For now it shows the page's own rendering of the
// widget under the highlight, hover and focus effects of the base view.

#include "MVFieldBaseView.h"

#include "form/GXPDFField.h"

class MVFieldRadioView : public MVFieldBaseView {
public:
    using MVFieldBaseView::MVFieldBaseView;
    qint64 formType() const override { return GXPDFPageFieldKindRadioBox; }
};
