/*
 * Turns a right press into a row selection followed by the menu, and routes the delete keys to the
 * delegate. mousePressEvent asks menuForEvent, which changes the selection before returning the
 * menu, so the menu's commands find the clicked row selected.
 */
#include "MVRightMenuTableView.h"

#include "MVRightMenuTableViewDelegate.h"

#include <QContextMenuEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>

MVRightMenuTableView::MVRightMenuTableView(QWidget *parent) : QTableView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // The press decides the menu; the context-menu event only shows it.
    setContextMenuPolicy(Qt::DefaultContextMenu);
}

// The QPointer reads null if the menu has already been deleted elsewhere, and deleting null does
// nothing.
MVRightMenuTableView::~MVRightMenuTableView() { delete m_rightMouseMenu.data(); }

void MVRightMenuTableView::setRightMouseMenu(QMenu *menu)
{
    // Without this check, setting the same menu again would delete it and then keep it.
    if (menu == m_rightMouseMenu)
        return;
    delete m_rightMouseMenu.data();
    m_rightMouseMenu = menu;
}

QMenu *MVRightMenuTableView::menuForEvent(Qt::MouseButton button, const QPoint &position)
{
    // Only the right button brings up a menu.
    if (button != Qt::RightButton)
        return nullptr;
    const QModelIndex index = indexAt(position);
    if (!index.isValid()) {
        clearSelection();
        return nullptr;
    }
    selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // NoUpdate moves the current cell without touching the selection just made.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    return m_rightMouseMenu;
}

void MVRightMenuTableView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        if (QMenu *menu = menuForEvent(Qt::RightButton, event->position().toPoint()))
            menu->popup(event->globalPosition().toPoint());
        // The base class never sees a right press, so it cannot change the selection afterwards.
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
}

void MVRightMenuTableView::contextMenuEvent(QContextMenuEvent *event)
{
    // The right press has shown the menu already; keyboard requests show none.
    event->accept();
}

void MVRightMenuTableView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) {
        // Accepted even with no delegate, so the key reaches neither the table nor its parent.
        event->accept();
        if (m_peDelegate)
            m_peDelegate->deleteKeyPressedInTableView(this);
        return;
    }
    QTableView::keyPressEvent(event);
}

#include "moc_MVRightMenuTableView.cpp"
