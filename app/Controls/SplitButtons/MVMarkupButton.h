#pragma once
// The toolbar's split button for the text-markup tool. Its left part shows
// the current markup's picture and switches the tool on and off at the
// press; its right part opens the menu of highlight colours and the
// underline and strikethrough tools (or, with `action2` connected, sends
// that instead). Every choice sends `action`; the target reads isSelected,
// mode and highlightColor.

#include "MVSplitButtonBase.h"

class MVMarkupButton : public MVSplitButtonBase {
    Q_OBJECT
public:
    explicit MVMarkupButton(QWidget *parent = nullptr);

protected:
    // `plain`: no menu and no mode picture.
    MVMarkupButton(QWidget *parent, bool plain);

    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
};
