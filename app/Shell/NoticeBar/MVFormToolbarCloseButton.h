#pragma once
// The notice bar's close box: its picture changes while the pointer is over it.

#include "controls/Button.h"

class MVFormToolbarCloseButton : public cocoa::Button {
    Q_OBJECT
public:
    explicit MVFormToolbarCloseButton(QWidget *parent = nullptr);
    // 0 normal, 1 pointer inside.
    int mouseState() const { return m_mouseState; }

protected:
    void enterEvent(QEnterEvent *e) override;
    void leaveEvent(QEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

private:
    void setMouseState(int state);
    int m_mouseState = 0;
};
