#pragma once
// The text of a typewriter editor. While not editable, presses and drags on
// it are the editor view's. Lines keep 5 units free at each end, the room
// the editor's line measure (`maxWidthOfLines`) adds.

#include "MVEditorTextView.h"

class MVTextView : public MVEditorTextView {
    Q_OBJECT
public:
    explicit MVTextView(QWidget *parent = nullptr) : MVEditorTextView(parent) { setLinePadding(5); }
};
