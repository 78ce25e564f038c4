/*
 * Builds a pull-down menu of line samples whose title entry repeats the chosen one.
 * clickMenuItem() stores the choice through setDashStyle() and then emits action(), so receivers
 * already read the new style. A change of the enabled state rebuilds the menu, because the samples
 * are pictures with their colour drawn in.
 */
#include "MVDashStylePopBtn.h"

#include "MVDashStyleButton.h"
#include "MVPictureMenuAction.h"

#include <QEvent>

MVDashStylePopBtn::MVDashStylePopBtn(QWidget *parent) : cocoa::PopUpButton(parent)
{
    initMembers();
}

void MVDashStylePopBtn::initMembers()
{
    setPullsDown(true);
    m_dashStyle = 0;
    initDashStyleMenu(m_dashStyle);
}

QImage MVDashStylePopBtn::drawDashStyle(qint64 style) const
{
    return MVDashStyleButton::drawDashStyleSample(style, isEnabled(), devicePixelRatioF());
}

QAction *MVDashStylePopBtn::createItem(const QImage &image, qint64 tag)
{
    auto *item = new MVPictureMenuAction(image, QString(), popUpMenu());
    MVPictureMenuAction::setTag(item, tag);
    item->setData(tag);
    return item;
}

QImage MVDashStylePopBtn::imageOfItem(const QAction *item) const
{
    return MVPictureMenuAction::imageOf(item);
}

QAction *MVDashStylePopBtn::itemWithTag(qint64 tag) const
{
    for (QAction *item : itemArray())
        if (MVPictureMenuAction::tag(item) == tag)
            return item;
    return nullptr;
}

void MVDashStylePopBtn::initDashStyleMenu(qint64 style)
{
    removeAllItems();
    auto *menu = new QMenu(this);
    // Must come before createItem(), which makes popUpMenu() the parent of each entry.
    setPopUpMenu(menu);
    // A title tag outside 0 to 4 keeps a search for a style from finding the title first.
    menu->addAction(createItem(drawDashStyle(style), kTitleTag));
    for (qint64 s = 0; s <= 4; ++s) {
        QAction *item = createItem(drawDashStyle(s), s);
        MVPictureMenuAction::setState(item, s == style);
        menu->addAction(item);
    }
    synchronizeTitleAndSelectedItem();
}

void MVDashStylePopBtn::setDashStyle(qint64 style)
{
    MVPictureMenuAction::setState(itemWithTag(m_dashStyle), false);
    MVPictureMenuAction::setState(itemWithTag(style), true);
    m_dashStyle = style;
    // The title is an entry of its own, apart from the ticked one, so its picture has to be
    // redrawn to follow the choice.
    if (auto *title = qobject_cast<MVPictureMenuAction *>(itemWithTag(kTitleTag)))
        title->setImage(drawDashStyle(style));
    synchronizeTitleAndSelectedItem();
}

void MVDashStylePopBtn::clickMenuItem(QAction *item)
{
    setDashStyle(MVPictureMenuAction::tag(item));
    emit action(this);
}

void MVDashStylePopBtn::changeEvent(QEvent *e)
{
    cocoa::PopUpButton::changeEvent(e);
    // The samples take the enabled or disabled colour.
    if (e->type() == QEvent::EnabledChange)
        initDashStyleMenu(m_dashStyle);
}

#include "moc_MVDashStylePopBtn.cpp"
