/*
 * Maps names to cursors that are loaded once, when the shared set is first asked for.
 * setCursorWithName looks a name up there, records it in a single application-wide string and puts
 * the cursor on the widget under the pointer. Handle numbers are first turned into names and then
 * take the same path.
 */
#include "MVCursors.h"

#include "controls/ImageNamed.h"

#include <QApplication>
#include <QPixmap>
#include <QWidget>

namespace {

QString &currentName()
{
    static QString name;
    return name;
}

} // namespace

MVCursors::MVCursors() = default;

MVCursors *MVCursors::share()
{
    // The set is never deleted, so its cursors are not destroyed during static teardown.
    static MVCursors *shared = [] {
        auto *cursors = new MVCursors;
        cursors->loadCursors();
        return cursors;
    }();
    return shared;
}

void MVCursors::loadCursors()
{
    // Adding a name again replaces its cursor but keeps its place in the order, so loading twice
    // makes no duplicates.
    const auto add = [this](const QString &name, const QCursor &cursor) {
        if (!m_cursors.contains(name))
            m_order << name;
        m_cursors.insert(name, cursor);
    };
    add(MVPDF_CURSOR_SYSTEM_ARROW, QCursor(Qt::ArrowCursor));
    add(MVPDF_CURSOR_SYSTEM_HANDOPEN, QCursor(Qt::OpenHandCursor));
    add(MVPDF_CURSOR_SYSTEM_HANDCLOSED, QCursor(Qt::ClosedHandCursor));
    add(MVPDF_CURSPR_SYSTEM_HANDPOINTING, QCursor(Qt::PointingHandCursor));
    // Qt has no "disappearing item" shape: a picture of ours.
    add(MVPDF_CURSPR_SYSTEM_DISAPPEAR, loadCursorByImageNameHotSpot(QStringLiteral("cursor_disappear.png"), {}));
    add(MVPDF_CURSPR_SYSTEM_CROSSHAIR, QCursor(Qt::CrossCursor));
    add(MVPDF_CURSPR_SYSTEM_IBeamCursor, QCursor(Qt::IBeamCursor));
    const struct {
        const QString &name;
        QPointF hotSpot;
    } images[] = {{MVPDF_CURSOR_IMAGE_ERASER, {}},
                  {MVPDF_CURSOR_IMAGE_LINK, {}},
                  {MVPDF_CURSOR_IMAGE_PENCIL, {2, 18}},
                  {MVPDF_CURSOR_IMAGE_STICKNOTE, {}},
                  {MVPDF_CURSOR_IMAGE_MOVE, {}},
                  {MVPDF_CURSOR_IMAGE_ARROW_TEXT, {7, 4}},
                  {MVPDF_CURSOR_IMAGE_RESIZE_HORIZONTAL, {}},
                  {MVPDF_CURSOR_IMAGE_RESIZE_VERTICAL, {}},
                  {MVPDF_CURSOR_IMAGE_RESIZE_UPPERLEFT, {}},
                  {MVPDF_CURSOR_IMAGE_RESIZE_UPPERRIGHT, {}},
                  {MVPDF_CURSOR_IMAGE_SELECT, {}},
                  {MVPDF_CURSOR_IMAGE_MARQUEE, {}},
                  {MVPDF_CURSOR_IMAGE_INSERT_TEXT, {7, 4}}};
    for (const auto &image : images)
        add(image.name, loadCursorByImageNameHotSpot(image.name, image.hotSpot));
}

QCursor MVCursors::loadCursorByImageNameHotSpot(const QString &name, const QPointF &hotSpot)
{
    // Hot spots are in points from the top left, as Qt takes them.
    const QImage image = cocoa::imageNamed(name);
    // A 64 pixel wide picture with a device pixel ratio of 2 is 32 points wide, so its centre is
    // at 16. Because (0, 0) means the centre, a hot spot exactly in the top left corner cannot be
    // asked for.
    QPointF hot = hotSpot;
    if (hot.isNull() && !image.isNull())
        hot = QPointF(image.deviceIndependentSize().width() / 2.0, image.deviceIndependentSize().height() / 2.0);
    if (image.isNull())
        return QCursor(QPixmap(), int(hot.x()), int(hot.y()));
    return QCursor(QPixmap::fromImage(image), int(hot.x()), int(hot.y()));
}

std::optional<QCursor> MVCursors::cursor(const QString &name) const
{
    const auto it = m_cursors.constFind(name);
    if (it == m_cursors.cend())
        return std::nullopt;
    return *it;
}

void MVCursors::setCursorWithName(const QString &name)
{
    const std::optional<QCursor> named = share()->cursor(name);
    currentName() = name;
    if (!named)
        return;
    // There is no such widget when the pointer is outside the application's windows; the name is
    // then recorded but no cursor is set.
    if (QWidget *under = QApplication::widgetAt(QCursor::pos()))
        under->setCursor(*named);
}

QString MVCursors::currentCursorName()
{
    // This only makes sure that the set is loaded; the name stays empty until the first
    // setCursorWithName.
    share();
    return currentName();
}

QString MVCursors::handlePointCursorName(qint64 handle, bool flipped)
{
    // Numbers four apart share a shape. Flipping swaps the two diagonals, so 3 gives the upper
    // right shape normally and the upper left one when flipped, while 2, 4, 6 and 8 ignore it.
    switch (handle) {
    case 1:
    case 5:
        return flipped ? MVPDF_CURSOR_IMAGE_RESIZE_UPPERRIGHT : MVPDF_CURSOR_IMAGE_RESIZE_UPPERLEFT;
    case 2:
    case 6:
        return MVPDF_CURSOR_IMAGE_RESIZE_VERTICAL;
    case 3:
    case 7:
        return flipped ? MVPDF_CURSOR_IMAGE_RESIZE_UPPERLEFT : MVPDF_CURSOR_IMAGE_RESIZE_UPPERRIGHT;
    case 4:
    case 8:
        return MVPDF_CURSOR_IMAGE_RESIZE_HORIZONTAL;
    case 9:
    case 10:
        return MVPDF_CURSOR_IMAGE_SELECT;
    default:
        // Numbers from 100 up select, and what is left, such as 0 or 42, moves.
        return handle >= 100 ? MVPDF_CURSOR_IMAGE_SELECT : MVPDF_CURSOR_IMAGE_MOVE;
    }
}

void MVCursors::updateHandlePointCursorIsFlipped(qint64 handle, bool flipped)
{
    setCursorWithName(handlePointCursorName(handle, flipped));
}
