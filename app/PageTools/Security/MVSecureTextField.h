#pragma once
// A password field that takes no pasted text: neither the paste shortcut, the
// context menu's Paste (shown disabled), the X11 middle click nor a drop.

#include <QLineEdit>

class MVSecureTextField : public QLineEdit {
public:
    explicit MVSecureTextField(QWidget *parent = nullptr);

    // Wipes the text and the undo history that could give it back.
    void clearSecret();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool event(QEvent *event) override;
};
