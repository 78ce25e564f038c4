#include "MVFontStylePopBtn.h"

#include "graphics/Font.h"
#include "resources/GXPDFFontManager.h"
#include "MVFontStyleButton.h"
#include "localization/MVLocalization.h"
#include "Controls/PullDowns/MVPictureMenuAction.h"

MVFontStylePopBtn::MVFontStylePopBtn(QWidget *parent) : cocoa::PopUpButton(parent)
{
    initMembers();
}

void MVFontStylePopBtn::initMembers()
{
    m_faceNames.reset();
    setPullsDown(true);
    removeAllItems();
    if (!m_titleItem) {
        m_titleItem = new QAction(QString(), this);
        MVPictureMenuAction::setTag(m_titleItem, -1);
        m_titleItem->setData(-1);
        connect(this, &cocoa::PopUpButton::willPopUp, this, &MVFontStylePopBtn::popUpButtonWillPopUpNotification);
    }
    popUpMenu()->addAction(m_titleItem);
    initWithFontName(QString());
}

void MVFontStylePopBtn::popUpButtonWillPopUpNotification()
{
    m_titleItem->setVisible(false);
}

QImage MVFontStylePopBtn::imageOfItem(const QAction *item) const
{
    return item == m_titleItem ? QImage() : MVPictureMenuAction::imageOf(item);
}

QAction *MVFontStylePopBtn::addMenuItemFontStyleTag(const QString &faceName, const QString &label, qint64 tag)
{
    if (faceName.isEmpty())
        return nullptr;
    auto *item = new MVPictureMenuAction(MVFontStyleButton::fontStyleImageFontStyle(faceName, label), label,
                                         popUpMenu());
    MVPictureMenuAction::setTag(item, tag);
    item->setData(tag);
    popUpMenu()->addAction(item);
    return item;
}

void MVFontStylePopBtn::setTitle(const QString &title)
{
    m_titleItem->setText(title);
    m_titleItem->setVisible(true);
    synchronizeTitleAndSelectedItem();
}

void MVFontStylePopBtn::initWithFontName(const QString &name)
{
    if (name.isNull())
        return;
    // Always rebuilt, also for a face of the family already listed.
    removeAllItems();
    popUpMenu()->addAction(m_titleItem);
    QAction *chosen = nullptr;
    if (const auto font = cocoa::Font::named(name, 12)) {
        m_faceNames = GXPDFFontManager::faceNamesAtFamily(font->familyName());
        const qint64 trait = GXPDFFontManager::fontTrait(name);
        for (const auto &[tag, label] : MVFontStyleButton::styleEntries()) {
            QAction *item = addMenuItemFontStyleTag(MVFontStyleButton::faceNameFaceNames(tag, *m_faceNames),
                                                    getLocalizedString(label), tag);
            if (item && tag == trait)
                chosen = item;
        }
    } else {
        m_faceNames = QStringList{name};
        chosen = addMenuItemFontStyleTag(name, QStringLiteral("RegularStyle"), 0);
    }
    if (chosen) {
        selectItem(chosen);
        MVPictureMenuAction::setState(chosen, true);
        setTitle(chosen->text());
    }
}

qint64 MVFontStylePopBtn::selectedFontStyle() const
{
    return MVPictureMenuAction::tag(selectedItem());
}

QString MVFontStylePopBtn::faceName() const
{
    return m_faceNames ? MVFontStyleButton::faceNameFaceNames(selectedFontStyle(), *m_faceNames) : QString();
}

void MVFontStylePopBtn::clickMenuItem(QAction *item)
{
    if (!item)
        return;
    for (QAction *a : itemArray())
        MVPictureMenuAction::setState(a, false);
    selectItem(item);
    MVPictureMenuAction::setState(item, true);
    setTitle(item->text());
    emit action(this);
}

#include "moc_MVFontStylePopBtn.cpp"
