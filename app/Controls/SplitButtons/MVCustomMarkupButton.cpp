/*
 * Reports a left press at once through one of two signals; a press exactly on the dividing
 * coordinate counts as the first.
 */
#include "MVCustomMarkupButton.h"

#include <QMouseEvent>

// The plain flag is needed because virtual calls made in the base constructor would not reach the
// empty overrides here.
MVCustomMarkupButton::MVCustomMarkupButton(QWidget *parent) : MVMarkupButton(parent, true) {}

void MVCustomMarkupButton::mousePressEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton) {
        e->ignore();
        return;
    }
    update();
    if (e->position().x() > dividingCoordinate())
        emit secondAction(this);
    else
        emit firstAction(this);
}

void MVCustomMarkupButton::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        e->ignore();
}

#include "moc_MVCustomMarkupButton.cpp"
