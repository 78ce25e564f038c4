/*
 * Fills a pull-down with pictures of lines and keeps the chosen style's number, which is also its
 * entry's tag. A user's choice comes back through pullDownButtonClickMenuItem(), which stores it
 * by setDashStyle() and then sends the action; setDashStyle() itself does not call sendAction().
 * The pictures depend on the enabled state, so a change of it builds the whole menu anew.
 */
#include "MVDashStyleButton.h"

#include "common/GXPDFCommon.h"
#include "MVPictureMenuAction.h"

#include <QMenu>
#include <QEvent>
#include <QPainter>

MVDashStyleButton::MVDashStyleButton(QWidget *parent) : MVPullDownButton(parent)
{
    initMembers();
}

void MVDashStyleButton::initMembers()
{
    m_dashStyle = 0;
    setDelegate(this);
    setPullDownButtonStyle(ImageStyle);
    initDashStyleMenu(0);
}

MVPictureMenuAction *MVDashStyleButton::createItem(const QImage &image, qint64 tag)
{
    auto *item = new MVPictureMenuAction(image, QString(), this);
    MVPictureMenuAction::setTag(item, tag);
    return item;
}

QImage MVDashStyleButton::drawDashStyle(qint64 style) const
{
    return drawDashStyleSample(style, isEnabled(), devicePixelRatioF());
}

QImage MVDashStyleButton::drawDashStyleSample(qint64 style, bool enabled, qreal ratio)
{
    // At a ratio of 2 the image has 160 × 20 pixels, while painting still uses 80 × 10 units.
    QImage image(QSize(80, 10) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(enabled ? QColor(Qt::red) : QColor(128, 128, 128), 1, Qt::SolidLine, Qt::FlatCap);
    const QList<float> dash = GXPDFCommon::dashArraysWithDashStyle(long(style));
    // A pattern needs pairs of lengths above zero; anything else is solid.
    bool usable = !dash.isEmpty() && dash.size() % 2 == 0;
    // Qt counts these lengths in pen widths; at width 1 they are plain units, so 4, 2 draws 4 and
    // leaves 2.
    QList<qreal> pattern;
    for (float d : dash) {
        usable = usable && d > 0;
        pattern.append(qreal(d));
    }
    if (usable)
        pen.setDashPattern(pattern);
    p.setPen(pen);
    p.drawLine(QPointF(0, 5), QPointF(80, 5));
    return image;
}

QAction *MVDashStyleButton::itemWithTag(qint64 tag) const
{
    if (!menu())
        return nullptr;
    const QList<QAction *> items = menu()->actions();
    for (QAction *item : items)
        if (MVPictureMenuAction::tag(item) == tag)
            return item;
    return nullptr;
}

// Does not store `style`: callers pass the value m_dashStyle already holds, or setDashStyle()
// would later untick the wrong entry.
void MVDashStyleButton::initDashStyleMenu(qint64 style)
{
    QMenu *old = menu();
    auto *fresh = new QMenu(this);
    for (qint64 s = 0; s <= 4; ++s) {
        MVPictureMenuAction *item = createItem(drawDashStyle(s), s);
        // addAction() does not take ownership, so the menu is made the parent and its entries go
        // with it.
        item->setParent(fresh);
        MVPictureMenuAction::setState(item, s == style);
        fresh->addAction(item);
    }
    setMenu(fresh);
    selectItem(itemWithTag(style));
    // The previous menu goes with its entries.
    if (old && old->parent() == this)
        old->deleteLater();
}

void MVDashStyleButton::setDashStyle(qint64 style)
{
    // Untick before ticking: when the same style is chosen again, the reverse order would leave it
    // without a tick.
    MVPictureMenuAction::setState(itemWithTag(m_dashStyle), false);
    QAction *item = itemWithTag(style);
    selectItem(item);
    MVPictureMenuAction::setState(item, true);
    m_dashStyle = style;
}

void MVDashStyleButton::pullDownButtonClickMenuItem(MVPullDownButton *, QAction *item)
{
    setDashStyle(MVPictureMenuAction::tag(item));
    sendAction();
}

void MVDashStyleButton::changeEvent(QEvent *e)
{
    MVPullDownButton::changeEvent(e);
    // The samples take the enabled or disabled colour.
    if (e->type() == QEvent::EnabledChange)
        initDashStyleMenu(m_dashStyle);
}

#include "moc_MVDashStyleButton.cpp"
