#include "MVOpactiyButton.h"

#include "controls/NumberFormatter.h"
#include "strings/NumericValue.h"

MVOpactiyButton::MVOpactiyButton(QWidget *parent) : MVStepperNumButton(parent)
{
    initMembers();
}

void MVOpactiyButton::initMembers()
{
    setMaxValue(100);
    setMinValue(1);
    setIncrement(1);
    setCurrentValue(100);
    setValueWraps(true);
    // The "%" is text: 100 shows as "100.0%", not multiplied.
    auto formatter = std::make_shared<cocoa::NumberFormatter>();
    formatter->setPositiveFormat(QStringLiteral("0.0%"));
    setFormatter(formatter);
}

void MVOpactiyButton::stepperButtonTextDidEndEditing(MVStepperButton *, const QString &text)
{
    // Fractions are cut off; text without a number reads as 0 (the minimum
    // after clamping).
    setCurrentValue(cocoa::intValue(text));
    sendAction();
}

#include "moc_MVOpactiyButton.cpp"
