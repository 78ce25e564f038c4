/*
 * Keeps a row of two-state buttons of which the selected one is in state 0 and the others in state
 * 1. A click runs clickButton, which sets the states and then tells the delegate the tab's
 * position; selectItemAtIndex sets the same states silently. Adding, removing or resizing lays the
 * row out again.
 */
#include "MVToolBoxBar.h"

#include "Controls/MVCustomButton.h"
#include "MVToolBoxBarDelegate.h"

#include <QPainter>

MVToolBoxBar::MVToolBoxBar(QWidget *parent) : MVView(parent) {}

void MVToolBoxBar::addItemAtIndexAlternateSlipTooltipsIndex(const QImage &image, const QImage &alternate,
                                                            const QImage &slip, const QString &tooltip, int index)
{
    auto *button = new MVCustomButton(this);
    button->setFocusPolicy(Qt::NoFocus);
    button->setBordered(false);
    button->setImagePosition(cocoa::Button::ImageOnly);
    button->setImage(image);
    button->setAlternateImage(alternate);
    button->setSlipImage(slip);
    button->setToolTip(tooltip);
    button->setButtonType(cocoa::Button::OnOffButton);
    button->setState(1);
    connect(button, &cocoa::Button::action, this, [this, button] { clickButton(button); });
    if (index < 0 || index >= m_buttons.size())
        m_buttons.append(button);
    else
        m_buttons.insert(index, button);
    button->show();
    resizeButtons();
}

void MVToolBoxBar::removeItemAtIndex(int index)
{
    if (index < 0 || index >= m_buttons.size())
        return;
    delete m_buttons.takeAt(index);
    resizeButtons();
}

void MVToolBoxBar::selectItemAtIndex(int index)
{
    if (index < 0 || index >= m_buttons.size())
        return;
    for (int i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setState(i == index ? 0 : 1);
}

// Also gives 0 when no tab is selected or the bar is empty.
int MVToolBoxBar::selectedIndex() const
{
    for (int i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i]->state() == 0)
            return i;
    return 0;
}

// Sets every state outright, so a click on the selected tab leaves it selected. The delegate is
// called last and sees the new selection.
void MVToolBoxBar::clickButton(MVCustomButton *button)
{
    for (MVCustomButton *tab : std::as_const(m_buttons))
        tab->setState(tab == button ? 0 : 1);
    const int index = int(m_buttons.indexOf(button));
    if (index >= 0 && m_delegate)
        m_delegate->toolBoxBarActionAtIndex(this, index);
}

void MVToolBoxBar::resizeButtons()
{
    const int n = int(m_buttons.size());
    if (n == 0)
        return;
    // Three tabs in a bar 250 wide start at (250 - 150) / 2 = 50, then 100 and 150.
    const double firstX = (width() - n * 50.0) / 2;
    for (int i = 0; i < n; ++i)
        m_buttons[i]->setGeometry(int(std::floor(firstX + 50.0 * i)), 0, 50, 40);
}

void MVToolBoxBar::resizeEvent(QResizeEvent *e)
{
    MVView::resizeEvent(e);
    resizeButtons();
}

void MVToolBoxBar::didDrawRect(QPainter &p, const QRectF &)
{
    p.setPen(QPen(QColor(166, 166, 166), 1));
    // The middle of the last pixel row: 40.5 for a height of 41.
    const double y = height() - 0.5;
    p.drawLine(QPointF(0, y), QPointF(width(), y));
}

#include "moc_MVToolBoxBar.cpp"
