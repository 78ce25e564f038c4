/*
 * Records freehand strokes and renders them into a transparent bitmap from which the stamp image
 * is cut. A press starts a stroke, moves extend it and the release stores it in the stroke list
 * and posts a notification. During a stroke, render combines the cached drawing with the current
 * points in a separate live image; only the release updates the cache. Opacity changes and resizes
 * instead redraw the whole list. Points are kept with y growing upwards, so rendering and cropping
 * have to flip them to the image's rows.
 */
#include "MVPencilView.h"

#include "controls/ImageNamed.h"
#include "notifications/NotificationCenter.h"
#include "utils/MVUtils.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

QImage blankBitmap(const QSize &size)
{
    // At least one pixel, because QPainter can't paint on an empty image.
    QImage bitmap(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    bitmap.fill(Qt::transparent);
    return bitmap;
}

} // namespace

MVPencilView::MVPencilView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("drawView"));
    setFocusPolicy(Qt::ClickFocus);
    initDrawView();
    const QImage pen = cocoa::imageNamed(QStringLiteral("MVPenCursor"));
    m_cursorSize = pen.isNull() ? QSizeF(16, 16) : QSizeF(pen.size());
    m_drawCursor = pen.isNull() ? QCursor(Qt::CrossCursor) : QCursor(QPixmap::fromImage(pen), 0, 0);
    setCursor(m_drawCursor);
}

void MVPencilView::initDrawView()
{
    // Resets the settings and the strokes together, without posting a notification.
    m_opacity = 1;
    m_thickness = 5;
    m_lineColor = m_drawColor = Qt::black;
    m_fillColor = Qt::white;
    m_drawCurrentPencilPoints.clear();
    m_drawlinesArray.clear();
    m_drawImage = QImage();
    m_liveImage = QImage();
    m_ifClear = false;
    m_ifCurrentLine = false;
    m_ifChangeOpacity = false;
    update();
}

void MVPencilView::changeDrawPath(bool pencil) { m_ifClear = !pencil; }

void MVPencilView::setFillColor(const QColor &color)
{
    m_fillColor = color;
    update();
}

void MVPencilView::setOpacity(double opacity)
{
    m_opacity = std::clamp(opacity, 0.0, 1.0);
    m_lineColor.setAlphaF(float(m_opacity));
    // Makes render redraw the stored strokes at the new opacity instead of building on the cache.
    // The flag stays set until the next press or resize clears it.
    m_ifChangeOpacity = true;
    render();
    update();
}

void MVPencilView::changeCursor()
{
    // The picture grows with the square root of the thickness: 5 gives a factor of 0.5, 20 gives
    // 1. Pen and eraser both start from the pen picture's size.
    const double f = std::sqrt(0.05 * m_thickness);
    const QSize size = (m_cursorSize * f).toSize().expandedTo(QSize(2, 2));
    const QImage picture = cocoa::imageNamed(m_ifClear ? QStringLiteral("MVEraserCursor") : QStringLiteral("MVPenCursor"));
    if (picture.isNull())
        return;
    const QPixmap scaled = QPixmap::fromImage(picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    // The hot spot is the picture's lower-left corner.
    m_drawCursor = QCursor(scaled, 0, int(scaled.height() - 0.01));
    setCursor(m_drawCursor);
}

void MVPencilView::clearDraw()
{
    m_drawCurrentPencilPoints.clear();
    m_drawlinesArray.clear();
    m_drawImage = QImage();
    m_liveImage = QImage();
    update();
}

bool MVPencilView::detectImageContentIsEmpty() const
{
    // Erased pencil strokes still count, since erasing adds an entry and removes none.
    return std::none_of(m_drawlinesArray.begin(), m_drawlinesArray.end(),
                        [](const MVPencilPathItem &item) { return item.pathType() == MVPencilPathItem::Pencil; });
}

QList<QPointF> MVPencilView::splitLine(const QPointF &start, const QPointF &end, double step)
{
    QList<QPointF> points;
    const float dx = float(std::abs(start.x() - end.x())), dy = float(std::abs(start.y() - end.y()));
    const float length = std::sqrt(dx * dx + dy * dy);
    // A repeated position adds no point.
    if (length == 0)
        return points;
    // Steps run from the end with the smaller y, so a falling segment is filled backwards before
    // its end is appended. Eraser squares are cleared one by one, so the order doesn't matter to
    // them. From (0, 0) to (3, 4) with step 2 the points are (1.2, 1.6), (2.4, 3.2) and (3, 4).
    const QPointF base = start.y() > end.y() ? end : start;
    const QPointF other = start.y() > end.y() ? start : end;
    const double direction = other.x() < base.x() ? -1 : 1;
    if (step > 0)
        for (double v = step; v < length; v += step)
            points.append(QPointF(base.x() + direction * v * dx / length, base.y() + v * dy / length));
    points.append(end);
    return points;
}

void MVPencilView::drawLines(QPainter &painter, const QList<QPointF> &points, double wide, const QColor &color,
                             unsigned type) const
{
    if (points.isEmpty())
        return;
    if (type == MVPencilPathItem::Eraser) {
        const double opacity = painter.opacity();
        // With a lower painter opacity the clearing would only be partial.
        painter.setOpacity(1);
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        // Each point is the square's corner with the smallest coordinates, which is its lower left
        // in the flipped pad and matches the cursor's hot spot.
        for (const QPointF &p : points)
            painter.fillRect(QRectF(p.x(), p.y(), wide, wide), Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.setOpacity(opacity);
        return;
    }
    QColor stroke = color.toRgb();
    // The bitmap's opacity gives the alpha.
    stroke.setAlphaF(1);
    QPen pen(stroke, wide, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // A click without movement has no segment to stroke; the round cap makes it a dot.
    if (points.size() == 1) {
        painter.drawPoint(points.first());
        return;
    }
    // One path for the whole stroke keeps its overlapping parts from growing darker at low
    // opacity.
    QPainterPath path(points.first());
    for (qsizetype i = 1; i < points.size(); ++i)
        path.lineTo(points[i]);
    painter.drawPath(path);
}

void MVPencilView::render()
{
    if (m_drawCurrentPencilPoints.isEmpty() && !m_ifChangeOpacity)
        return;
    QImage bitmap = blankBitmap(size());
    {
        // The inner block ends the painter before the bitmap is handed to a member.
        QPainter painter(&bitmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // Pad coordinates grow upwards.
        painter.translate(0, bitmap.height());
        painter.scale(1, -1);
        if (m_ifChangeOpacity) {
            // The pad's present opacity applies to all stored strokes, whatever alpha they were
            // recorded with.
            painter.setOpacity(m_opacity);
            for (const MVPencilPathItem &item : m_drawlinesArray)
                drawLines(painter, item.pathPoints(), item.pathWide(), item.pathColor(), item.pathType());
        } else {
            if (!m_drawImage.isNull()) {
                painter.save();
                // The cached image already has its rows top-down; under the flip it would come out
                // upside down.
                painter.resetTransform();
                painter.drawImage(QRectF(bitmap.rect()), m_drawImage);
                painter.restore();
            }
            // Set only after the cache is drawn, whose strokes already carry their opacity: a
            // second 0.5 would fade them to 0.25.
            painter.setOpacity(m_opacity);
            drawLines(painter, m_drawCurrentPencilPoints, m_thickness, m_lineColor,
                      m_ifClear ? MVPencilPathItem::Eraser : MVPencilPathItem::Pencil);
        }
    }
    // A moving stroke is drawn afresh over an unchanged cache each time. Writing it to the cache
    // would pile up its translucent colour with each move.
    if (m_ifCurrentLine)
        m_liveImage = bitmap;
    else
        m_drawImage = bitmap;
}

void MVPencilView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // White is painted only on the widget, so the bitmaps and the stamp cut from them stay
    // transparent.
    painter.fillRect(rect(), Qt::white);
    const QImage &shown = m_ifCurrentLine && !m_liveImage.isNull() ? m_liveImage : m_drawImage;
    if (!shown.isNull())
        painter.drawImage(QRectF(rect()), shown);
}

void MVPencilView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (!m_drawlinesArray.isEmpty()) {
        // Strokes are redrawn from their points, not stretched. As y counts from the bottom, the
        // drawing keeps its distance to the lower edge.
        m_ifChangeOpacity = true;
        render();
        m_ifChangeOpacity = false;
    }
}

void MVPencilView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_ifCurrentLine = true;
    m_ifChangeOpacity = false;
    // A newly picked colour takes effect here, at the next stroke.
    m_lineColor = m_drawColor;
    m_lineColor.setAlphaF(float(m_opacity));
    // Without a first point the following moves are ignored and the release stores nothing.
    if (!rect().contains(event->position().toPoint())) {
        m_drawCurrentPencilPoints.clear();
        return;
    }
    m_drawCurrentPencilPoints = {padPoint(event->position())};
    render();
    update();
}

void MVPencilView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_ifCurrentLine || !(event->buttons() & Qt::LeftButton) || m_drawCurrentPencilPoints.isEmpty())
        return;
    // Two picture cursors have the same shape value, so the pixmap keys tell them apart.
    if (cursor().shape() != m_drawCursor.shape() || cursor().pixmap().cacheKey() != m_drawCursor.pixmap().cacheKey())
        setCursor(m_drawCursor);
    const QPointF p = padPoint(event->position());
    // Eraser squares aren't joined, so a fast move would leave gaps. A thickness of 16 places them
    // 1 apart; pencil points are joined by lines.
    if (m_ifClear)
        m_drawCurrentPencilPoints.append(splitLine(m_drawCurrentPencilPoints.last(), p, m_thickness * 0.0625));
    else
        m_drawCurrentPencilPoints.append(p);
    render();
    update();
}

void MVPencilView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_ifCurrentLine)
        return;
    // Cleared before render, so that the finished stroke goes to the cache and not the live image.
    m_ifCurrentLine = false;
    if (m_drawCurrentPencilPoints.isEmpty())
        return;
    MVPencilPathItem item;
    item.setPathColor(m_lineColor);
    item.setPathWide(m_thickness);
    item.setPathType(m_ifClear ? MVPencilPathItem::Eraser : MVPencilPathItem::Pencil);
    item.setPathPoints(m_drawCurrentPencilPoints);
    m_drawlinesArray.append(item);
    // The finished stroke goes into the cached drawing.
    render();
    m_liveImage = QImage();
    update();
    cocoa::NotificationCenter::defaultCenter().postNotificationName(MVPencilViewContentChangeNotification, this, {});
}

QRect MVPencilView::pencilExtent() const
{
    bool any = false;
    int minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (const MVPencilPathItem &item : m_drawlinesArray) {
        if (item.pathType() != MVPencilPathItem::Pencil)
            continue;
        const double half = item.pathWide() / 2;
        for (const QPointF &p : item.pathPoints()) {
            // Half the width is added around each point and the result truncated: a point at (10,
            // 20) with width 5 gives x from 7 to 12 and y from 17 to 22.
            const int x0 = int(p.x() - half), x1 = int(p.x() + half);
            const int y0 = int(p.y() - half), y1 = int(p.y() + half);
            if (!any) {
                minX = x0, maxX = x1, minY = y0, maxY = y1;
                any = true;
            }
            minX = std::min(minX, x0);
            maxX = std::max(maxX, x1);
            minY = std::min(minY, y0);
            maxY = std::max(maxY, y1);
        }
    }
    return any ? QRect(minX, minY, maxX - minX, maxY - minY) : QRect();
}

QRect MVPencilView::stampCropRect() const
{
    const QRect extent = pencilExtent();
    if (extent.isNull())
        return {};
    // Adds 4 on the left and right, 2 below and 6 above: (7, 17) sized 5 by 5 becomes (3, 15)
    // sized 13 by 13.
    const QRect grown(extent.x() - 4, extent.y() - 2, extent.width() + 8, extent.height() + 8);
    return grown.intersected(QRect(QPoint(0, 0), size()));
}

QImage MVPencilView::getStampImage() const
{
    const QRect crop = stampCropRect();
    if (m_drawImage.isNull() || crop.isEmpty())
        return {};
    // Lower-left rectangle to the image's top-down rows.
    const QRectF down(crop.x(), m_drawImage.height() - crop.y() - crop.height(), crop.width(), crop.height());
    return MVUtils::cropImageCropRect(m_drawImage, down);
}

#include "moc_MVPencilView.cpp"
