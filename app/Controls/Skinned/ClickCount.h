#pragma once
// The toolkit's click count for Qt's presses: Qt delivers the second press of
// a double click as a press (and then a double-click event); a press close in
// time and place to the previous one counts 2.

#include <QGuiApplication>
#include <QMouseEvent>
#include <QStyleHints>

class ClickCount {
public:
    // Feed every press; answers its click count.
    int press(const QMouseEvent *e)
    {
        const QStyleHints *hints = QGuiApplication::styleHints();
        const bool again = m_lastTime != 0 && e->button() == m_lastButton
                           && e->timestamp() - m_lastTime < ulong(hints->mouseDoubleClickInterval())
                           && (e->position() - m_lastPos).manhattanLength() <= hints->mouseDoubleClickDistance();
        m_count = again ? m_count + 1 : 1;
        m_lastTime = e->timestamp();
        m_lastPos = e->position();
        m_lastButton = e->button();
        return m_count;
    }

private:
    int m_count = 0;
    ulong m_lastTime = 0;
    QPointF m_lastPos;
    Qt::MouseButton m_lastButton = Qt::NoButton;
};
