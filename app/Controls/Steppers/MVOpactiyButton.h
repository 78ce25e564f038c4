#pragma once
// An opacity stepper: whole percentages from 1 to 100, shown as "100.0%",
// wrapping past either end; typed text is committed as a whole number.

#include "MVStepperNumButton.h"

class MVOpactiyButton : public MVStepperNumButton {
    Q_OBJECT
public:
    explicit MVOpactiyButton(QWidget *parent = nullptr);
    void initMembers();

    void stepperButtonTextDidEndEditing(MVStepperButton *button, const QString &text) override;
};
