#pragma once
// What a stepper button asks and tells its delegate. Every method is
// optional: the defaults are a delegate that does not answer (no string for
// a step, nothing done for a notice).

#include <QString>

#include <optional>

class MVStepperButton;

class MVStepperButtonDelegate {
public:
    virtual ~MVStepperButtonDelegate() = default;
    // The text the field shows after a step up or down from `text`.
    virtual std::optional<QString> stepperButtonUp(MVStepperButton *, const QString &) { return std::nullopt; }
    virtual std::optional<QString> stepperButtonDown(MVStepperButton *, const QString &) { return std::nullopt; }
    // The field's text, while and after the user types.
    virtual void stepperButtonTextDidChange(MVStepperButton *, const QString &) {}
    virtual void stepperButtonTextDidBeginEditing(MVStepperButton *, const QString &) {}
    virtual void stepperButtonTextDidEndEditing(MVStepperButton *, const QString &) {}
};
