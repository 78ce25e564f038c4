#pragma once
// The text area of a pop-up note. Every change of its text, typed or not,
// goes to the note with the whole new text.

#include <QTextEdit>

class MVAnnotationPopTextView;

class MVAnnotPopTextView : public QTextEdit {
    Q_OBJECT
public:
    explicit MVAnnotPopTextView(MVAnnotationPopTextView *note, QWidget *parent = nullptr);

    MVAnnotationPopTextView *note() const { return m_note; }
    // Selectable and editable follow the document's permissions.
    void setSelectable(bool selectable);
    void setEditable(bool editable);
    bool isSelectable() const { return m_selectable; }
    bool isEditable() const { return !isReadOnly(); }

private:
    MVAnnotationPopTextView *m_note;
    bool m_selectable = true;
};
