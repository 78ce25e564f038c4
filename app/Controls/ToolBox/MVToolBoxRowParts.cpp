/*
 * Keeps the full title apart from the displayed one and shortens it again whenever the text or the
 * width changes.
 */
#include "MVToolBoxRowParts.h"

MVToolBoxRowLabel::MVToolBoxRowLabel(QWidget *parent) : QLabel(parent)
{
    QFont f = font();
    f.setPixelSize(13);
    setFont(f);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setTextInteractionFlags(Qt::NoTextInteraction);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setTextFormat(Qt::PlainText);
}

void MVToolBoxRowLabel::setFullText(const QString &text)
{
    m_text = text;
    elide();
}

void MVToolBoxRowLabel::resizeEvent(QResizeEvent *e)
{
    QLabel::resizeEvent(e);
    elide();
}

void MVToolBoxRowLabel::elide()
{
    // Starts from m_text, not the displayed text, so a widened label regains its lost letters.
    QLabel::setText(fontMetrics().elidedText(m_text, Qt::ElideMiddle, qMax(0, width())));
}

#include "moc_MVToolBoxRowParts.cpp"
