#pragma once
// The split button's frame, dividing line, triangle and bottom line with no
// menu, no picture and no pressed look: a press left of the dividing line
// sends `firstAction`, one right of it `secondAction`. Whatever is connected
// to a signal is its target; nothing connected, nothing sent (the toolkit
// would pass an unset target's action along the responder chain, which Qt
// widgets do not have).

#include "MVMarkupButton.h"

class MVCustomMarkupButton : public MVMarkupButton {
    Q_OBJECT
public:
    explicit MVCustomMarkupButton(QWidget *parent = nullptr);

    void initMenu() override {}
    void setMode(qint64) override {}

signals:
    void firstAction(MVCustomMarkupButton *sender);
    void secondAction(MVCustomMarkupButton *sender);

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseUp() override {}
};
