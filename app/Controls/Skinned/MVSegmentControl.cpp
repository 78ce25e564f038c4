/*
 * Shows a row of equally wide segments and turns clicks into a set of selected positions. The
 * methods here that change the items, and resizing, go through syncItem, which refreshes the
 * frames used for tool tips; hit testing and separators compute theirs afresh. Painting relies on
 * shapes that makePaths keeps until the size or the number of items changes. A click changes the
 * selection at once, but the delegate is told later, from the event loop.
 */
#include "MVSegmentControl.h"

#include "MVSegmentControlDelegate.h"
#include "SkinnedColors.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <cmath>

MVSegmentControl::MVSegmentControl(QWidget *parent) : QWidget(parent)
{
    initParam();
    updateTrackingAreas();
}

void MVSegmentControl::initParam()
{
    // Only invalid colours are filled in, so a colour that is already set survives another call.
    if (!m_backgroundColor.isValid())
        m_backgroundColor = QColor(Qt::white);
    if (!m_selectedColor.isValid())
        m_selectedColor = QColor::fromRgbF(233 / 255.0f, 233 / 255.0f, 233 / 255.0f);
}

void MVSegmentControl::setItems(const QList<std::shared_ptr<MVSegmentItem>> &items)
{
    m_items = items;
    syncItem();
    // With single selection a new list starts at the default index; with multiple selection the
    // chosen positions are kept.
    if (!m_supportMultableSelection)
        setSelectedSegments({m_defaultSelectedIndex});
}

void MVSegmentControl::addItem(const std::shared_ptr<MVSegmentItem> &item)
{
    m_items.append(item);
    syncItem();
}

void MVSegmentControl::insertItemAtIndex(const std::shared_ptr<MVSegmentItem> &item, long long index)
{
    // An index that is negative or not below the count appends instead of failing. The selection
    // holds positions and is not shifted.
    if (index < 0 || index >= m_items.size())
        m_items.append(item);
    else
        m_items.insert(qsizetype(index), item);
    syncItem();
}

void MVSegmentControl::removeItem(const std::shared_ptr<MVSegmentItem> &item)
{
    if (m_items.removeOne(item))
        syncItem();
}

void MVSegmentControl::removeItemAtIndex(long long index)
{
    if (index < 0 || index >= m_items.size())
        return;
    m_items.removeAt(qsizetype(index));
    syncItem();
}

long long MVSegmentControl::indexOfItem(const std::shared_ptr<MVSegmentItem> &item) const
{
    return m_items.indexOf(item);
}

void MVSegmentControl::setSelectedSegments(const std::set<long long> &segments)
{
    // The flag tells a selection never set from one set to empty. Without it, a first call with an
    // empty set would look unchanged and the next paint would apply the default index.
    if (m_hasSelectedSegments && segments == m_selectedSegments)
        return;
    m_selectedSegments = segments;
    m_hasSelectedSegments = true;
    update();
}

long long MVSegmentControl::selectedSegment()
{
    // The set is ordered, so this is the lowest selected position: 1 for {1, 3}, and -1 when
    // nothing is selected.
    m_selectedSegment = m_selectedSegments.empty() ? -1 : *m_selectedSegments.begin();
    return m_selectedSegment;
}

void MVSegmentControl::setBackgroundColor(const QColor &color)
{
    if (color == m_backgroundColor)
        return;
    m_backgroundColor = color;
    update();
}

void MVSegmentControl::setSelectedColor(const QColor &color)
{
    if (color == m_selectedColor)
        return;
    m_selectedColor = color;
    update();
}

QRectF MVSegmentControl::segmentFrameAtIndex(long long index) const
{
    const qreal n = qreal(m_items.size());
    if (n <= 0)
        return {};
    const qreal w = width() / n;
    return QRectF(qreal(index) * w, 0, w, height());
}

void MVSegmentControl::syncItem()
{
    m_segmentFrames.clear();
    for (qsizetype i = 0; i < m_items.size(); ++i)
        m_segmentFrames.append(segmentFrameAtIndex(i));
    update();
}

void MVSegmentControl::updateTrackingAreas()
{
    // This runs again on each resize, so the earlier area is taken off before a new one is
    // installed.
    m_mouseTrack.remove();
    m_mouseTrack.install(cocoa::TrackingArea::MouseEnteredAndExited | cocoa::TrackingArea::ActiveInActiveApp);
}

void MVSegmentControl::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    // The segment rectangles (and their tool tips) follow the bounds.
    syncItem();
    updateTrackingAreas();
}

bool MVSegmentControl::event(QEvent *e)
{
    if (e->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(e);
        // The frames run parallel to m_items, so one index serves both; a change to the items
        // without syncItem would break that.
        for (qsizetype i = 0; i < m_segmentFrames.size(); ++i) {
            const QRectF &frame = m_segmentFrames.at(i);
            if (frame.contains(help->pos()) && !m_items.at(i)->title().isEmpty()) {
                QToolTip::showText(help->globalPos(), m_items.at(i)->title(), this, frame.toAlignedRect());
                return true;
            }
        }
        // A point over no titled segment also takes down the tip left from a neighbouring one.
        QToolTip::hideText();
        e->ignore();
        return true;
    }
    return QWidget::event(e);
}

void MVSegmentControl::mousePressEvent(QMouseEvent *e)
{
    // Qt delivers no presses to a disabled control, as the toolkit passes
    // them on.
    setFocus(Qt::MouseFocusReason);
    const QPointF at = e->position();
    if (!rect().contains(at.toPoint()) || m_items.isEmpty()) {
        QWidget::mousePressEvent(e);
        return;
    }
    long long hit = -1;
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        if (segmentFrameAtIndex(i).contains(at)) {
            hit = i;
            break;
        }
    }
    // A disabled segment swallows the click: no selection change and no call to the delegate,
    // though the control already has the focus.
    if (hit < 0 || !m_items.at(qsizetype(hit))->isEnabled())
        return;
    if (m_supportMultableSelection) {
        std::set<long long> copy = m_selectedSegments;
        // erase returns 0 when the segment was not selected, and it is then added. From {0, 2}, a
        // click on 2 leaves {0} and a click on 1 gives {0, 1, 2}.
        if (!copy.erase(hit))
            copy.insert(hit);
        m_selectedSegments = copy;
    } else {
        m_selectedSegments = {hit};
    }
    m_hasSelectedSegments = true;
    // The delegate hears of the click after the event, from the event loop.
    QMetaObject::invokeMethod(this, [this] { sendDelegateDelay(); }, Qt::QueuedConnection);
    m_mouseDidDown = true;
    update();
}

void MVSegmentControl::sendDelegateDelay()
{
    // The selection is read on delivery, not at the click. With multiple selection the index
    // passed is the lowest selected one, which may differ from the clicked one, or -1 when the
    // click cleared the last.
    if (m_delegate)
        m_delegate->segmentControlDidSelectItemAtIndex(this, selectedSegment());
}

void MVSegmentControl::mouseReleaseEvent(QMouseEvent *)
{
    m_mouseDidDown = false;
    update();
}

void MVSegmentControl::makePaths()
{
    const qreal W = width(), H = height();
    const qsizetype n = m_items.size();
    m_path = QPainterPath();
    m_path.addRoundedRect(QRectF(0, 0, W, H), 3, 3);
    // Separators between the segments, with a zero-high one before the first
    // and after the last, give one inner frame per segment.
    QList<QRectF> separators{QRectF(0, 0, 1, 0)};
    for (qsizetype i = 0; i + 1 < n; ++i) {
        const QRectF s = segmentFrameAtIndex(i);
        const qreal x = std::floor(s.x() + s.width() - 0.5);
        separators.append(QRectF(x, 0, 1, std::ceil(s.height())));
    }
    separators.append(QRectF(W - 1, 0, 1, 0));
    m_innerSegmentFrames.clear();
    // Each inner frame fills the gap between two separators. For 3 items in a width of 100 the
    // separators stand at 0, 32, 66 and 99, giving frames at x 1, 33 and 67 with widths 31, 33 and
    // 32.
    for (qsizetype i = 0; i + 1 < separators.size(); ++i) {
        const QRectF &a = separators.at(i), &b = separators.at(i + 1);
        m_innerSegmentFrames.append(QRectF(a.x() + a.width(), 1, b.x() - a.x() - 1, H - 2));
    }
    // Shapes of the first and last fill: rounded on the outer side only.
    auto sideRounded = [](const QRectF &f, bool left) {
        QPainterPath rounded;
        rounded.addRoundedRect(f, 2, 2);
        QPainterPath square;
        // The plain rectangle covers the inner half and squares its corners in the union: for a
        // left frame at x 1 and 30 wide it starts at 16.
        square.addRect(left ? f.adjusted(f.width() / 2, 0, 0, 0) : f.adjusted(0, 0, -f.width() / 2, 0));
        return rounded.united(square);
    };
    m_firstPath = n > 0 ? sideRounded(m_innerSegmentFrames.first(), true) : QPainterPath();
    m_lastPath = n > 0 ? sideRounded(m_innerSegmentFrames.last(), false) : QPainterPath();
    // Records what the shapes were built for; paintEvent compares both values to decide when to
    // rebuild.
    m_pathsSize = size();
    m_pathsCount = n;
}

void MVSegmentControl::paintEvent(QPaintEvent *)
{
    if (m_pathsSize != size() || m_pathsCount != m_items.size())
        makePaths();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qsizetype n = m_items.size();

    // The outline, half a point in so that its line lies on whole pixels.
    QPainterPath outline;
    outline.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    // The clip stays on for the rest of the paint, so separators and fills cannot spill over the
    // rounded corners.
    p.setClipPath(m_path);
    p.fillPath(m_path, m_backgroundColor);
    p.setPen(QPen(skinned::systemGray(), 1));
    p.drawPath(outline);

    // The default index is applied at the first paint if nothing has set a selection by then,
    // which leaves time to configure the control first.
    if (!m_supportMultableSelection && !m_hasSelectedSegments) {
        m_selectedSegments = {m_defaultSelectedIndex};
        m_hasSelectedSegments = true;
    }
    p.setRenderHint(QPainter::Antialiasing, false);
    for (qsizetype i = 0; i + 1 < n; ++i) {
        const QRectF s = segmentFrameAtIndex(i);
        // The same rounding as in makePaths, so that the lines fall exactly between the inner
        // frames.
        p.fillRect(QRectF(std::floor(s.x() + s.width() - 0.5), 0, 1, std::ceil(s.height())), skinned::systemGray());
    }
    const long long selected = selectedSegment();
    for (qsizetype i = 0; i < n && i < m_innerSegmentFrames.size(); ++i) {
        const QRectF f = m_innerSegmentFrames.at(i);
        const bool isSelected = m_selectedSegments.count(i) > 0;
        // A selected segment is filled while the mouse is down, or constantly with
        // KeepsSelectedFill. The range test looks at the lowest selected position, so if that one
        // lies outside the items no segment is filled.
        if (isSelected && ((m_segmentStyle & KeepsSelectedFill) || m_mouseDidDown) && selected >= 0 && selected < n) {
            p.setRenderHint(QPainter::Antialiasing);
            if (i == 0)
                p.fillPath(m_firstPath, m_selectedColor);
            else if (i == n - 1)
                p.fillPath(m_lastPath, m_selectedColor);
            else
                p.fillRect(f, m_selectedColor);
            p.setRenderHint(QPainter::Antialiasing, false);
        }
        const MVSegmentItem &item = *m_items.at(i);
        // The down picture follows its own style flag, so a segment can keep it after release
        // without keeping the fill.
        const QImage image = isSelected && (m_mouseDidDown || (m_segmentStyle & KeepsDownImage)) ? item.downImage()
                                                                                                 : item.image();
        if (image.isNull())
            continue;
        // The toolkit centres in y-up coordinates; the inner frame is
        // symmetric in height, so the centre is the same in Qt's.
        const QSizeF s = image.deviceIndependentSize();
        p.drawImage(QRectF(std::floor(f.x() + (f.width() - s.width()) / 2),
                           std::floor(f.y() + (f.height() - s.height()) / 2), s.width(), s.height()),
                    image);
    }
}

#include "moc_MVSegmentControl.cpp"
