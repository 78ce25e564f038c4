#pragma once
// The view of a push button. For now it shows the page's own rendering of the
// widget under the highlight, hover and focus effects of the base view.

#include "MVFieldBaseView.h"

#include "form/GXPDFField.h"

class MVFieldButtonView : public MVFieldBaseView {
public:
    using MVFieldBaseView::MVFieldBaseView;
    // The page's rendering of the widget shows under the effects.
    bool drawsContent() const override { return false; }
    qint64 formType() const override { return GXPDFPageFieldKindButton; }
};
