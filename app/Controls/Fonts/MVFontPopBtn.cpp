/*
 * Builds a font menu on first use and keeps its title, ticks and recent entries in step with the
 * chosen family. The menu holds a title entry, the recent fonts, a separator and then all
 * families. It is built once, by the first left press or the first setSelectedFontName(),
 * whichever comes first. Clicks and style changes that find an entry go through clickMenuItem(),
 * which selects by name and then emits action.
 */
#include "MVFontPopBtn.h"

#include "graphics/Font.h"
#include "resources/GXPDFFontManager.h"
#include "MVFontButton.h"
#include "MVFontManager.h"
#include "Controls/PullDowns/MVPictureMenuAction.h"
#include "Controls/PullDowns/MVPullDownButton.h"

#include <QMouseEvent>

MVFontPopBtn::MVFontPopBtn(QWidget *parent, MVFontManager *manager)
    : cocoa::PopUpButton(parent), m_manager(manager ? manager : MVFontManager::defaultFontManager())
{
    initMembers();
}

void MVFontPopBtn::initMembers()
{
    m_hasLoaded = false;
    setMenuHeightLimit(MVPullDownButton::kMenuHeightLimit);
    // The separator, the title entry and the connection are made once; a repeated call only resets
    // the state, so the handler is not connected twice.
    if (!m_separatorItem) {
        m_separatorItem = new QAction(this);
        m_separatorItem->setSeparator(true);
        m_titleItem = new QAction(QString(), this);
        connect(this, &cocoa::PopUpButton::willPopUp, this, &MVFontPopBtn::popUpButtonWillPopUpNotification);
    }
    m_recentMenuItems.clear();
    setPullsDown(true);
}

void MVFontPopBtn::popUpButtonWillPopUpNotification()
{
    // Keeps the title out of the open list of choices; setTitle() makes it visible again.
    m_titleItem->setVisible(false);
}

QImage MVFontPopBtn::imageOfItem(const QAction *item) const
{
    // The title entry shows the chosen family's name as text.
    return item == m_titleItem ? QImage() : MVPictureMenuAction::imageOf(item);
}

QAction *MVFontPopBtn::createMenuItemIsRecent(const QString &name, bool isRecent)
{
    return MVFontButton::makeFontEntry(m_manager, name, QImage(), isRecent, popUpMenu());
}

void MVFontPopBtn::loadFonts()
{
    // Blocks until the groups are installed; otherwise the menu could be built empty, and
    // m_hasLoaded would keep it so.
    m_manager->waitUntilRead();
    removeAllItems();
    auto *menu = new QMenu(this);
    menu->setTitle(QStringLiteral("LocalFontMenu"));
    menu->addAction(m_titleItem);
    // Before the entries are made, because createMenuItemIsRecent() takes popUpMenu() as their
    // parent.
    setPopUpMenu(menu);
    loadRecentFonts(menu);
    menu->addAction(m_separatorItem);
    loadAllFonts(menu);
    const QList<QAction *> items = menu->actions();
    // Entry 0 is the title. With recent fonts, entry 1 is the first of them; without, entry 1 is
    // the separator and entry 2 the first family. value() gives null past the end, so an empty
    // menu selects nothing.
    QAction *chosen = items.value(1) == m_separatorItem ? items.value(2) : items.value(1);
    if (chosen) {
        selectItem(chosen);
        setTitle(chosen->text());
    }
}

void MVFontPopBtn::loadRecentFonts(QMenu *menu)
{
    m_recentMenuItems.clear();
    const auto recent = m_manager->fontGroup(MVRecentFontsGroupName);
    for (const QString &name : recent ? recent->fontNames() : QStringList()) {
        if (QAction *item = createMenuItemIsRecent(name, true)) {
            menu->addAction(item);
            m_recentMenuItems << item;
        }
    }
    m_separatorItem->setVisible(!m_recentMenuItems.isEmpty());
}

void MVFontPopBtn::reloadRecentFonts(QMenu *menu)
{
    for (QAction *item : std::as_const(m_recentMenuItems)) {
        menu->removeAction(item);
        // Deletion is deferred to the event loop: setSelectedFontName() still clears the tick of
        // the previously selected entry after this call, and that may be one of these.
        item->deleteLater();
    }
    m_recentMenuItems.clear();
    const auto recent = m_manager->fontGroup(MVRecentFontsGroupName);
    for (const QString &name : recent ? recent->fontNames() : QStringList()) {
        QAction *item = createMenuItemIsRecent(name, true);
        if (!item)
            continue;
        // Each at position 1, after the title entry: the group in reverse.
        menu->insertAction(menu->actions().value(1), item);
        m_recentMenuItems << item;
    }
    m_separatorItem->setVisible(!m_recentMenuItems.isEmpty());
}

void MVFontPopBtn::loadAllFonts(QMenu *menu)
{
    const auto all = m_manager->fontGroup(MVAllFontsGroupName);
    for (const QString &family : all ? all->fontNames() : QStringList())
        if (QAction *item = createMenuItemIsRecent(family, false))
            menu->addAction(item);
}

// A family can stand in both sections, so its title can occur twice; the first match in
// itemArray() is taken, and its tag tells which section it belongs to.
QAction *MVFontPopBtn::entryTitled(const QString &title) const
{
    for (QAction *item : itemArray())
        if (item != m_titleItem && !item->isSeparator() && item->text() == title)
            return item;
    return nullptr;
}

void MVFontPopBtn::setTitle(const QString &title)
{
    m_titleItem->setText(title);
    m_titleItem->setVisible(true);
    synchronizeTitleAndSelectedItem();
}

QString MVFontPopBtn::selectedFontName() const
{
    return selectedItem() ? selectedItem()->text() : QString();
}

// A recent font is just selected and ticked. Another family is first added to the recent group,
// and its new recent entry is then selected in place of the one found.
void MVFontPopBtn::setSelectedFontName(const QString &name)
{
    if (!m_hasLoaded) {
        // Shared with mousePressEvent(), so that a later press does not rebuild the menu and lose
        // this selection.
        m_hasLoaded = true;
        loadFonts();
    }
    QAction *found = name.isNull() ? nullptr : entryTitled(name);
    if (!found) {
        // A null or unlisted name blanks the title and leaves the ticks and the recent group
        // alone.
        setTitle(QString());
        return;
    }
    const qint64 tag = MVPictureMenuAction::tag(found);
    const auto recent = m_manager->fontGroup(MVRecentFontsGroupName);
    const QStringList recentNames = recent ? recent->fontNames() : QStringList();
    for (const QString &r : recentNames) {
        // Tags are made from the name and the recent flag, so group names are compared with the
        // entry by tag and not by its text.
        if (MVFontButton::tagForName(r, true) != tag)
            continue;
        for (QAction *item : std::as_const(m_recentMenuItems))
            MVPictureMenuAction::setState(item, false);
        selectItem(found);
        MVPictureMenuAction::setState(found, true);
        setTitle(found->text());
        return;
    }
    const auto all = m_manager->fontGroup(MVAllFontsGroupName);
    for (const QString &family : all ? all->fontNames() : QStringList()) {
        if (MVFontButton::tagForName(family, false) != tag || !recent)
            continue;
        // Appended at the end; with six recent fonts held, the first one drops out.
        recent->addFontName(family);
        // Fetched before the reload, which takes the old recent entries out of the menu.
        QAction *previous = selectedItem();
        reloadRecentFonts(popUpMenu());
        if (previous)
            MVPictureMenuAction::setState(previous, false);
        for (QAction *item : std::as_const(m_recentMenuItems)) {
            if (MVPictureMenuAction::tag(item) == MVFontButton::tagForName(family, true)) {
                selectItem(item);
                MVPictureMenuAction::setState(item, true);
                break;
            }
        }
        setTitle(name);
        return;
    }
}

// True when some face of the selected family has exactly this trait value; a face with further
// traits does not count. The size of 12 only serves to look up the family.
bool MVFontPopBtn::canFontStyle(qint64 style) const
{
    const auto font = cocoa::Font::named(selectedFontName(), 12);
    if (!font)
        return false;
    for (const QString &face : GXPDFFontManager::faceNamesAtFamily(font->familyName()))
        if (GXPDFFontManager::fontTrait(face) == style)
            return true;
    return false;
}

void MVFontPopBtn::setFontStyle(qint64 style)
{
    const auto font = cocoa::Font::named(selectedFontName(), 12);
    if (!font)
        return;
    // Only the first face with the style counts. If it has no entry in the menu, the title is
    // blanked, and action is still emitted; if no face has the style, nothing happens.
    for (const QString &face : GXPDFFontManager::faceNamesAtFamily(font->familyName())) {
        if (GXPDFFontManager::fontTrait(face) != style)
            continue;
        if (QAction *item = entryTitled(face)) {
            clickMenuItem(item);
        } else {
            setTitle(QString());
            emit action(this);
        }
        return;
    }
}

void MVFontPopBtn::clickMenuItem(QAction *item)
{
    setSelectedFontName(item ? item->text() : QString());
    // After the selection, so that receivers read the new name from selectedFontName(). A null
    // entry blanks the title and is reported too.
    emit action(this);
}

void MVFontPopBtn::mousePressEvent(QMouseEvent *e)
{
    // The menu must be there before the base class handles the press.
    if (e->button() == Qt::LeftButton && !m_hasLoaded) {
        m_hasLoaded = true;
        loadFonts();
    }
    cocoa::PopUpButton::mousePressEvent(e);
}

#include "moc_MVFontPopBtn.cpp"
