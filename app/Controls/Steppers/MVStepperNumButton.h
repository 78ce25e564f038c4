#pragma once
// A stepper over a number between a minimum and a maximum, stepping by an
// increment and, past either end, stopping there or wrapping to the other
// end. Its own delegate. Every press on the control sends the action, also
// one left of the arrows that steps nothing; a disabled stepper gets no
// presses and sends nothing.

#include "MVStepperButton.h"

class MVStepperNumButton : public MVStepperButton, public MVStepperButtonDelegate {
    Q_OBJECT
public:
    explicit MVStepperNumButton(QWidget *parent = nullptr);

    double minValue() const { return m_minValue; }
    void setMinValue(double v) { m_minValue = v; }
    double maxValue() const { return m_maxValue; }
    void setMaxValue(double v) { m_maxValue = v; }
    double increment() const { return m_increment; }
    void setIncrement(double v) { m_increment = v; }
    bool valueWraps() const { return m_valueWraps; }
    void setValueWraps(bool wraps) { m_valueWraps = wraps; }

    // Clamped to the maximum, then to the minimum (which wins when the two
    // cross); the field shows it through its formatter.
    void setCurrentValue(double value);
    double currentValue() const { return m_currentValue; }

    std::optional<QString> stepperButtonUp(MVStepperButton *button, const QString &text) override;
    std::optional<QString> stepperButtonDown(MVStepperButton *button, const QString &text) override;

protected:
    void mousePressEvent(QMouseEvent *e) override;

private:
    double m_minValue = 0;
    double m_maxValue = 10;
    double m_increment = 1;
    double m_currentValue = 0;
    bool m_valueWraps = true;
};
