#pragma once
// The text of a typewriter editor. While not editable, presses and drags on
// it are the editor view's. Lines keep 5 units free at each end, the room
// the editor's line measure (`maxWidthOfLines`) adds. Its context menu is
// cut, copy and paste alone.

#include "MVEditorTextView.h"

class QMenu;

class MVTextView : public MVEditorTextView {
    Q_OBJECT
public:
    explicit MVTextView(QWidget *parent = nullptr);
    // The menu of a right click, owned by the caller: Cut, Copy and Paste,
    // each enabled where it applies.
    QMenu *createContextMenu(QWidget *parent = nullptr);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
};
