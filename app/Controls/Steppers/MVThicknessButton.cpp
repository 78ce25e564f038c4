/*
 * Configures the number stepper for line widths and commits typed text through its clamping.
 */
#include "MVThicknessButton.h"

#include "controls/NumberFormatter.h"
#include "strings/NumericValue.h"

MVThicknessButton::MVThicknessButton(QWidget *parent) : MVStepperNumButton(parent)
{
    initMembers();
}

void MVThicknessButton::initMembers()
{
    setMaxValue(12);
    setMinValue(1);
    setIncrement(1);
    // Clamps against the limits, so they are set first.
    setCurrentValue(1);
    setValueWraps(true);
    auto formatter = std::make_shared<cocoa::NumberFormatter>();
    formatter->setPositiveFormat(QStringLiteral("0.0pt"));
    setFormatter(formatter);
}

void MVThicknessButton::stepperButtonTextDidEndEditing(MVStepperButton *, const QString &text)
{
    // Fractions are cut off; text without a number reads as 0 (the minimum
    // after clamping).
    setCurrentValue(cocoa::intValue(text));
    // Sent after storing, so a receiver reads the clamped value: typing 40.7 gives 12.
    sendAction();
}

#include "moc_MVThicknessButton.cpp"
