/*
 * Keeps one colour that the setter changes and the paint event reads; a new colour schedules a
 * repaint, an equal one does not.
 */
#pragma once
// The notice bar's background: filled with its colour.

#include <QColor>
#include <QWidget>

class MVFormToolBarView : public QWidget {
    Q_OBJECT
public:
    explicit MVFormToolBarView(QWidget *parent = nullptr) : QWidget(parent) {}
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor &color)
    {
        if (color == m_backgroundColor)
            return;
        m_backgroundColor = color;
        update();
    }

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    // Invalid until first set, which leaves the bar unpainted.
    QColor m_backgroundColor;
};
