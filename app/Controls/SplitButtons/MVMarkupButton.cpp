#include "MVMarkupButton.h"

#include "controls/MenuConfinement.h"

#include <QMenu>
#include <QMouseEvent>

MVMarkupButton::MVMarkupButton(QWidget *parent) : MVSplitButtonBase(parent, false) {}

MVMarkupButton::MVMarkupButton(QWidget *parent, bool plain) : MVSplitButtonBase(parent, plain) {}

void MVMarkupButton::mousePressEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton) {
        e->ignore();
        return;
    }
    const bool right = e->position().x() > dividingCoordinate();
    beginPress(right ? ClickRight : ClickLeft);
    if (pressedPartDisabledInOCRMode())
        return;
    setEndColor(pressedEndColor());
    if (right) {
        if (hasAction2()) {
            sendAction2();
        } else if (QMenu *menu = mainMenu()) {
            menu->setMinimumWidth(width());
            // Not a blocking run: the menu ends the press when it closes.
            cocoa::popUpConfinedMenu(menu, menuPosition(), kMenuHeightLimit);
        }
        return;
    }
    setSelected(!isSelected());
    sendAction();
}

void MVMarkupButton::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton) {
        e->ignore();
        return;
    }
    // The open menu tracks the pointer; it ends the press when it closes.
    if (mainMenu() && mainMenu()->isVisible())
        return;
    mouseUp();
}

#include "moc_MVMarkupButton.cpp"
