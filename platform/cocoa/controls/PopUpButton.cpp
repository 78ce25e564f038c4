/*
 * Shows the first entry of a menu as the face of a push button and opens that menu below it on a
 * left press. Changes to the menu's entries arrive through eventFilter, which refreshes the face;
 * a choice arrives through the menu's triggered signal, is stored and goes on to clickMenuItem.
 * The selected item is kept apart from the face, so storing a choice does not itself change what
 * the button shows. A menu has to be installed through setPopUpMenu, where the connections and the
 * event filter are made.
 */
#include "PopUpButton.h"

#include "MenuConfinement.h"

#include <QActionEvent>
#include <QMouseEvent>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace cocoa {

PopUpButton::PopUpButton(QWidget *parent) : QPushButton(parent)
{
    setPopUpMenu(new QMenu(this));
}

PopUpButton::~PopUpButton() = default;

void PopUpButton::setPopUpMenu(QMenu *menu)
{
    // Going on with the same menu would connect its signals twice and then delete the menu still
    // in use.
    if (menu == m_menu)
        return;
    QMenu *old = m_menu;
    m_menu = menu;
    if (menu) {
        // Makes the button the menu's parent and so its owner. The flags are passed along because
        // setParent without them would reset them, and the menu would no longer be a popup window.
        menu->setParent(this, menu->windowFlags());
        menu->installEventFilter(this);
        // Pulled down, the open menu lists the entries after the title entry.
        connect(menu, &QMenu::aboutToShow, this, [this] {
            m_hiddenTitle = m_pullsDown ? itemAtIndex(0) : nullptr;
            // Remembered so that an entry already hidden before opening stays hidden after
            // closing.
            m_titleWasVisible = m_hiddenTitle && m_hiddenTitle->isVisible();
            if (m_hiddenTitle)
                m_hiddenTitle->setVisible(false);
        });
        // Qt calls slots in connection order, so willPopUp runs with the title entry already
        // hidden.
        connect(menu, &QMenu::aboutToShow, this, &PopUpButton::willPopUp);
        connect(menu, &QMenu::aboutToHide, this, [this] {
            // Undoes the setDown(true) of mousePressEvent.
            setDown(false);
            if (m_hiddenTitle && m_titleWasVisible)
                m_hiddenTitle->setVisible(true);
            m_hiddenTitle = nullptr;
        });
        connect(menu, &QMenu::triggered, this, [this](QAction *item) {
            // Stored first, so clickMenuItem already finds the new selection.
            m_selectedItem = item;
            clickMenuItem(item);
        });
    }
    // Deferred, so that a signal of the old menu still being delivered can finish.
    if (old)
        old->deleteLater();
    synchronizeTitleAndSelectedItem();
}

void PopUpButton::removeAllItems()
{
    if (!m_menu)
        return;
    // Entries the menu owns go; those kept by the subclass stay theirs.
    // (QMenu::clear() would delete the menu's own at once.)
    const QList<QAction *> items = m_menu->actions();
    // The loop walks a copy, since removeAction changes the menu's own list.
    for (QAction *item : items) {
        m_menu->removeAction(item);
        if (item->parent() == m_menu)
            item->deleteLater();
    }
    m_selectedItem = nullptr;
    synchronizeTitleAndSelectedItem();
}

QList<QAction *> PopUpButton::itemArray() const
{
    return m_menu ? m_menu->actions() : QList<QAction *>();
}

QAction *PopUpButton::itemAtIndex(int index) const
{
    const QList<QAction *> items = itemArray();
    return index >= 0 && index < items.size() ? items.at(index) : nullptr;
}

QAction *PopUpButton::itemWithTitle(const QString &title) const
{
    for (QAction *item : itemArray())
        if (!item->isSeparator() && item->text() == title)
            return item;
    return nullptr;
}

void PopUpButton::selectItem(QAction *item)
{
    m_selectedItem = item && itemArray().contains(item) ? item : nullptr;
}

QImage PopUpButton::imageOfItem(const QAction *item) const
{
    if (!item || item->icon().isNull())
        return {};
    const QList<QSize> sizes = item->icon().availableSizes();
    // An icon that lists no sizes counts as no picture, so the face falls back to the entry's
    // text.
    return sizes.isEmpty() ? QImage() : item->icon().pixmap(sizes.last()).toImage();
}

void PopUpButton::synchronizeTitleAndSelectedItem()
{
    // Hidden entries stay in the menu's action list, so the face keeps its title while the open
    // menu hides that entry.
    QAction *title = itemAtIndex(0);
    const QImage picture = imageOfItem(title);
    setText(title && picture.isNull() ? title->text() : QString());
    if (picture.isNull()) {
        setIcon(QIcon());
    } else {
        setIcon(QIcon(QPixmap::fromImage(picture)));
        setIconSize(picture.deviceIndependentSize().toSize());
    }
}

bool PopUpButton::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == m_menu
        && (e->type() == QEvent::ActionAdded || e->type() == QEvent::ActionRemoved
            || e->type() == QEvent::ActionChanged)) {
        auto *event = static_cast<QActionEvent *>(e);
        // Adding or removing can change which entry is first; a mere change matters only in the
        // first entry.
        if (e->type() != QEvent::ActionChanged || event->action() == itemAtIndex(0))
            synchronizeTitleAndSelectedItem();
    }
    return QPushButton::eventFilter(watched, e);
}

void PopUpButton::mousePressEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton || !m_menu) {
        QPushButton::mousePressEvent(e);
        return;
    }
    setDown(true);
    m_menu->setMinimumWidth(width());
    const QPoint under = mapToGlobal(QPoint(0, height() + 1));
    // A limit of 0 or less means no limit.
    if (m_menuHeightLimit > 0)
        popUpConfinedMenu(m_menu, under, m_menuHeightLimit);
    else
        m_menu->popup(under);
}

void PopUpButton::paintEvent(QPaintEvent *)
{
    QStylePainter p(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // The menu is opened by mousePressEvent, not by QPushButton's own menu support, so the style
    // has to be told that there is one.
    option.features |= QStyleOptionButton::HasMenu;
    p.drawControl(QStyle::CE_PushButton, option);
}

} // namespace cocoa
