/*
 * Rebuilds the attributed title from the plain one at each change, so that colour, font and
 * alignment are applied together.
 */
#include "MVButtonCell.h"

#include "colors/MVExtensions.h"

void MVButtonCell::setTitle(const QString &title)
{
    if (!m_textColor.isValid())
        m_textColor = MVExtensions::grayColor104();
    cocoa::AttributedString t(title);
    QTextCharFormat f;
    f.setForeground(m_textColor);
    f.setFont(font());
    t.addAttributes(f);
    t.alignment = LeftAlignment;
    setAttributedTitle(t);
}

// The colour is stored first because setTitle reads it; an invalid colour brings back grey 104.
void MVButtonCell::setTextColor(const QColor &color)
{
    m_textColor = color;
    setTitle(title());
}

#include "moc_MVButtonCell.cpp"
