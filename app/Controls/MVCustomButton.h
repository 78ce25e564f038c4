#pragma once
// The program's own variant of the converter-style button: one background
// colour for every look, no delegate, a disabled look that always takes the
// disabled picture, and a pointer-over look only with a slip picture.

#include "CustomButtonBase.h"

class MVCustomButton : public CustomButtonBase {
    Q_OBJECT
public:
    explicit MVCustomButton(QWidget *parent = nullptr);
    // The interface file's title and image position are replaced by
    // awakeFromNib().
    MVCustomButton(cocoa::FromInterfaceFile, QWidget *parent = nullptr);

    void awakeFromNib() override { initMembers(); }

    QColor chosenBackgroundColor() const override { return m_backgroundColor; }
    QImage chosenImage() const override;
    void updateTrackingAreas() override;

protected:
    void initMembers();
    qreal titleGapAfterLeftImage() const override { return 2; }
    void drawTitle(QPainter &p) override;
    bool ignoresPointerWhileDisabled() const override { return false; }
};
