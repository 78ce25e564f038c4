#include "MVStepperNumButton.h"

#include "strings/NumericValue.h"

#include <QMouseEvent>

#include <cmath>

MVStepperNumButton::MVStepperNumButton(QWidget *parent) : MVStepperButton(parent)
{
    setDelegate(this);
}

void MVStepperNumButton::setCurrentValue(double value)
{
    // Not a number passes both comparisons: it would reach the owner as a
    // line width or opacity. It counts as the minimum.
    if (std::isnan(value))
        value = m_minValue;
    if (value > m_maxValue)
        value = m_maxValue;
    if (value < m_minValue)
        value = m_minValue;
    m_currentValue = value;
    setValue(QString::asprintf("%f", value));
}

std::optional<QString> MVStepperNumButton::stepperButtonUp(MVStepperButton *, const QString &text)
{
    double n = double(cocoa::floatValue(text)) + m_increment;
    if (n > m_maxValue)
        n = m_valueWraps ? m_minValue : m_maxValue;
    setCurrentValue(n);
    return QString::asprintf("%.1f", n);
}

std::optional<QString> MVStepperNumButton::stepperButtonDown(MVStepperButton *, const QString &text)
{
    double n = double(cocoa::floatValue(text)) - m_increment;
    if (n < m_minValue)
        n = m_valueWraps ? m_maxValue : m_minValue;
    setCurrentValue(n);
    return QString::asprintf("%.1f", n);
}

void MVStepperNumButton::mousePressEvent(QMouseEvent *e)
{
    MVStepperButton::mousePressEvent(e);
    // Disabled steppers get no presses, so this is never a disabled one.
    if (e->button() == Qt::LeftButton)
        sendAction();
}

#include "moc_MVStepperNumButton.cpp"
