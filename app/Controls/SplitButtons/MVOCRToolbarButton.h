#pragma once
// The toolbar's OCR split button: the left part starts OCR, the right part
// shows the OCR task list. The same frame, parts, menu and pictures as the
// markup button, but both parts act when the mouse button is released (the
// release position does not matter: a press counts for the part it began
// on), and its menu never opens. In mode 3 each part takes presses only
// while its own flag is on.

#include "MVSplitButtonBase.h"

namespace cocoa {
struct FromInterfaceFile;
}

class MVOCRToolbarButton : public MVSplitButtonBase {
    Q_OBJECT
public:
    explicit MVOCRToolbarButton(QWidget *parent = nullptr);
    // The interface-file path builds the same button; its owner then calls
    // awakeFromNib().
    MVOCRToolbarButton(cocoa::FromInterfaceFile, QWidget *parent = nullptr);

    // Localises the tool tip and subviews from the "Localizable" table.
    void awakeFromNib();

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
};
