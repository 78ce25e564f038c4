/*
 * Implements the effects and event watching that tiles share. Fades and shakes are Qt animations
 * parented to the view they move; their state is kept on the view or the animation as properties
 * and object names, so a later call can find and replace a running one. Progress holds a tile's
 * bar and asks for redraws, which the tile answers by calling paint. PopUpMonitors wraps two
 * application-wide filters around an open pop-up; their handlers can use leavesWindow and
 * closesPopUps to decide when it should close.
 */
#include "MVTileSupport.h"

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QGraphicsOpacityEffect>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPropertyAnimation>
#include <QSequentialAnimationGroup>
#include <QTextEdit>
#include <QWindow>

namespace {
// The fade state lives on the view as a dynamic property, so no table of views is needed and the
// state disappears with the view.
const char *const kFading = "mvFading";
}

// A view that never faded has no such property; the invalid value converts to 0, which is
// MVFadeNone.
MVTileSupport::Fading MVTileSupport::fadingOf(const QWidget *view)
{
    return view ? Fading(view->property(kFading).toInt()) : MVFadeNone;
}

// A replaced fade is stopped short of its end and so does not emit finished, which means its own
// `done` is dropped with it; the new fade's `done` runs when that one ends.
void MVTileSupport::setHiddenWithAnimation(QWidget *view, bool hidden, int showMs, int hideMs,
                                           const std::function<void()> &done)
{
    if (!view)
        return;
    // Already on its way there, or there and still: nothing to do. A fade
    // the other way is turned round.
    const Fading running = fadingOf(view);
    // isHidden() counts only when no fade runs, because a view fading out is not hidden until the
    // end. Asked to show in mid fade-out, the view already reports not hidden, yet the call must
    // go on and turn the fade round.
    if (running == (hidden ? MVFadeEaseOut : MVFadeEaseIn) || (running == MVFadeNone && view->isHidden() == hidden))
        return;
    // When a fade is turned round its opacity effect is still in place and is used again. An
    // effect of another kind is replaced, and setGraphicsEffect deletes the one it replaces.
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(view->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(view);
        view->setGraphicsEffect(effect);
    }
    // The old fade must stop before the new one starts: both would drive opacity, and the old
    // one's finish would reset the state and might hide a view that is being shown.
    for (auto *running : view->findChildren<QPropertyAnimation *>(QStringLiteral("mvFade"), Qt::FindDirectChildrenOnly))
        running->stop(), running->deleteLater();
    auto *animation = new QPropertyAnimation(effect, "opacity", view);
    animation->setObjectName(QStringLiteral("mvFade"));
    if (hidden) {
        animation->setDuration(hideMs);
        animation->setStartValue(1.0);
        animation->setEndValue(0.0);
        animation->setEasingCurve(QEasingCurve::OutQuad);
        view->setProperty(kFading, int(MVFadeEaseOut));
    } else {
        // The view has to be shown before the fade, or none of it would be seen; when fading out,
        // hiding waits for the end instead.
        view->setHidden(false);
        animation->setDuration(showMs);
        animation->setStartValue(0.0);
        animation->setEndValue(1.0);
        animation->setEasingCurve(QEasingCurve::InQuad);
        view->setProperty(kFading, int(MVFadeEaseIn));
    }
    // With the view as context, the connection ends if the view is deleted first. The state is
    // reset and the view hidden before `done` runs, so `done` may start another fade on the same
    // view. The animation is still emitting here, hence deleteLater.
    QObject::connect(animation, &QPropertyAnimation::finished, view, [view, hidden, done, animation] {
        animation->deleteLater();
        view->setProperty(kFading, int(MVFadeNone));
        // The view drops its effect, as a layer is dropped after the fade.
        view->setGraphicsEffect(nullptr);
        if (hidden)
            view->setHidden(true);
        if (done)
            done();
    });
    animation->start();
}

void MVTileSupport::shakeViewWithAnimation(QWidget *view, int ms)
{
    if (!view)
        return;
    for (auto *running : view->findChildren<QSequentialAnimationGroup *>(QStringLiteral("Shake"),
                                                                         Qt::FindDirectChildrenOnly)) {
        running->stop();
        // Puts the view back before pos() is read below. A view resting at x = 100 and caught at
        // 103 would otherwise take 103 as its new origin and drift with each interrupted shake.
        view->move(running->property("origin").toPoint());
        running->deleteLater();
    }
    const QPoint origin = view->pos();
    auto *group = new QSequentialAnimationGroup(view);
    group->setObjectName(QStringLiteral("Shake"));
    group->setProperty("origin", origin);
    // Left, right and back to the left, then the same way back (auto-reverse).
    for (bool forward : {true, false}) {
        auto *move = new QPropertyAnimation(view, "pos", group);
        move->setDuration(ms);
        // The path reads the same from both ends, x - 5, x + 5, x - 5, so the second leg begins
        // where the first stops and there is no jump between them.
        move->setStartValue(origin + QPoint(-5, 0));
        move->setKeyValueAt(0.5, origin + QPoint(5, 0));
        move->setEndValue(origin + QPoint(-5, 0));
        move->setDirection(forward ? QAbstractAnimation::Forward : QAbstractAnimation::Backward);
        group->addAnimation(move);
    }
    QObject::connect(group, &QAbstractAnimation::finished, view, [view, group, origin] {
        // The last key position is 5 pixels to the left of the origin, so the view needs this
        // final move.
        view->move(origin);
        group->deleteLater();
    });
    group->start();
}

QImage MVTileSupport::viewImage(QWidget *tile)
{
    QImage image(tile->size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory; clearing it keeps the parts no subview paints
    // transparent.
    image.fill(Qt::transparent);
    // An empty size makes a null image, which render() could not paint on, so it is returned as it
    // is.
    if (tile->size().isEmpty())
        return image;
    // render() walks the subviews in order and passes hidden ones over.
    tile->render(&image, QPoint(), QRegion(), QWidget::DrawChildren | QWidget::DrawWindowBackground);
    return image;
}

namespace {
QLabel *tileField(QWidget *tile, const QRect &frame, qreal points, const char *colour)
{
    auto *field = new QLabel(tile);
    field->setGeometry(frame);
    QFont font = field->font();
    font.setPointSizeF(points);
    field->setFont(font);
    field->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(QLatin1String(colour)));
    field->setAttribute(Qt::WA_TransparentForMouseEvents);
    return field;
}
} // namespace

QLabel *MVTileSupport::makeNameField(QWidget *tile, const QRect &frame)
{
    return tileField(tile, frame, 13, "rgb(51, 51, 51)");
}

QLabel *MVTileSupport::makeSizeField(QWidget *tile, const QRect &frame)
{
    return tileField(tile, frame, 11, "rgb(153, 153, 153)");
}

// The name is shortened once, for the font and width the field has now. Set the geometry first,
// and call this again if the width changes.
void MVTileSupport::showFileName(QLabel *field, const QString &path)
{
    // Long names keep their start and their end.
    field->setText(QFontMetrics(field->font()).elidedText(QFileInfo(path).fileName(), Qt::ElideMiddle, field->width()));
    field->setToolTip(path);
}

void MVTileSupport::Progress::start(QWidget *tile)
{
    flag = true;
    value = 0;
    tile->update();
}

// Compares with the last value drawn, not the last one reported, so small steps add up: from 10,
// 10.2 and 10.4 are dropped and 10.6 is drawn. Lower values are dropped too, so the bar goes back
// only through start or stop.
void MVTileSupport::Progress::update(QWidget *tile, double next)
{
    // Half a percent is the least change worth a redraw.
    if (next < value + 0.5)
        return;
    value = next;
    tile->update();
}

void MVTileSupport::Progress::stop(QWidget *tile)
{
    flag = false;
    value = 0;
    tile->update();
}

// The value is a percentage: 40 on a tile 300 wide fills 120. Progress takes precedence over the
// selection, whose fill leaves the bottom pixel row free.
void MVTileSupport::Progress::paint(QPainter &painter, const QRectF &bounds, bool selected) const
{
    if (flag)
        painter.fillRect(QRectF(bounds.x(), bounds.y(), bounds.width() * value / 100.0, bounds.height()),
                         QColor(221, 242, 255));
    else if (selected)
        painter.fillRect(QRectF(bounds.x(), bounds.y(), bounds.width(), bounds.height() - 1), QColor(207, 236, 255));
}

MVTileSupport::Monitor::Monitor(QObject *parent, Handler handler) : QObject(parent), m_handler(std::move(handler))
{
    qApp->installEventFilter(this);
}

MVTileSupport::Monitor::~Monitor()
{
    // The application may already be gone when a monitor is destroyed, and then there is nothing
    // to detach from.
    if (qApp)
        qApp->removeEventFilter(this);
}

bool MVTileSupport::Monitor::eventFilter(QObject *watched, QEvent *event)
{
    if (m_handler)
        m_handler(watched, event);
    return false;
}

void MVTileSupport::Monitor::install(Monitor *&slot, QObject *parent, Handler handler)
{
    // Removing first keeps one live monitor per slot, so an event is not handled twice; without an
    // application the slot stays null.
    remove(slot);
    if (qApp)
        slot = new Monitor(parent, std::move(handler));
}

// The handlers capture this object, so the filters must be detached before it goes. Detaching is
// immediate, so a monitor still waiting for its deletion no longer calls back.
MVTileSupport::PopUpMonitors::~PopUpMonitors()
{
    removeLocalMonitor();
    removeGlobalMonitor();
}

// PopUpMonitors is not a QObject; the dynamic_cast finds the QObject that the derived tile also
// inherits from, and gives a null parent if there is none.
void MVTileSupport::PopUpMonitors::addGlobalMonitorForEventsMatchingMask()
{
    // A child of the tile: one waiting to be deleted goes with it.
    Monitor::install(m_globalMonitor, dynamic_cast<QObject *>(this),
                     [this](QObject *w, QEvent *e) { globalMonitorEvent(w, e); });
}

void MVTileSupport::PopUpMonitors::addLocalMonitorForEventsMatchingMask()
{
    Monitor::install(m_localMonitor, dynamic_cast<QObject *>(this),
                     [this](QObject *w, QEvent *e) { localMonitorEvent(w, e); });
}

void MVTileSupport::Monitor::remove(Monitor *&monitor)
{
    if (!monitor)
        return;
    qApp->removeEventFilter(monitor);
    monitor->deleteLater();
    // Clearing the caller's slot makes a second removal harmless and lets hasLocalMonitor and
    // hasGlobalMonitor answer false at once.
    monitor = nullptr;
}

bool MVTileSupport::leavesWindow(QObject *watched, QEvent *event, const QWidget *window)
{
    const bool appLeft = event->type() == QEvent::ApplicationDeactivate
                         || (event->type() == QEvent::ApplicationStateChange && watched == qApp
                             && QGuiApplication::applicationState() != Qt::ApplicationActive);
    // A menu popping up over the window takes its activation but does not
    // leave it.
    const QWindow *now = QGuiApplication::focusWindow();
    // Qt passes WindowDeactivate on to child widgets as well, so only the event sent to the window
    // itself counts.
    const bool windowLeft = event->type() == QEvent::WindowDeactivate && watched == window
                            && !QApplication::activePopupWidget() && !(now && now->type() == Qt::Popup);
    return appLeft || windowLeft;
}

bool MVTileSupport::textEntryHasFocus()
{
    QWidget *focus = QApplication::focusWidget();
    return qobject_cast<QLineEdit *>(focus) || qobject_cast<QTextEdit *>(focus) || qobject_cast<QPlainTextEdit *>(focus);
}

bool MVTileSupport::closesPopUps(const QWidget *tile, QObject *watched, QEvent *event,
                                 std::initializer_list<const QWidget *> keep)
{
    if (auto *widget = qobject_cast<QWidget *>(watched); widget && widget->window()->windowType() == Qt::Popup)
        return false;
    if (auto *window = qobject_cast<QWindow *>(watched); window && window->type() == Qt::Popup)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
        return !textEntryHasFocus();
    case QEvent::Wheel:
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove: {
        auto *widget = qobject_cast<QWidget *>(watched);
        auto *mouse = static_cast<QMouseEvent *>(event);
        // The window sees the event before its widgets: one look is enough.
        if (!widget || (event->type() == QEvent::MouseMove && mouse->buttons() == Qt::NoButton))
            return false;
        // The event's own position is relative to whichever widget got it, so it goes through
        // global coordinates to the tile's. The kept views are compared by geometry(), which is in
        // their parent's coordinates, so they must be direct children of the tile.
        const QPoint at = tile->mapFromGlobal(mouse->globalPosition()).toPoint();
        for (const QWidget *view : keep)
            if (!view->isHidden() && view->geometry().contains(at))
                return false;
        // A press or drag in another window of the application leaves the pop-up open.
        return widget->window() == tile->window();
    }
    default:
        return false;
    }
}
