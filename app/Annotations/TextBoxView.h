#pragma once
// The text of a text box being edited, with a delegate field of its own
// (the box hears of text changes through the text view's change signal).

#include "MVEditorTextView.h"

class MVAnnotTextBoxView;

class TextBoxView : public MVEditorTextView {
    Q_OBJECT
public:
    explicit TextBoxView(QWidget *parent = nullptr) : MVEditorTextView(parent) {}
    MVAnnotTextBoxView *delegate() const { return m_delegate; }
    void setDelegate(MVAnnotTextBoxView *delegate) { m_delegate = delegate; }

private:
    MVAnnotTextBoxView *m_delegate = nullptr;
};
