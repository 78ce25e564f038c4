/*
 * Draws picture entries inside menus and keeps tick and tag for menu entries of other kinds too.
 * The action owns the picture, while createWidget makes a separate view for a container that asks
 * for one; the views follow the action through its signals and hold no copy of its state. A click
 * on a view closes its menu and triggers the action.
 */
#include "MVPictureMenuAction.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace {

// One entry's view inside one menu.
class PictureEntry : public QWidget {
public:
    PictureEntry(MVPictureMenuAction *action, QWidget *parent) : QWidget(parent), m_action(action)
    {
        // The view repaints itself on three occasions: a change of the action (tick, text, enabled
        // state), a new picture, and a move of the menu's active entry. The last is needed because
        // the arrow keys move it without sending enter or leave events here.
        setMouseTracking(true);
        setAttribute(Qt::WA_Hover);
        connect(action, &QAction::changed, this, qOverload<>(&QWidget::update));
        connect(action, &MVPictureMenuAction::imageChanged, this, [this] {
            updateGeometry();
            update();
        });
        if (auto *menu = qobject_cast<QMenu *>(parent))
            connect(menu, &QMenu::hovered, this, qOverload<>(&QWidget::update));
    }

    QSize sizeHint() const override
    {
        // Sizes are in points, not pixels: a 200 × 40 image with a device pixel ratio of 2 counts
        // as 100 × 20, which gives a hint of 20 + 100 + 6 = 126 by 20 + 6 = 26.
        const QSize picture = m_action ? m_action->image().deviceIndependentSize().toSize() : QSize();
        return QSize(MVPictureMenuAction::kTickWidth + picture.width() + 2 * MVPictureMenuAction::kMargin,
                     picture.height() + 2 * MVPictureMenuAction::kMargin);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!m_action)
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The pointer or the keyboard can light the entry, but a disabled one stays unlit. The
        // tick's colour follows this so that it stands out on the highlight.
        const bool lit = isEnabled() && (underMouse() || activeInMenu());
        if (lit)
            p.fillRect(rect(), palette().color(QPalette::Active, QPalette::Highlight));
        if (MVPictureMenuAction::state(m_action)) {
            // A tick in the room left of the picture.
            const double cy = height() / 2.0;
            QPainterPath tick;
            tick.moveTo(6, cy);
            tick.lineTo(9, cy + 3.5);
            tick.lineTo(15, cy - 4);
            const QColor ink = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                               lit ? QPalette::HighlightedText : QPalette::WindowText);
            p.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPath(tick);
        }
        const QImage image = m_action->image();
        const QSizeF size = image.deviceIndependentSize();
        p.drawImage(QRectF(QPointF(MVPictureMenuAction::kTickWidth + MVPictureMenuAction::kMargin,
                                   (height() - size.height()) / 2),
                           size),
                    image);
    }

    void mouseReleaseEvent(QMouseEvent *e) override
    {
        if (e->button() != Qt::LeftButton || !m_action || !m_action->isEnabled() || !rect().contains(e->position().toPoint()))
            return;
        // As with the menu's own entries: the menu closes, then the entry acts.
        QPointer<MVPictureMenuAction> action = m_action;
        if (auto *menu = qobject_cast<QMenu *>(parentWidget()))
            menu->hide();
        // Hiding the menu runs the slots of aboutToHide, which may delete the action or this view.
        // That is why a local guarded pointer is tested here and no member is used after the menu
        // is hidden.
        if (action)
            action->trigger();
    }

    void enterEvent(QEnterEvent *) override { update(); }
    void leaveEvent(QEvent *) override { update(); }

private:
    bool activeInMenu() const
    {
        auto *menu = qobject_cast<QMenu *>(parentWidget());
        return menu && menu->activeAction() == m_action;
    }

    // Turns null when the action is deleted, so a view that outlives its action paints nothing and
    // ignores clicks.
    QPointer<MVPictureMenuAction> m_action;
};

} // namespace

MVPictureMenuAction::MVPictureMenuAction(const QImage &image, const QString &title, QObject *parent)
    : QWidgetAction(parent), m_image(image)
{
    setText(title);
}

void MVPictureMenuAction::setImage(const QImage &image)
{
    m_image = image;
    emit imageChanged();
}

QWidget *MVPictureMenuAction::createWidget(QWidget *parent)
{
    return new PictureEntry(this, parent);
}

QImage MVPictureMenuAction::imageOf(const QAction *item)
{
    if (!item)
        return {};
    if (auto *picture = qobject_cast<const MVPictureMenuAction *>(item))
        return picture->image();
    const QIcon icon = item->icon();
    if (icon.isNull())
        return {};
    // Takes the size with the largest area among those the icon lists. An icon that lists none
    // gives a null image.
    const QList<QSize> sizes = icon.availableSizes();
    QSize largest;
    for (const QSize &s : sizes)
        if (s.width() * s.height() > largest.width() * largest.height())
            largest = s;
    return largest.isEmpty() ? QImage() : icon.pixmap(largest).toImage();
}

void MVPictureMenuAction::setState(QAction *item, bool on)
{
    if (!item)
        return;
    // Checkable comes first because an action can be checked only while it is checkable. Turning
    // off clears both, so a later click cannot toggle the entry.
    item->setCheckable(on);
    item->setChecked(on);
}

bool MVPictureMenuAction::state(const QAction *item)
{
    return item && item->isCheckable() && item->isChecked();
}

void MVPictureMenuAction::setTag(QAction *item, qint64 tag)
{
    if (item)
        item->setProperty("tag", tag);
}

qint64 MVPictureMenuAction::tag(const QAction *item)
{
    // A missing property converts to 0, so a result of 0 does not tell an untagged entry from one
    // tagged 0.
    return item ? item->property("tag").toLongLong() : 0;
}

#include "moc_MVPictureMenuAction.cpp"
