#include "MVFontStyleButton.h"

#include "graphics/Font.h"
#include "resources/GXPDFFontManager.h"
#include "MVFontManager.h"
#include "localization/MVLocalization.h"
#include "controls/ImageView.h"
#include "Controls/PullDowns/MVPictureMenuAction.h"
#include "controls/TextField.h"

#include <QFontMetricsF>
#include <QMenu>
#include <QPainter>

#include <cmath>

MVFontStyleButton::MVFontStyleButton(QWidget *parent) : MVPullDownButton(parent)
{
    initMembers();
}

QList<QPair<qint64, QString>> MVFontStyleButton::styleEntries()
{
    return {{0, QStringLiteral("Regular")},
            {2, QStringLiteral("Bold")},
            {1, QStringLiteral("Italic")},
            {3, QStringLiteral("Bold Italic")}};
}

void MVFontStyleButton::initMembers()
{
    setDelegate(this);
    setPullDownButtonStyle(ImageStyle);
    textField()->setHidden(false);
    textField()->setReadOnly(true);
    textField()->setFocusPolicy(Qt::NoFocus);
    // The shown name is a label: a press on it opens the menu.
    textField()->setAttribute(Qt::WA_TransparentForMouseEvents);
    imageView()->setHidden(true);
    initWithFontName(cocoa::Font::systemFontOfSize(12).fontName());
}

QImage MVFontStyleButton::fontStyleImageFontStyle(const QString &faceName, const QString &label)
{
    const auto face = cocoa::Font::named(faceName, MVFontManager::kPreviewSize);
    const QFont font = (face ? *face : cocoa::Font::systemFontOfSize(MVFontManager::kPreviewSize)).qfont();
    const QSizeF size = QFontMetricsF(font).size(0, label);
    if (!(size.width() > 0) || !(size.height() > 0))
        return {};
    QImage image(QSize(int(std::ceil(size.width())), int(std::ceil(size.height()))),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QRectF(QPointF(0, 0), size), Qt::AlignLeft | Qt::AlignTop, label);
    return image;
}

QAction *MVFontStyleButton::addMenuItemFontStyleTag(const QString &faceName, const QString &label, qint64 tag,
                                                    QMenu *menu)
{
    if (faceName.isEmpty())
        return nullptr;
    auto *item = new MVPictureMenuAction(fontStyleImageFontStyle(faceName, label), label, menu);
    MVPictureMenuAction::setTag(item, tag);
    item->setData(tag);
    menu->addAction(item);
    return item;
}

void MVFontStyleButton::initWithFontName(const QString &name)
{
    if (name.isNull() || (m_faceNames && m_faceNames->contains(name)))
        return;
    QMenu *old = menu();
    auto *styles = new QMenu(this);
    styles->setTitle(QStringLiteral("FontStyle"));
    QAction *chosen = nullptr;
    if (const auto font = cocoa::Font::named(name, 12)) {
        m_faceNames = GXPDFFontManager::faceNamesAtFamily(font->familyName());
        const qint64 trait = GXPDFFontManager::fontTrait(name);
        for (const auto &[tag, label] : styleEntries()) {
            QAction *item = addMenuItemFontStyleTag(faceNameFaceNames(tag, *m_faceNames), getLocalizedString(label),
                                                    tag, styles);
            if (item && tag == trait)
                chosen = item;
        }
    } else {
        // The name alone, as its regular face: faceName() answers it.
        m_faceNames = QStringList{name};
        chosen = addMenuItemFontStyleTag(name, getLocalizedString(QStringLiteral("Regular")), 0, styles);
    }
    setMenu(styles);
    if (old)
        old->deleteLater();
    if (chosen) {
        selectItem(chosen);
        MVPictureMenuAction::setState(chosen, true);
        setToolTip(chosen->text());
    }
}

qint64 MVFontStyleButton::selectedFontStyle() const
{
    return MVPictureMenuAction::tag(selectedItem());
}

QString MVFontStyleButton::faceNameFaceNames(qint64 style, const QStringList &faceNames)
{
    for (const QString &face : faceNames)
        if (GXPDFFontManager::fontTrait(face) == style)
            return face;
    return {};
}

QString MVFontStyleButton::faceName() const
{
    return m_faceNames ? faceNameFaceNames(selectedFontStyle(), *m_faceNames) : QString();
}

void MVFontStyleButton::pullDownButtonClickMenuItem(MVPullDownButton *, QAction *item)
{
    if (menu())
        for (QAction *a : menu()->actions())
            MVPictureMenuAction::setState(a, false);
    MVPictureMenuAction::setState(item, true);
    setToolTip(item->text());
    sendAction();
}

#include "moc_MVFontStyleButton.cpp"
