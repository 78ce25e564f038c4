/*
 * Fills a pull-down menu with drawn line samples and turns a chosen entry back into a pair of
 * styles. initPopBtn numbers the entries from one running count, and the setters use these tags to
 * find entries, move the tick and redraw the title. A click goes through clickMenuItem, which
 * decodes the tag, calls the same setters and then emits action.
 */
#include "MVLineEndStylePopBtn.h"

#include "MVLineEndStyleButton.h"
#include "MVPictureMenuAction.h"

#include <QEvent>

MVLineEndStylePopBtn::MVLineEndStylePopBtn(QWidget *parent) : cocoa::PopUpButton(parent)
{
    initMembers();
}

void MVLineEndStylePopBtn::initMembers()
{
    setPullsDown(true);
    m_type = MVLineEndStyleButton::BothEnds;
    m_startStyle = MVLineEndStyleButton::kNoLineEnd;
    m_endStyle = MVLineEndStyleButton::kNoLineEnd;
    m_menuItemCount = 0;
    m_startStyleItemIndex = -1;
    m_endStyleItemIndex = -1;
    initPopBtn(m_type, m_startStyle, m_endStyle);
}

QImage MVLineEndStylePopBtn::drawBorderStyle(qint64 startStyle, qint64 endStyle) const
{
    return MVLineEndStyleButton::drawBorderStyleSample(startStyle, endStyle, isEnabled(), devicePixelRatioF());
}

QAction *MVLineEndStylePopBtn::createItem(const QImage &image, qint64 tag)
{
    auto *item = new MVPictureMenuAction(image, QString(), popUpMenu());
    MVPictureMenuAction::setTag(item, tag);
    item->setData(tag);
    return item;
}

QImage MVLineEndStylePopBtn::imageOfItem(const QAction *item) const
{
    return MVPictureMenuAction::imageOf(item);
}

QAction *MVLineEndStylePopBtn::itemWithTag(qint64 tag) const
{
    // A separator is given no tag and would read as 0, which is the title's tag in the first
    // build, so separators are passed over.
    for (QAction *item : itemArray())
        if (!item->isSeparator() && MVPictureMenuAction::tag(item) == tag)
            return item;
    return nullptr;
}

void MVLineEndStylePopBtn::addFirstmenuItem(QMenu *menu, qint64 startStyle, qint64 endStyle)
{
    menu->addAction(createItem(drawBorderStyle(startStyle, endStyle), m_menuItemCount++));
}

// The index is noted before the first entry takes its number, so style s has the tag index + s. In
// the first build with both ends the title is 0, the start styles are 1 to 10, the separator uses
// up 11 and the end styles are 12 to 21. A rebuild does not reset the count: its title gets 22.
void MVLineEndStylePopBtn::addBlock(QMenu *menu, bool start)
{
    (start ? m_startStyleItemIndex : m_endStyleItemIndex) = m_menuItemCount;
    const qint64 chosen = start ? m_startStyle : m_endStyle;
    const qint64 none = MVLineEndStyleButton::kNoLineEnd;
    for (qint64 style = 0; style <= none; ++style) {
        QAction *item = createItem(start ? drawBorderStyle(style, none) : drawBorderStyle(none, style),
                                   m_menuItemCount++);
        MVPictureMenuAction::setState(item, style == chosen);
        menu->addAction(item);
    }
}

void MVLineEndStylePopBtn::addStartStyleMenuItems(QMenu *menu)
{
    addBlock(menu, true);
}

void MVLineEndStylePopBtn::addEndStyleMenuItems(QMenu *menu)
{
    addBlock(menu, false);
}

void MVLineEndStylePopBtn::addSeparatorItem(QMenu *menu)
{
    menu->addSeparator();
    ++m_menuItemCount;
}

void MVLineEndStylePopBtn::initPopBtn(qint64, qint64 startStyle, qint64 endStyle)
{
    removeAllItems();
    // The new menu is installed before the entries are made, since createItem takes popUpMenu() as
    // their parent.
    auto *menu = new QMenu(this);
    setPopUpMenu(menu);
    const qint64 none = MVLineEndStyleButton::kNoLineEnd;
    if (m_type == MVLineEndStyleButton::StartOnly) {
        addFirstmenuItem(menu, startStyle, none);
        addStartStyleMenuItems(menu);
    } else if (m_type == MVLineEndStyleButton::BothEnds) {
        addFirstmenuItem(menu, startStyle, endStyle);
        addStartStyleMenuItems(menu);
        addSeparatorItem(menu);
        addEndStyleMenuItems(menu);
    } else {
        addFirstmenuItem(menu, none, endStyle);
        addEndStyleMenuItems(menu);
    }
    synchronizeTitleAndSelectedItem();
}

void MVLineEndStylePopBtn::redrawTitle()
{
    if (auto *title = qobject_cast<MVPictureMenuAction *>(itemAtIndex(0)))
        title->setImage(drawBorderStyle(m_startStyle, m_endStyle));
    synchronizeTitleAndSelectedItem();
}

void MVLineEndStylePopBtn::setStartStyle(qint64 style)
{
    // The old tick is cleared first, so choosing the current style again leaves it on.
    // m_startStyle must still hold the old style here, as it gives the tag to clear.
    MVPictureMenuAction::setState(itemWithTag(m_startStyleItemIndex + m_startStyle), false);
    MVPictureMenuAction::setState(itemWithTag(m_startStyleItemIndex + style), true);
    m_startStyle = style;
    redrawTitle();
}

void MVLineEndStylePopBtn::setEndStyle(qint64 style)
{
    MVPictureMenuAction::setState(itemWithTag(m_endStyleItemIndex + m_endStyle), false);
    MVPictureMenuAction::setState(itemWithTag(m_endStyleItemIndex + style), true);
    m_endStyle = style;
    redrawTitle();
}

void MVLineEndStylePopBtn::clickMenuItem(QAction *item)
{
    // Starts from the current styles because stylesForTag leaves the one not concerned as it was.
    // The setters run before the signal, so a receiver reads the new styles.
    qint64 start = m_startStyle, end = m_endStyle;
    MVLineEndStyleButton::stylesForTag(MVPictureMenuAction::tag(item), m_type, m_startStyleItemIndex,
                                       m_endStyleItemIndex, &start, &end);
    if (m_type == MVLineEndStyleButton::EndOnly) {
        setEndStyle(end);
    } else if (m_type == MVLineEndStyleButton::StartOnly) {
        setStartStyle(start);
    } else {
        setStartStyle(start);
        setEndStyle(end);
    }
    emit action(this);
}

void MVLineEndStylePopBtn::changeEvent(QEvent *e)
{
    cocoa::PopUpButton::changeEvent(e);
    // The samples are images drawn for one enabled state, so a change of that state needs new
    // ones. The ticks come back from the stored styles.
    if (e->type() == QEvent::EnabledChange)
        initPopBtn(m_type, m_startStyle, m_endStyle);
}

#include "moc_MVLineEndStylePopBtn.cpp"
