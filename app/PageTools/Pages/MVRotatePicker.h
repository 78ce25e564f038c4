#pragma once
// An angle from 0 to 360 degrees as a number field beside a degree wheel;
// the two follow each other. The target is told of every change the user
// makes, never of setRotate.

#include <QWidget>

#include <functional>

class MVDegreeWheel;
class QLineEdit;

class MVRotatePicker : public QWidget {
    Q_OBJECT
public:
    explicit MVRotatePicker(QWidget *parent = nullptr);

    long rotate() const { return m_rotate; }
    void setRotate(long rotate);
    // 0 field left and wheel right, 1 wheel left and field right.
    long alignMode() const { return m_alignMode; }
    void setAlignMode(long mode);
    void setAction(std::function<void(MVRotatePicker *)> action) { m_action = std::move(action); }

    QLineEdit *textField() const { return m_textField; }
    MVDegreeWheel *degreeWheel() const { return m_degreeWheel; }

    void clickDegreeWheelButton(MVDegreeWheel *wheel);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void textDidChange();
    void showDegree(long degree);

    long m_rotate = 0;
    long m_alignMode = 0;
    QLineEdit *m_textField = nullptr;
    MVDegreeWheel *m_degreeWheel = nullptr;
    std::function<void(MVRotatePicker *)> m_action;
};
