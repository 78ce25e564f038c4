/*
 * Shows one of two pictures and title colours depending on whether the button is the selected one.
 * A left press sends the action and then selects the button through setEnabled, which swaps the
 * picture and sets the title again for the new colour.
 */
#include "DVPreferencesTypeButton.h"

#include <QMouseEvent>

DVPreferencesTypeButton::DVPreferencesTypeButton(QWidget *parent) : cocoa::Button(parent) {}

DVPreferencesTypeButton::DVPreferencesTypeButton(cocoa::FromInterfaceFile tag, QWidget *parent)
    : cocoa::Button(tag, parent)
{
}

QColor DVPreferencesTypeButton::titleColor(int index)
{
    static const QColor colors[2] = {QColor::fromRgbF(27 / 255.0f, 179 / 255.0f, 1.0f),
                                     QColor::fromRgbF(170 / 255.0f, 170 / 255.0f, 170 / 255.0f)};
    return colors[index ? 1 : 0];
}

void DVPreferencesTypeButton::awakeFromNib()
{
    // Index 0 is the selected look and 1 the other, as in titleColor; the guard keeps a second
    // call from copying a picture that setEnabled has already swapped.
    if (m_statusImages.isEmpty())
        m_statusImages = {alternateImage().copy(), image().copy()};
}

void DVPreferencesTypeButton::setEnabled(bool notCurrent)
{
    m_isSelected = !notCurrent;
    if (!m_statusImages.isEmpty())
        setImage(m_statusImages.at(notCurrent ? 1 : 0));
    // The colour is part of the attributed title, so it changes only when the title is built
    // again.
    setTitle(title());
}

void DVPreferencesTypeButton::setTitle(const QString &title)
{
    cocoa::AttributedString t(title);
    QTextCharFormat f;
    f.setForeground(titleColor(m_isSelected ? 0 : 1));
    f.setFont(font());
    t.addAttributes(f);
    t.alignment = CenterAlignment;
    setAttributedTitle(t);
}

void DVPreferencesTypeButton::mousePressEvent(QMouseEvent *e)
{
    e->accept();
    if (e->button() != Qt::LeftButton || m_isSelected)
        return;
    sendAction();
    setEnabled(false);
}

void DVPreferencesTypeButton::mouseReleaseEvent(QMouseEvent *e)
{
    // The press did the work; the standard tracking sends nothing more.
    e->accept();
}

#include "moc_DVPreferencesTypeButton.cpp"
