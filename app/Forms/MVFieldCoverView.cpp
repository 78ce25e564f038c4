#include "MVFieldCoverView.h"

#include "MVFieldCoverViewDelegate.h"
#include "MVFormConstants.h"

#include "log/GXPDFHeapLog.h"

#include <QMouseEvent>
#include <QPointer>

#include <array>
#include <cmath>

namespace {

constexpr double kCoverMargin = MVFormHandleWidth / 2;
constexpr double kDoubleClickSeconds = 0.4;
constexpr double kCoverTinyExtent = 1.1920928955078125e-7;
constexpr long kFieldLogModule = 6;

QRectF handleSquare(const QPointF &centre)
{
    return QRectF(centre.x() - MVFormHandleWidth / 2, centre.y() - MVFormHandleWidth / 2, MVFormHandleWidth,
                  MVFormHandleWidth);
}

// Minimum edges inside, maximum edges outside.
bool holds(const QRectF &r, const QPointF &p)
{
    return p.x() >= r.left() && p.x() < r.right() && p.y() >= r.top() && p.y() < r.bottom();
}

// Which side of the field a handle sits on: -1 left/top, 0 middle, 1 right/bottom.
int sideX(qint64 h) { return (h == 1 || h == 7 || h == 8) ? -1 : (h == 3 || h == 4 || h == 5) ? 1 : 0; }
int sideY(qint64 h) { return (h == 1 || h == 2 || h == 3) ? -1 : (h == 5 || h == 6 || h == 7) ? 1 : 0; }

} // namespace

MVFieldCoverView::MVFieldCoverView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    setMouseTracking(true);
}

QRectF MVFieldCoverView::borderRect() const { return QRectF(rect()).adjusted(kCoverMargin, kCoverMargin, -kCoverMargin, -kCoverMargin); }

QPointF MVFieldCoverView::handlePoint(qint64 handle, const QRectF &r)
{
    if (handle < 1 || handle > 8)
        return {};
    const int sx = sideX(handle), sy = sideY(handle);
    return QPointF(sx < 0 ? r.left() : sx > 0 ? r.right() : r.center().x(),
                   sy < 0 ? r.top() : sy > 0 ? r.bottom() : r.center().y());
}

QPointF MVFieldCoverView::baselinePoint(qint64 handle, const QRectF &r)
{
    if (handle < 1 || handle > 8)
        return {};
    // The opposite corner as seen on screen; for an edge handle the far
    // corner of the opposite edge, of which only one coordinate matters.
    int sx = sideX(handle), sy = sideY(handle);
    if (sx == 0)
        sx = -1;
    if (sy == 0)
        sy = -1;
    return QPointF(sx < 0 ? r.right() : r.left(), sy < 0 ? r.bottom() : r.top());
}

qint64 MVFieldCoverView::handleUnderPoint(const QPointF &point, const QRectF &rect)
{
    static constexpr std::array<qint64, 8> kOrder{7, 3, 5, 1, 6, 4, 8, 2};
    for (qint64 h : kOrder)
        if (holds(handleSquare(handlePoint(h, rect)), point))
            return h;
    return holds(rect, point) ? 0 : -1;
}

QRectF MVFieldCoverView::transformRect(const QRectF &rect, qint64 handle, const QTransform &transform)
{
    const QPointF a = baselinePoint(handle, rect);
    auto moved = [&](const QPointF &p) { return p == a ? p : a + transform.map(p - a); };
    const QPointF p = moved(rect.topLeft());
    const QPointF q = moved(rect.bottomRight());
    return QRectF(QPointF(std::min(p.x(), q.x()), std::min(p.y(), q.y())),
                  QSizeF(std::abs(q.x() - p.x()), std::abs(q.y() - p.y())));
}

qint64 MVFieldCoverView::invertHandlePos(qint64 h, double scaleX, double scaleY)
{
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
    if (scaleX < 0 && scaleY < 0)
        return swap({{1, 5}, {3, 7}});
    return h;
}

int MVFieldCoverView::calcClickCount(QMouseEvent *event)
{
    const double now = double(event->timestamp()) / 1000.0;
    int answer = 1;
    if (event->type() != QEvent::MouseButtonDblClick) {
        m_mouseDownCount = 1;
    } else if (m_mouseDownCount == 1 && now - m_mouseDownTime <= kDoubleClickSeconds) {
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
    const int clicks = calcClickCount(event);
    m_pressPoint = event->position();
    m_pressed = true;
    m_dragged = false;
    m_preScaleX = m_preScaleY = 0;
    m_handlePos = handleUnderPoint(m_pressPoint, borderRect());
    // The delegate may take the view away; a guard keeps the rest safe.
    QPointer<MVFieldCoverView> self(this);
    if (m_delegate)
        m_delegate->coverViewMouseDown(event);
    if (self && clicks == 2 && m_delegate)
        m_delegate->coverViewDoubleClick(event);
}

QTransform MVFieldCoverView::transformOfResize(const QPointF &q)
{
    if (m_preScaleX < 0 || m_preScaleY < 0)
        m_handlePos = invertHandlePos(m_handlePos, m_preScaleX, m_preScaleY);
    if (m_handlePos < 1)
        return {};
    const QRectF r = borderRect();
    const QPointF b = baselinePoint(m_handlePos, r);
    const double w = r.width() == 0 ? kCoverTinyExtent : r.width();
    const double h = r.height() == 0 ? kCoverTinyExtent : r.height();
    const int sx = sideX(m_handlePos), sy = sideY(m_handlePos);
    double fx = sx == 0 ? 1 : sx * (q.x() - b.x()) / w;
    double fy = sy == 0 ? 1 : sy * (q.y() - b.y()) / h;
    if (fx == 0)
        fx = 0.001;
    if (fy == 0)
        fy = 0.001;
    m_preScaleX = fx;
    m_preScaleY = fy;
    return QTransform::fromScale(fx, fy);
}

void MVFieldCoverView::sendStep(QMouseEvent *event, const QTransform &transform, bool end)
{
    if (!m_delegate)
        return;
    QVariantMap step{{MVFormMouseEventKey, QVariant::fromValue(MVFormEventRef(event->clone()))},
                     {MVFormViewDragHandleKey, m_handlePos},
                     {MVFormViewDragTransformKey, transform}};
    if (end)
        step.insert(MVFormViewIsDragEnd, true);
    m_delegate->coverViewResized(step);
}

void MVFieldCoverView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed || !(event->buttons() & Qt::LeftButton) || m_handlePos < 0)
        return;
    // The view follows each step, so each step is relative to where the field is now.
    const QPointF q = event->position();
    const QTransform t = m_handlePos == 0 ? QTransform::fromTranslate(q.x() - m_pressPoint.x(), q.y() - m_pressPoint.y())
                                          : transformOfResize(q);
    m_dragged = true;
    sendStep(event, t, false);
    update();
}

void MVFieldCoverView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_pressed)
        return;
    m_pressed = false;
    QPointer<MVFieldCoverView> self(this);
    if (m_dragged)
        sendStep(event, QTransform(), true);
    if (self && m_delegate)
        m_delegate->coverViewMouseUp(event);
    GXPDFHeapLog::info(kFieldLogModule, m_handlePos == 0 ? QStringLiteral("Drag Form") : QStringLiteral("Stretch Form"),
                       QVariant());
}

#include "moc_MVFieldCoverView.cpp"
