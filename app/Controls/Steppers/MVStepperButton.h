#pragma once
// A drawn control showing a value in an editable field with up and down
// arrows at its right end; what a step does is its delegate's answer.
//
// Target/action: `action(sender)` is the action and whatever is connected to
// it the target. Enabled state is QWidget's: the arrow and field changes of
// enabling run on QEvent::EnabledChange, so setting the same state again
// does nothing; a disabled stepper gets no presses, and disabling it during
// a press ends the pressed look, since no release will reach it.
//
// A double click is two presses: QWidget hands the double-click event,
// which stands for the second press, to mousePressEvent.

#include "MVStepperButtonDelegate.h"

#include <QColor>
#include <QWidget>

#include <memory>

namespace cocoa {
class NumberFormatter;
class TextField;
} // namespace cocoa

class MVStepperButton : public QWidget {
    Q_OBJECT
public:
    explicit MVStepperButton(QWidget *parent = nullptr);

    QString value() const;
    void setValue(const QString &value);
    std::shared_ptr<cocoa::NumberFormatter> formatter() const;
    void setFormatter(const std::shared_ptr<cocoa::NumberFormatter> &formatter);

    // Not owned: a delegate clears itself before it goes.
    void setDelegate(MVStepperButtonDelegate *delegate) { m_delegate = delegate; }
    MVStepperButtonDelegate *delegate() const { return m_delegate; }
    cocoa::TextField *textField() const { return m_textField; }

    // Creates the field on the first call; later calls only move it.
    void initTextField();

    // The largest whole size of the font's face whose default line height
    // fits the rectangle's height: 0 when not even size 1 fits, -1 for a
    // negative height. The text plays no part.
    static double fontSizeFitRect(const QFont &font, const QRectF &rect, const QString &text);

    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor &c) { m_borderColor = c; update(); }
    QColor startColor() const { return m_startColor; }
    void setStartColor(const QColor &c) { m_startColor = c; update(); }
    QColor endColor() const { return m_endColor; }
    void setEndColor(const QColor &c) { m_endColor = c; update(); }
    QColor upArrowColor() const { return m_upArrowColor; }
    void setUpArrowColor(const QColor &c) { m_upArrowColor = c; update(); }
    QColor downArrowColor() const { return m_downArrowColor; }
    void setDownArrowColor(const QColor &c) { m_downArrowColor = c; update(); }

    // The arrow colour of a step being pressed.
    static QColor pressedArrowColor();

signals:
    void action(MVStepperButton *sender);

protected:
    void sendAction() { emit action(this); }
    void drawFrameAndGraphic(QPainter &p);
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    QRect fieldFrame() const;

    cocoa::TextField *m_textField = nullptr;
    MVStepperButtonDelegate *m_delegate = nullptr;
    QColor m_borderColor = QColor(193, 193, 193);
    QColor m_startColor = QColor(Qt::white);
    QColor m_endColor = QColor(Qt::white);
    QColor m_upArrowColor = QColor(Qt::black);
    QColor m_downArrowColor = QColor(Qt::black);
};
