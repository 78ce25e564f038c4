/*
 * Edits a note's text as plain text. Selectability is remembered apart from Qt's interaction
 * flags, so it survives each switch between editable and read-only.
 */
#include "MVAnnotPopTextView.h"

#include "MVAnnotationPopTextView.h"

#include <QApplication>

MVAnnotPopTextView::MVAnnotPopTextView(MVAnnotationPopTextView *note, QWidget *parent)
    : QTextEdit(parent), m_note(note)
{
    // Pasted text loses its formatting, which toPlainText() could not carry to the note anyway.
    setAcceptRichText(false);
    QFont f = QApplication::font();
    f.setBold(true);
    f.setPointSizeF(12);
    setFont(f);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // An alpha of 204 out of 255 makes the white ground 80% opaque.
    setStyleSheet(QStringLiteral("QTextEdit { background: rgba(255, 255, 255, 204); }"));
    connect(this, &QTextEdit::textChanged, this, [this] {
        if (m_note)
            m_note->textDidChange(toPlainText());
    });
}

// Only the two selection flags change; the editing flag stays as setReadOnly left it.
void MVAnnotPopTextView::setSelectable(bool selectable)
{
    m_selectable = selectable;
    Qt::TextInteractionFlags flags = textInteractionFlags();
    flags.setFlag(Qt::TextSelectableByMouse, selectable);
    flags.setFlag(Qt::TextSelectableByKeyboard, selectable);
    setTextInteractionFlags(flags);
}

void MVAnnotPopTextView::setEditable(bool editable)
{
    setReadOnly(!editable);
    // setReadOnly resets the interaction flags; keep selection as it was.
    setSelectable(m_selectable);
}

#include "moc_MVAnnotPopTextView.cpp"
