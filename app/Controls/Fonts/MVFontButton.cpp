/*
 * Offers the installed fonts in a pull-down menu of preview pictures, with recently used ones on
 * top and a separator below them. A worker thread gathers the previews, then hands them to the
 * button's own thread, which builds the menu. Picking an entry goes through setSelectedFontName,
 * which adds the font to the recent group, rebuilds the recent block and selects the new entry
 * there. Entries are replaced at each rebuild, so they are recognised by a tag hashed from the
 * name and not by pointer.
 */
#include "MVFontButton.h"

#include "graphics/Font.h"
#include "resources/GXPDFFontManager.h"
#include "MVFontManager.h"
#include "localization/MVLocalization.h"
#include "controls/ImageView.h"
#include "Controls/PullDowns/MVPictureMenuAction.h"
#include "controls/TextField.h"

#include <QHash>
#include <QMenu>
#include <QMouseEvent>
#include <QThread>

namespace {

// Keeps the tag of a recent entry apart from that of the same font in the full list.
const QString kRecentSuffix = QStringLiteral("_Recent");

} // namespace

// The size of 12 has no effect on the result; the font is created just to ask for its display
// name.
QString MVFontButton::displayNameOr(const QString &name)
{
    const auto font = cocoa::Font::named(name, 12);
    return font ? font->displayName() : name;
}

// Returns null when no preview can be had, so callers must check before adding the entry. The tag
// is made from the localized title.
QAction *MVFontButton::makeFontEntry(MVFontManager *manager, const QString &name, const QImage &preview,
                                     bool isRecent, QObject *parent)
{
    const QString title = getLocalizedString(name);
    // The prepared preview was made for the unlocalized name, so it is used only when localization
    // left the name unchanged.
    const QImage image = title == name && !preview.isNull() ? preview : manager->fontFaceImage(title);
    if (image.isNull())
        return nullptr;
    // The entry shows only the preview; its title stays the name.
    auto *item = new MVPictureMenuAction(image, title, parent);
    const qint64 tag = tagForName(title, isRecent);
    MVPictureMenuAction::setTag(item, tag);
    item->setData(tag);
    return item;
}

MVFontButton::MVFontButton(QWidget *parent, MVFontManager *manager)
    : MVPullDownButton(parent), m_manager(manager ? manager : MVFontManager::defaultFontManager())
{
    initMembers();
}

MVFontButton::~MVFontButton()
{
    // Set before the join so that the worker stops after the font at hand. The join is needed
    // because the worker uses this object, and destroying a joinable std::thread ends the program.
    m_stop = true;
    if (m_loader.joinable())
        m_loader.join();
}

qint64 MVFontButton::tagForName(const QString &name, bool isRecent)
{
    // The fixed seed makes equal names give equal tags on every call: "Sample" is hashed as it
    // stands for the full list and as "Sample_Recent" for the recent block.
    return qint64(qHash(isRecent ? name + kRecentSuffix : name, 0));
}

void MVFontButton::initMembers()
{
    m_separatorItem = new QAction(this);
    m_separatorItem->setSeparator(true);
    setDelegate(this);
    setPullDownButtonStyle(ImageStyle);
    // Image style, but the name shows as text.
    textField()->setHidden(false);
    textField()->setReadOnly(true);
    textField()->setFocusPolicy(Qt::NoFocus);
    // The shown name is a label: a press on it opens the menu.
    textField()->setAttribute(Qt::WA_TransparentForMouseEvents);
    imageView()->setHidden(true);
    // Shown until the menu has been built and its first font selected.
    textField()->setStringValue(MVFontManager::defaultFont());
    m_loader = std::thread([this] { loadFonts(); });
}

// Called by the worker and by a mouse press; whichever sets the flag first does the loading, and
// later calls return at once without waiting for it.
void MVFontButton::loadFonts()
{
    if (m_hasLoaded.test_and_set())
        return;
    // On the button's own thread the menu is built directly, so it is ready when this returns.
    if (QThread::currentThread() == thread()) {
        installMenu(prepareFamilies());
        return;
    }
    const Prepared families = prepareFamilies();
    // A stopped run may hold only part of the fonts, so nothing is handed over.
    if (m_stop)
        return;
    // Widgets may be created only on the button's thread, so the menu is built there from a copy
    // of the list.
    QMetaObject::invokeMethod(this, [this, families] { installMenu(families); }, Qt::QueuedConnection);
}

// Can run on the worker, so it must not touch widgets. The stop flag is checked before each family
// to keep the destructor's wait short.
MVFontButton::Prepared MVFontButton::prepareFamilies() const
{
    Prepared prepared;
    for (const QString &family : GXPDFFontManager::availableFontNames()) {
        if (m_stop)
            break;
        prepared << qMakePair(family, m_manager->fontFaceImage(family));
    }
    return prepared;
}

QAction *MVFontButton::entryFor(const QString &name, const QImage &preview, bool isRecent)
{
    return makeFontEntry(m_manager, name, preview, isRecent, this);
}

QAction *MVFontButton::createMenuItemIsRecent(const QString &name, bool isRecent)
{
    return entryFor(name, QImage(), isRecent);
}

void MVFontButton::installMenu(const Prepared &families)
{
    // The recent group is read just below, so the manager must have finished reading first.
    m_manager->waitUntilRead();
    auto *fonts = new QMenu(this);
    fonts->setTitle(QStringLiteral("LocalFontMenu"));
    loadRecentFonts(fonts);
    fonts->addAction(m_separatorItem);
    for (const auto &[family, preview] : families)
        if (QAction *item = entryFor(family, preview, false))
            fonts->addAction(item);
    // Each opening rebuilds the recent block, which picks up changes made to the group in the
    // meantime.
    connect(fonts, &QMenu::aboutToShow, this, [this, fonts] { reloadRecentFonts(fonts); });
    setMenu(fonts);
    const QList<QAction *> items = fonts->actions();
    // The separator is always in the menu, so more than one item means at least one font. With no
    // recent fonts the separator comes first and the item after it is chosen.
    if (items.size() > 1) {
        QAction *chosen = items.first() == m_separatorItem ? items.at(1) : items.first();
        selectItem(chosen);
        setToolTip(chosen->text());
    }
    emit menuLoaded();
}

// Appends to a menu still being filled and forgets the earlier entries without removing them;
// reloadRecentFonts is the one for a menu in use.
void MVFontButton::loadRecentFonts(QMenu *menu)
{
    m_recentMenuItems.clear();
    const auto recent = m_manager->fontGroup(MVRecentFontsGroupName);
    const QStringList names = recent ? recent->fontNames() : QStringList();
    for (const QString &name : names) {
        if (QAction *item = createMenuItemIsRecent(name, true)) {
            menu->addAction(item);
            m_recentMenuItems << item;
        }
    }
    m_separatorItem->setVisible(!m_recentMenuItems.isEmpty());
}

void MVFontButton::reloadRecentFonts(QMenu *menu)
{
    // A recent entry that was selected is selected again in the new block.
    QAction *selected = selectedItem();
    const bool selectedWasRecent = selected && m_recentMenuItems.contains(selected);
    // Read before the old entries go, since the new ones can be matched only by tag.
    const qint64 selectedTag = selectedWasRecent ? MVPictureMenuAction::tag(selected) : 0;
    const bool ticked = selectedWasRecent && MVPictureMenuAction::state(selected);
    for (QAction *item : std::as_const(m_recentMenuItems)) {
        menu->removeAction(item);
        // Deletion is deferred because callers may still hold one of these entries, as
        // setSelectedFontName does with the previous selection.
        item->deleteLater();
    }
    m_recentMenuItems.clear();
    const auto recent = m_manager->fontGroup(MVRecentFontsGroupName);
    const QStringList names = recent ? recent->fontNames() : QStringList();
    for (const QString &name : names) {
        QAction *item = createMenuItemIsRecent(name, true);
        if (!item)
            continue;
        const QList<QAction *> items = menu->actions();
        // Each entry goes in front of the one before, so group names A, B, C appear as C, B, A
        // from the top.
        menu->insertAction(items.isEmpty() ? nullptr : items.first(), item);
        m_recentMenuItems << item;
        if (selectedWasRecent && MVPictureMenuAction::tag(item) == selectedTag) {
            setSelectedItem(item);
            MVPictureMenuAction::setState(item, ticked);
        }
    }
    m_separatorItem->setVisible(!m_recentMenuItems.isEmpty());
}

void MVFontButton::loadAllFonts(QMenu *menu)
{
    for (const QString &family : GXPDFFontManager::availableFontNames())
        if (QAction *item = createMenuItemIsRecent(family, false))
            menu->addAction(item);
}

void MVFontButton::loadStandardFonts(QMenu *menu)
{
    bool any = false;
    for (const QString &name : GXPDFFontManager::standardFontNames()) {
        if (QAction *item = createMenuItemIsRecent(name, false)) {
            menu->addAction(item);
            m_standardMenuItems << item;
            any = true;
        }
    }
    // No fonts added means no separator, so the menu gets no stray line.
    if (any)
        menu->addSeparator();
}

QString MVFontButton::selectedFontName() const
{
    return selectedItem() ? selectedItem()->text() : MVFontManager::defaultFont();
}

// Selects the font and records it as recent. A null name just clears the shown text and leaves the
// selection as it is.
void MVFontButton::setSelectedFontName(const QString &name)
{
    if (name.isNull()) {
        textField()->setStringValue(QString());
        return;
    }
    QAction *found = nullptr;
    if (menu()) {
        // The first match wins, and the recent block is on top, so a font present in both places
        // is found as its recent entry.
        for (QAction *item : menu()->actions()) {
            if (!item->isSeparator() && item->text() == name) {
                found = item;
                break;
            }
        }
    }
    // Also the path taken before the menu exists: the shown name changes, but the selection and
    // the recent group don't.
    if (!found) {
        textField()->setStringValue(displayNameOr(name));
        return;
    }
    const qint64 tag = MVPictureMenuAction::tag(found);
    const auto recent = m_manager->fontGroup(MVRecentFontsGroupName);
    const QStringList recentNames = recent ? recent->fontNames() : QStringList();
    bool isRecentEntry = false;
    for (const QString &r : recentNames)
        isRecentEntry = isRecentEntry || tagForName(r, true) == tag;
    const QString title = found->text();
    // A recent entry is selected in place, without rebuilding the block, so the order of the
    // recent fonts stays the same.
    if (isRecentEntry) {
        for (QAction *item : std::as_const(m_recentMenuItems))
            MVPictureMenuAction::setState(item, false);
        selectItem(found);
        MVPictureMenuAction::setState(found, true);
    } else {
        QString family;
        for (const QString &f : GXPDFFontManager::availableFontNames() + GXPDFFontManager::standardFontNames()) {
            // Turns the tag back into a family name by hashing the known names until one matches;
            // that name goes into the recent group.
            if (tagForName(f, false) == tag) {
                family = f;
                break;
            }
        }
        if (!family.isEmpty() && recent) {
            recent->addFontName(family);
            // Taken before the rebuild, which may select a replacement. The old entry can still be
            // unticked afterwards because its deletion is deferred.
            QAction *previous = selectedItem();
            reloadRecentFonts(menu());
            if (previous)
                MVPictureMenuAction::setState(previous, false);
            for (QAction *item : std::as_const(m_recentMenuItems)) {
                if (MVPictureMenuAction::tag(item) == tagForName(family, true)) {
                    selectItem(item);
                    MVPictureMenuAction::setState(item, true);
                    break;
                }
            }
        }
    }
    textField()->setStringValue(displayNameOr(title));
}

// Compares the whole trait value, so a face that has the wanted trait together with others doesn't
// match.
bool MVFontButton::canFontStyle(qint64 style) const
{
    const auto font = cocoa::Font::named(selectedFontName(), 12);
    if (!font)
        return false;
    for (const QString &face : GXPDFFontManager::faceNamesAtFamily(font->familyName()))
        if (GXPDFFontManager::fontTrait(face) == style)
            return true;
    return false;
}

// The first face with exactly this style decides. When the menu has no entry of that name, nothing
// changes and no further face is tried.
void MVFontButton::setFontStyle(qint64 style)
{
    const auto font = cocoa::Font::named(selectedFontName(), 12);
    if (!font || !menu())
        return;
    for (const QString &face : GXPDFFontManager::faceNamesAtFamily(font->familyName())) {
        if (GXPDFFontManager::fontTrait(face) != style)
            continue;
        for (QAction *item : menu()->actions()) {
            if (item->text() == face) {
                clickMenuItem(item);
                return;
            }
        }
        return;
    }
}

void MVFontButton::pullDownButtonClickMenuItem(MVPullDownButton *, QAction *item)
{
    // The selection is updated before the action is sent, so a receiver asking for
    // selectedFontName gets the new font. The rebuild may schedule the clicked item for deletion,
    // so it isn't used after this call.
    setSelectedFontName(item->text());
    if (selectedItem())
        setToolTip(selectedItem()->text());
    sendAction();
}

void MVFontButton::mousePressEvent(QMouseEvent *e)
{
    // A press that comes before the worker has started loading builds the menu here, in time for
    // the base class to handle the press.
    if (e->button() == Qt::LeftButton)
        loadFonts();
    MVPullDownButton::mousePressEvent(e);
}

#include "moc_MVFontButton.cpp"
