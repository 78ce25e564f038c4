#pragma once
// The text of a callout box: frameless and transparent, drawn over the box
// its callout view paints. While not editable, presses and drags on it are
// the callout view's.

#include "MVEditorTextView.h"

class MVCalloutTextView : public MVEditorTextView {
    Q_OBJECT
public:
    explicit MVCalloutTextView(QWidget *parent = nullptr) : MVEditorTextView(parent) {}
};
