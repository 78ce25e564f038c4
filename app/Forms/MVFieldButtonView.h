#pragma once
// The view of a push button: its border and fill, and inside them the
// caption and icon view that lays out the normal, pressed and rollover
// captions and icons. The page's field highlighting never applies to it.

#include "MVFieldBaseView.h"
#include "MVFieldButtonLabelIconView.h"

#include "form/GXPDFField.h"

class MVFieldButtonView : public MVFieldBaseView, public MVFieldButtonLabelIconViewDelegate {
public:
    using MVFieldBaseView::MVFieldBaseView;

    void initWithPageField(const std::shared_ptr<GXPDFPageField> &field) override;
    bool drawsContent() const override { return true; }
    qint64 formType() const override { return GXPDFPageFieldKindButton; }
    void setNeedHighlightView(bool on) override;

    MVFieldButtonLabelIconView *labelIconView() const { return m_labelIconView; }
    QFont textFont() const override;
    void setTextFont(const QFont &font) override;
    QFont textFontWithScale() const;

    QVariantMap graphicDictionary() const override;

    // MVFieldButtonLabelIconViewDelegate.
    void labelIconViewMouseDown(QMouseEvent *event) override;
    void labelIconViewRightMouseDown(QMouseEvent *event) override;
    void labelIconViewMouseUp(QMouseEvent *event) override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QMouseEvent mapped(QMouseEvent *event) const;

    MVFieldButtonLabelIconView *m_labelIconView = nullptr;
};
