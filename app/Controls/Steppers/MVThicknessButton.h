#pragma once
// A line-width stepper: whole points from 1 to 12, shown as "1.0pt",
// wrapping past either end; typed text is committed as a whole number.

#include "MVStepperNumButton.h"

class MVThicknessButton : public MVStepperNumButton {
    Q_OBJECT
public:
    explicit MVThicknessButton(QWidget *parent = nullptr);
    void initMembers();

    void stepperButtonTextDidEndEditing(MVStepperButton *button, const QString &text) override;
};
