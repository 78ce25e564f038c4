#include "MVMenuButton.h"

#include "MVMenuButtonClickDelegate.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>

void MVMenuButton::mousePressEvent(QMouseEvent *e)
{
    m_menuOpenedByPress = false;
    if (e->button() == Qt::RightButton) {
        e->accept();
        return;
    }
    if (e->button() != Qt::LeftButton) {
        e->ignore();
        return;
    }
    // Replaces the inherited press handling: no pressed picture.
    if (!isEnabled() || clickCount() >= 2)
        return;
    if (m_clickDelegate)
        m_clickDelegate->mvMenuButtonClick(this);
    if (QMenu *m = menu()) {
        m_menuOpenedByPress = true;
        m->popup(e->globalPosition().toPoint());
    }
}

void MVMenuButton::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() == Qt::RightButton) {
        e->accept();
        return;
    }
    // The platform's menu tracking swallows the release of the press that
    // opened it; without a menu the release is the inherited one.
    if (m_menuOpenedByPress) {
        m_menuOpenedByPress = false;
        return;
    }
    MVGeneralImageButton::mouseReleaseEvent(e);
}

void MVMenuButton::contextMenuEvent(QContextMenuEvent *e)
{
    e->accept();
}

#include "moc_MVMenuButton.cpp"
