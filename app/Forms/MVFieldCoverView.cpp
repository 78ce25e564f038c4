/*
 * Paints a form field's border, label, tab number and resize handles above the field, and turns
 * left-button drags into transform steps for a delegate. A press stores its point and hit-tests
 * the handles, each move yields a translation or a scale, and the release sends a closing step
 * before the mouse-up report. The overlay applies none of these steps itself: the delegate must
 * move or resize the view before the next move, since later factors are measured from the new
 * bounds. The active handle and the last scale carry over between moves, so a drag can continue
 * after the field is mirrored.
 */
#include "MVFieldCoverView.h"

#include "MVFieldCoverViewDelegate.h"
#include "MVFieldText.h"
#include "MVFormConstants.h"

#include "DocumentView/MVCursors.h"
#include "log/GXPDFHeapLog.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>

#include <array>
#include <cmath>
#include <utility>

namespace {

// Handles are centred on the border, so half of each one lies outside it. This margin gives that
// half room to be drawn and hit inside the widget.
constexpr double kCoverMargin = MVFormHandleWidth / 2;
constexpr double kDoubleClickSeconds = 0.4;
// Divisor for a field of zero width or height in resizeFactors(), so that the factor stays finite.
constexpr double kCoverTinyExtent = 1.1920928955078125e-7; // 2^-23
constexpr double kCoverLabelFontSize = 11;
constexpr long kFieldLogModule = 6;
const QColor kCoverSelectedBlue(0x00, 0x00, 0xFF);
const QColor kCoverTabPurple = QColor::fromRgbF(0.5, 0, 0.5);

QRectF handleSquare(const QPointF &centre)
{
    return QRectF(centre.x() - MVFormHandleWidth / 2, centre.y() - MVFormHandleWidth / 2, MVFormHandleWidth,
                  MVFormHandleWidth);
}

// Minimum edges inside, maximum edges outside.
bool holds(const QRectF &r, const QPointF &p)
{
    // With half-open edges a rectangle of zero or negative size holds no point, which covers a
    // view too small to leave anything inside the margins.
    return p.x() >= r.left() && p.x() < r.right() && p.y() >= r.top() && p.y() < r.bottom();
}

} // namespace

MVFieldCoverView::MVFieldCoverView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    // Without tracking, moves arrive only while a button is down, and mouseMoveEvent() could not
    // set the handle cursors on hover.
    setMouseTracking(true);
}

// Defined here because the header only forward-declares QMouseEvent, and destroying the unique_ptr
// member needs the complete type.
MVFieldCoverView::~MVFieldCoverView() = default;

QRectF MVFieldCoverView::borderRect() const
{
    // The inset is the same on every side, so the rectangle reads the same both ways up.
    return QRectF(rect()).adjusted(kCoverMargin, kCoverMargin, -kCoverMargin, -kCoverMargin);
}

QPointF MVFieldCoverView::toOverlay(const QPointF &p) const { return QPointF(p.x(), height() - p.y()); }

QRectF MVFieldCoverView::toWidget(const QRectF &r) const
{
    // A rectangle's y is its bottom edge in the overlay but its top edge in the widget, so the
    // height comes off as well: in a view 48 high, (4, 4, 100, 10) lands at y = 48 - 4 - 10 = 34.
    return QRectF(r.x(), height() - r.y() - r.height(), r.width(), r.height());
}

void MVFieldCoverView::setNeedDrawHandle(bool on)
{
    if (on != m_needDrawHandle) {
        m_needDrawHandle = on;
        update();
    }
}

void MVFieldCoverView::setNeedHighlightFormLabel(bool on)
{
    if (on != m_needHighlightFormLabel) {
        m_needHighlightFormLabel = on;
        update();
    }
}

void MVFieldCoverView::setFormLabelString(const QString &label)
{
    if (label != m_formLabelString) {
        m_formLabelString = label;
        update();
    }
}

void MVFieldCoverView::setTabNumber(const QString &number)
{
    if (number != m_tabNumber) {
        m_tabNumber = number;
        update();
    }
}

void MVFieldCoverView::setFontScale(double scale)
{
    // Zero, negative and NaN scales fail the first test and leave the old scale in place, so
    // labelFont() multiplies by a positive factor.
    if (scale > 0 && scale != m_fontScale) {
        m_fontScale = scale;
        update();
    }
}

// ---- the tables (y up) ----

QPointF MVFieldCoverView::handlePoint(qint64 handle, const QRectF &r)
{
    const double x = r.x(), y = r.y(), w = r.width(), h = r.height();
    switch (handle) {
    case 1: return {x, y + h};
    case 2: return {x + w / 2, y + h};
    case 3: return {x + w, y + h};
    case 4: return {x + w, y + h / 2};
    case 5: return {x + w, y};
    case 6: return {x + w / 2, y};
    case 7: return {x, y};
    case 8: return {x, y + h / 2};
    default: return {};
    }
}

QPointF MVFieldCoverView::baselinePointWithHandlePos(qint64 handle, const QRectF &r, bool isFlipped)
{
    // A corner handle is anchored at the opposite corner. An edge handle needs only the opposite
    // edge: handle 2 could use either bottom corner, because its horizontal factor stays 1 and the
    // anchor's x then has no effect. The two tables name the same spots on screen, with y and y +
    // h exchanged.
    const double x = r.x(), y = r.y(), w = r.width(), h = r.height();
    if (!isFlipped) {
        switch (handle) {
        case 1: return {x + w, y};
        case 2: return {x + w, y};
        case 3: return {x, y};
        case 4: return {x, y + h};
        case 5: return {x, y + h};
        case 6: return {x, y + h};
        case 7: return {x + w, y + h};
        case 8: return {x + w, y};
        default: return {};
        }
    }
    switch (handle) {
    case 1: return {x + w, y + h};
    case 2: return {x + w, y + h};
    case 3: return {x, y + h};
    case 4: return {x, y + h};
    case 5: return {x, y};
    case 6: return {x, y};
    case 7: return {x + w, y};
    case 8: return {x + w, y};
    default: return {};
    }
}

qint64 MVFieldCoverView::handleUnderPoint(const QPointF &point, const QRectF &rect)
{
    // On a small field the squares overlap and the first match wins, so the corners come before
    // the edge handles. The rectangle itself is tested last, because the inner quarter or half of
    // each square also lies inside it.
    static constexpr std::array<qint64, 8> kOrder{7, 3, 5, 1, 6, 4, 8, 2};
    for (qint64 h : kOrder)
        if (holds(handleSquare(handlePoint(h, rect)), point))
            return h;
    return holds(rect, point) ? 0 : -1;
}

QRectF MVFieldCoverView::transformRect(const QRectF &rect, qint64 handle, const QTransform &transform)
{
    const QPointF a = baselinePointWithHandlePos(handle, rect, true);
    // Points are scaled relative to the anchor, and the anchor itself is returned untouched. With
    // (10, 10, 100, 40), handle 4 and a horizontal factor of -0.5, the anchor is (10, 50), so the
    // right edge goes from 110 to 10 - 50 = -40 while the left edge stays at 10.
    auto moved = [&](const QPointF &p) { return p == a ? p : a + transform.map(p - a); };
    const QPointF p = moved(rect.topLeft());
    const QPointF q = moved(rect.bottomRight());
    // A mirrored step swaps the corners, so the minimum and the absolute difference restore a
    // positive size: the example above gives x = -40 and width 50.
    return QRectF(QPointF(std::min(p.x(), q.x()), std::min(p.y(), q.y())),
                  QSizeF(std::abs(q.x() - p.x()), std::abs(q.y() - p.y())));
}

qint64 MVFieldCoverView::invertHandlePosByScale(qint64 h, double scaleX, double scaleY)
{
    // Each pair lists two handles that trade places under the mirroring. A handle in no pair keeps
    // its number, as 2 and 6 do under a horizontal flip.
    auto swap = [h](std::initializer_list<std::pair<qint64, qint64>> pairs) {
        for (const auto &[a, b] : pairs) {
            if (h == a)
                return b;
            if (h == b)
                return a;
        }
        return h;
    };
    if (scaleX < 0 && scaleY > 0)
        return swap({{1, 3}, {4, 8}, {5, 7}});
    if (scaleX > 0 && scaleY < 0)
        return swap({{1, 7}, {2, 6}, {3, 5}});
    // Only corners are listed, since an edge handle keeps one factor at 1 and cannot produce two
    // negative ones.
    if (scaleX < 0 && scaleY < 0)
        return swap({{1, 5}, {3, 7}});
    return h;
}

QTransform MVFieldCoverView::resizeFactors(qint64 handle, const QRectF &r, const QPointF &q)
{
    if (handle < 1 || handle > 8)
        return {};
    // Factors are the pointer's distance from the anchor over the current size. For the border (4,
    // 4, 100, 40), handle 3 and the point (154, 24), the anchor is (4, 4), giving 150 / 100 = 1.5
    // and 20 / 40 = 0.5. Each difference is ordered so that its sign turns negative once the
    // pointer crosses the anchor, which is what marks a flip.
    const QPointF b = baselinePointWithHandlePos(handle, r, false);
    const double bx = b.x(), by = b.y(), qx = q.x(), qy = q.y();
    const double W = r.width() == 0 ? kCoverTinyExtent : r.width();
    const double H = r.height() == 0 ? kCoverTinyExtent : r.height();
    double fx = 1, fy = 1;
    switch (handle) {
    case 1: fx = (bx - qx) / W; fy = (qy - by) / H; break;
    case 2: fy = (qy - by) / H; break;
    case 3: fx = (qx - bx) / W; fy = (qy - by) / H; break;
    case 4: fx = (qx - bx) / W; break;
    case 5: fx = (qx - bx) / W; fy = (by - qy) / H; break;
    case 6: fy = (by - qy) / H; break;
    case 7: fx = (bx - qx) / W; fy = (by - qy) / H; break;
    case 8: fx = (bx - qx) / W; break;
    default: break;
    }
    // A pointer exactly on the anchor line would scale the field to nothing, and no later factor
    // could bring the size back.
    if (fx == 0)
        fx = 0.001;
    if (fy == 0)
        fy = 0.001;
    return QTransform::fromScale(fx, fy);
}

QRectF MVFieldCoverView::centerLabelRect(const QSizeF &s, const QRectF &r)
{
    if (s.isEmpty())
        return {};
    // The origin is held at zero but the size is not limited here. A 120 x 14 text on (4, 4, 100,
    // 40) has its centre at (54, 24), so x = max(0, -6) = 0 and y = 17; processRectByBorderRect()
    // then makes it (4, 17, 100, 14).
    return QRectF(std::max(0.0, r.center().x() - s.width() / 2), std::max(0.0, r.center().y() - s.height() / 2),
                  s.width(), s.height());
}

QRectF MVFieldCoverView::processRectByBorderRect(const QRectF &rect, const QRectF &border)
{
    // Origin and size are limited separately, which is not an intersection: a rectangle off to the
    // right could still pass the far edge. It works for a label already centred in the border.
    return QRectF(std::max(rect.x(), border.x()), std::max(rect.y(), border.y()), std::min(rect.width(), border.width()),
                  std::min(rect.height(), border.height()));
}

// ---- drawing ----

QFont MVFieldCoverView::labelFont() const
{
    // Point sizes at the page's zoom, through the screen's resolution as the field views do.
    const QScreen *screen = QGuiApplication::primaryScreen();
    const double dpi = screen && screen->logicalDotsPerInch() > 0 ? screen->logicalDotsPerInch() : 72;
    QFont font = QApplication::font();
    // The dpi factor cancels the screen's own scaling, so the text is 11 pixels high per unit of
    // font scale: at 96 dpi and scale 1 this is 8.25 points. The floor of 1 keeps the size valid
    // for Qt at tiny scales.
    font.setPointSizeF(std::max(1.0, kCoverLabelFontSize * m_fontScale * 72 / dpi));
    return font;
}

void MVFieldCoverView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRectF border = borderRect();
    // Stored at paint time, so borderColor() changes only after a repaint, not when the selection
    // flag is set.
    m_borderColor = m_needDrawHandle ? kCoverSelectedBlue : QColor(Qt::black);
    const QColor labelGround = m_needHighlightFormLabel && !m_needDrawHandle ? QColor(Qt::red) : m_borderColor;
    const QFont font = labelFont();
    p.setFont(font);

    if (!m_formLabelString.isEmpty()) {
        QRectF label = centerLabelRect(MVFieldText::sizeOfStringAndFont(m_formLabelString, font), border);
        label = processRectByBorderRect(label, border);
        // Rounding to whole pixels goes outward, so the result is cut to the widget again.
        label = QRectF(toWidget(label).toAlignedRect()) & QRectF(rect());
        p.fillRect(label, labelGround);
        p.setPen(Qt::white);
        p.drawText(label, Qt::AlignCenter | Qt::TextSingleLine, m_formLabelString);
    }
    if (!m_tabNumber.isEmpty()) {
        const QSizeF s = MVFieldText::sizeOfStringAndFont(m_tabNumber, font);
        // In overlay coordinates the top is at the larger y; after the flip the number sits in the
        // border's top left corner, at the margin from both widget edges.
        const QRectF tab = toWidget(QRectF(kCoverMargin, height() - kCoverMargin - s.height(), s.width(), s.height()));
        p.fillRect(tab, m_needHighlightFormLabel && !m_needDrawHandle ? QColor(Qt::red) : kCoverTabPurple);
        p.setPen(Qt::white);
        p.drawText(tab, Qt::AlignCenter | Qt::TextSingleLine, m_tabNumber);
    }

    p.setRenderHint(QPainter::Antialiasing, false);
    const QRectF frame = toWidget(border);
    if (m_needDrawHandle) {
        QColor ground = m_borderColor;
        ground.setAlphaF(0.1);
        p.fillRect(frame, ground);
    }
    p.setPen(QPen(m_borderColor, 1));
    p.setBrush(Qt::NoBrush);
    // An unsmoothed one-pixel outline covers one pixel more than the rectangle's size, so width
    // and height are reduced by one to keep it within the frame.
    p.drawRect(frame.adjusted(0, 0, -1, -1));

    if (m_needDrawHandle) {
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(Qt::white, 1));
        p.setBrush(palette().color(QPalette::Button));
        // Drawn last so the frame does not cross the handles. The half-pixel inset keeps the
        // one-pixel outline inside the square that is hit-tested.
        for (qint64 h = 1; h <= 8; ++h)
            p.drawEllipse(toWidget(handleSquare(handlePoint(h, border))).adjusted(0.5, 0.5, -0.5, -0.5));
    }
}

// ---- the mouse ----

int MVFieldCoverView::calcClickCount(QMouseEvent *event)
{
    // Qt gives the timestamp in milliseconds.
    const double now = double(event->timestamp()) / 1000.0;
    int answer = 1;
    if (event->type() != QEvent::MouseButtonDblClick) {
        m_mouseDownCount = 1;
    } else if (m_mouseDownCount == 1 && now - m_mouseDownTime <= kDoubleClickSeconds) {
        // Clearing the count stops a further double-click event from pairing with this one.
        // Presses at 1.0 s and 1.3 s give 1 and then 2; had the second come at 1.5 s, it would
        // count as a new first click.
        answer = 2;
        m_mouseDownCount = 0;
    } else {
        m_mouseDownCount = 1;
    }
    m_mouseDownTime = now;
    return answer;
}

void MVFieldCoverView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        if (m_delegate)
            m_delegate->coverViewRightMouseDown(event);
        return;
    }
    if (event->button() == Qt::LeftButton)
        press(event);
}

// Qt sends the second press of a double click as its own event.
void MVFieldCoverView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        press(event);
}

void MVFieldCoverView::press(QMouseEvent *event)
{
    // A press while a drag still runs (its release was lost) ends that drag first.
    if (m_pressed && m_lastEvent)
        release(m_lastEvent.get());
    const int clicks = calcClickCount(event);
    m_pressPoint = toOverlay(event->position());
    m_pressed = true;
    m_dragged = false;
    // Qt's event ends with this handler, so a copy is kept for release() to use if the real
    // release is lost.
    m_lastEvent.reset(static_cast<QMouseEvent *>(event->clone()));
    // The delegate may take the view away; a guard keeps the rest safe.
    QPointer<MVFieldCoverView> self(this);
    if (m_delegate)
        m_delegate->coverViewMouseDown(event);
    if (self && clicks == 2 && m_delegate)
        m_delegate->coverViewDoubleClick(event);
    if (!self)
        return;
    // Zero counts as not mirrored, so the first step of this drag cannot inherit a flip from the
    // previous one.
    m_preScaleX = m_preScaleY = 0;
    // Tested after the delegate calls, so it uses the bounds the view has once they return.
    m_handlePos = handleUnderPoint(m_pressPoint, borderRect());
}

QTransform MVFieldCoverView::transformOfResize(const QPointF &q)
{
    // The previous step mirrored the field, so the pointer now holds the opposite handle. If
    // handle 4 was pulled past the left edge, its factor was negative and the drag goes on as
    // handle 8, measured from the right edge.
    if (m_preScaleX < 0 || m_preScaleY < 0)
        m_handlePos = invertHandlePosByScale(m_handlePos, m_preScaleX, m_preScaleY);
    if (m_handlePos < 1)
        return {};
    const QTransform t = resizeFactors(m_handlePos, borderRect(), q);
    m_preScaleX = t.m11();
    m_preScaleY = t.m22();
    return t;
}

void MVFieldCoverView::sendStep(QMouseEvent *event, const QTransform &transform, bool end)
{
    if (!m_delegate)
        return;
    // The event is cloned because the dictionary may be copied and kept beyond the handler. The
    // handle is the one the transform was computed for, as transformOfResize() has already changed
    // it if needed.
    QVariantMap step{{MVFormMouseEventKey, QVariant::fromValue(MVFormEventRef(event->clone()))},
                     {MVFormViewDragHandleKey, m_handlePos},
                     {MVFormViewDragTransformKey, transform}};
    if (end)
        step.insert(MVFormViewIsDragEnd, true);
    m_delegate->coverViewResized(step);
}

void MVFieldCoverView::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF q = toOverlay(event->position());
    // Without a running left-button drag this is plain hovering, where only the cursor can change.
    if (!m_pressed || !(event->buttons() & Qt::LeftButton)) {
        if (!m_needDrawHandle) {
            MVCursors::setCursorWithName(MVPDF_CURSOR_SYSTEM_ARROW);
            return;
        }
        const qint64 h = handleUnderPoint(q, borderRect());
        if (h > 0)
            MVCursors::updateHandlePointCursorIsFlipped(h, false);
        else if (h == 0)
            MVCursors::setCursorWithName(MVPDF_CURSOR_SYSTEM_ARROW);
        return;
    }
    m_lastEvent.reset(static_cast<QMouseEvent *>(event->clone()));
    // The press fell outside the border and every handle, so there is nothing to drag.
    if (m_handlePos < 0)
        return;
    // The view follows each step, so each step is relative to where the field is now.
    const QTransform t = m_handlePos == 0 ? QTransform::fromTranslate(q.x() - m_pressPoint.x(), m_pressPoint.y() - q.y())
                                          : transformOfResize(q);
    // Set only once a step is made, so a plain click sends no closing step. The translation above
    // negates the vertical part for the y-down page: from (50, 20) to (60, 35) in the overlay
    // gives (10, -15).
    m_dragged = true;
    sendStep(event, t, false);
    update();
}

void MVFieldCoverView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_pressed)
        return;
    release(event);
}

void MVFieldCoverView::release(QMouseEvent *event)
{
    // The event may be the kept last one: it stays alive to the end.
    std::unique_ptr<QMouseEvent> kept = std::move(m_lastEvent);
    // Cleared before the delegate is called, so a hide or deactivation it causes does not enter
    // release() a second time.
    m_pressed = false;
    // Copied because the delegate may destroy the view, and the log call below still needs the
    // handle.
    const qint64 handle = m_handlePos;
    const bool dragged = std::exchange(m_dragged, false);
    QPointer<MVFieldCoverView> self(this);
    if (dragged)
        sendStep(event, QTransform(), true);
    if (self && m_delegate)
        m_delegate->coverViewMouseUp(event);
    GXPDFHeapLog::info(kFieldLogModule, handle == 0 ? QStringLiteral("Drag Form") : QStringLiteral("Stretch Form"),
                       QVariant());
    MVCursors::setCursorWithName(MVPDF_CURSOR_SYSTEM_ARROW);
}

void MVFieldCoverView::enterEvent(QEnterEvent *)
{
    if (m_needDrawHandle)
        update();
}

void MVFieldCoverView::leaveEvent(QEvent *)
{
    // During a drag the pointer may run outside the view, and the resize cursor should stay.
    if (!m_pressed)
        MVCursors::setCursorWithName(MVPDF_CURSOR_SYSTEM_ARROW);
}

// A drag whose release never comes ends where it last was.
void MVFieldCoverView::hideEvent(QHideEvent *event)
{
    if (m_pressed && m_lastEvent)
        release(m_lastEvent.get());
    QWidget::hideEvent(event);
}

void MVFieldCoverView::changeEvent(QEvent *event)
{
    // When the window loses activation the release may go elsewhere, so the drag is closed with
    // its last known event.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && m_pressed && m_lastEvent)
        release(m_lastEvent.get());
    QWidget::changeEvent(event);
}

#include "moc_MVFieldCoverView.cpp"
