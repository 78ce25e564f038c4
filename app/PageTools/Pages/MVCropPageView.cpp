/*
 * Shows a page image with a crop rectangle over it and converts that rectangle into image pixels.
 * setImage fits the image and resets m_rectangleArea to cover it; mouse drags and the four margin
 * notifications then change the same rectangle. Dragging posts each change with the view's bounds,
 * while the margin handlers only repaint, so a sender that also listens gets no echo.
 * m_graphicRect holds a copy of the corners for hit testing and drawing, and is given fresh ones
 * before each use.
 */
#include "MVCropPageView.h"

#include "Annotations/MVGraphicObject.h"
#include "DocumentView/MVCursors.h"

#include "notifications/NotificationCenter.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

MVCropPageView::MVCropPageView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("cropView"));
    // Without tracking, Qt sends moves only while a button is held, and the cursor couldn't follow
    // the edges on hover.
    setMouseTracking(true);
    auto &centre = cocoa::NotificationCenter::defaultCenter();
    // Margins in view units; applied top, bottom, left, right they give the
    // rectangle (l, t, w - l - r, h - t - b) whatever it was.
    centre.addObserver(this, MVCropTopDidChangeNotification, [this](const cocoa::Notification &n) {
        const int t = n.userInfo.value(QStringLiteral("Top")).toInt();
        // The height is worked out from the old top before the top moves, so the lower edge stays.
        // With y 10 and height 100, a top margin of 30 gives y 30 and height 80, still ending at
        // 110.
        m_rectangleArea.setHeight(m_rectangleArea.height() + m_rectangleArea.y() - t);
        m_rectangleArea.moveTop(t);
        update();
    });
    centre.addObserver(this, MVCropBottomDidChangeNotification, [this](const cocoa::Notification &n) {
        const int b = n.userInfo.value(QStringLiteral("Bottom")).toInt();
        // Measured from the view's height and the current top: in a view 200 high with y 30, a
        // bottom margin of 20 gives a height of 150.
        m_rectangleArea.setHeight(height() - m_rectangleArea.y() - b);
        update();
    });
    centre.addObserver(this, MVCropLeftDidChangeNotification, [this](const cocoa::Notification &n) {
        const int l = n.userInfo.value(QStringLiteral("Left")).toInt();
        // As with the top margin, the width must change before the left edge moves, or the right
        // edge would shift.
        m_rectangleArea.setWidth(m_rectangleArea.width() + m_rectangleArea.x() - l);
        m_rectangleArea.moveLeft(l);
        update();
    });
    centre.addObserver(this, MVCropRightDidChangeNotification, [this](const cocoa::Notification &n) {
        const int r = n.userInfo.value(QStringLiteral("Right")).toInt();
        m_rectangleArea.setWidth(width() - m_rectangleArea.x() - r);
        update();
    });
}

// The handlers capture this object, so they must be gone before it is.
MVCropPageView::~MVCropPageView() { cocoa::NotificationCenter::defaultCenter().removeObserver(this); }

void MVCropPageView::setImage(const QImage &image)
{
    // While m_bDoOnce is set, the present size is recorded as the starting size; later images
    // bring the view back to it before they are fitted.
    if (m_bDoOnce) {
        m_beginningViewSize = size();
        m_bDoOnce = false;
    } else {
        resize(m_beginningViewSize);
    }
    // A deep copy, independent of the caller's pixel buffer. It must be set before the fit below,
    // which reads m_img.
    m_img = image.copy();
    m_imageArea = help2SetDrawInRect(0);
    m_beginningDrawInSize = m_imageArea.size();
    m_rectangleArea = QRectF(QPointF(0, 0), m_imageArea.size());
    prepareGraphic();
    update();
}

// A scale of 0 fits the image into the parent, or into the view without one. Other scales multiply
// the size that setImage stored from that fit, and centre the result in the view itself.
QRectF MVCropPageView::help2SetDrawInRect(double scale)
{
    if (m_img.isNull())
        return {};
    if (scale == 0) {
        const QRectF host = parentWidget() ? QRectF(parentWidget()->rect()) : bounds();
        QSizeF s = m_img.size();
        // Only shrinks; a smaller image keeps its size. An image of 1200 x 600 in a host of 400 x
        // 300 has ratios 3 and 2; the larger one gives 400 x 200, placed at (0, 50).
        if (s.width() > host.width() || s.height() > host.height()) {
            const double ratio = std::max(s.width() / host.width(), s.height() / host.height());
            s /= ratio;
        }
        return QRectF(host.x() + (host.width() - s.width()) / 2, host.y() + (host.height() - s.height()) / 2,
                      s.width(), s.height());
    }
    const QSizeF s = m_beginningDrawInSize * scale;
    return QRectF((width() - s.width()) / 2, (height() - s.height()) / 2, s.width(), s.height());
}

// Answers the crop in image pixels, or an empty rectangle when nothing of the image is covered.
// Corners are put in order first, since an edge dragged past its opposite leaves a negative size.
QRectF MVCropPageView::getCroppedRect() const
{
    const QRectF area(QPointF(0, 0), m_imageArea.size());
    const QRectF part = m_rectangleArea.normalized().intersected(area);
    if (part.isEmpty() || area.width() <= 0)
        return {};
    // One factor serves both axes because the fit keeps the proportions. An image 1200 wide shown
    // at 400 gives 3, so (10, 20, 100, 50) becomes (30, 60, 300, 150).
    const double f = m_img.width() / area.width();
    return QRectF(part.x() * f, part.y() * f, part.width() * f, part.height() * f);
}

QImage MVCropPageView::getCroppedImage() const
{
    // Rounds outwards, so a pixel only partly inside the crop is included: 10.2 to 20.6 becomes 10
    // to 21.
    const QRect part = getCroppedRect().toAlignedRect();
    return part.isEmpty() ? QImage() : m_img.copy(part);
}

void MVCropPageView::prepareGraphic()
{
    if (!m_graphicRect)
        m_graphicRect = std::make_shared<MVGraphicObject>();
    m_graphicRect->setSelected(true);
    m_graphicRect->setLineColor(Qt::red);
    m_graphicRect->setGraphicType(MVGraphicObject::ParagraphShadow);
}

void MVCropPageView::postRectangleChange()
{
    cocoa::NotificationCenter::defaultCenter().postNotificationName(
        MVCropRectangleAreaDidChangeNotification, this,
        {{QStringLiteral("rectangleArea"), m_rectangleArea}, {QStringLiteral("viewArea"), bounds()}});
}

void MVCropPageView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_mouseDownPoint = event->position();
    m_dragging = true;
    if (m_graphicRect) {
        m_graphicRect->setPoints(std::make_shared<QVariantList>(
            QVariantList{m_rectangleArea.topLeft(), m_rectangleArea.bottomRight()}));
        m_graphicRect->setComplete(true);
        // The answer decides the whole drag: a negative code draws a new rectangle, 0 moves the
        // present one and 1 to 8 drag a corner or an edge. It stays fixed until the next press.
        m_pointIn = m_graphicRect->pointInMVGraphicRectanglePos(m_mouseDownPoint);
        // The corners at the press are kept in order, and moves are worked out from them rather
        // than from the last position, so rounding or clipping on the way doesn't add up.
        m_benginPt = m_rectangleArea.topLeft();
        m_endPt = m_rectangleArea.bottomRight();
        const QRectF kept = QRectF(m_benginPt, m_endPt).normalized();
        m_benginPt = kept.topLeft();
        m_endPt = kept.bottomRight();
        if (m_pointIn == 0)
            MVCursors::setCursorWithName(MVPDF_CURSOR_SYSTEM_HANDCLOSED);
    } else {
        m_pointIn = -1;
    }
}

void MVCropPageView::moveTo(const QPointF &point)
{
    const QPointF travel = point - m_mouseDownPoint;
    const QRectF moved(m_benginPt + travel, QSizeF(m_endPt.x() - m_benginPt.x(), m_endPt.y() - m_benginPt.y()));
    // Parts outside the view are cut off. Kept corners at x 50 and 150, moved by 80 in a view 200
    // wide, give 130 to 200; moving back within the same drag restores the full width, since the
    // kept corners don't change.
    m_rectangleArea = moved.intersected(bounds());
}

void MVCropPageView::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF p = event->position();
    // A drag whose button is no longer held counts as hovering here, so it changes nothing but the
    // cursor.
    if (!m_dragging || !(event->buttons() & Qt::LeftButton)) {
        setCursorForPoint(p);
        return;
    }
    const double w = width(), h = height();
    if (m_pointIn < 0) {
        prepareGraphic();
        const QPointF c(std::clamp(p.x(), 0.0, w), std::clamp(p.y(), 0.0, h));
        // Taking the smaller coordinate and the absolute distance lets the user draw in any
        // direction and still get a positive size.
        m_rectangleArea = QRectF(std::min(m_mouseDownPoint.x(), c.x()), std::min(m_mouseDownPoint.y(), c.y()),
                                 std::abs(c.x() - m_mouseDownPoint.x()), std::abs(c.y() - m_mouseDownPoint.y()));
    } else if (m_pointIn >= 1 && m_pointIn <= 8) {
        // Codes run round the rectangle: 1 bottom left, 2 bottom, 3 bottom right, 4 right, 5 top
        // right, 6 top, 7 top left, 8 left. A corner code passes two of the tests and so moves two
        // edges; edges not named keep their place from the press.
        double left = m_benginPt.x(), top = m_benginPt.y(), right = m_endPt.x(), bottom = m_endPt.y();
        const int code = m_pointIn;
        if (code == 1 || code == 7 || code == 8)
            left = p.x();
        if (code == 3 || code == 4 || code == 5)
            right = p.x();
        if (code == 5 || code == 6 || code == 7)
            top = p.y();
        if (code == 1 || code == 2 || code == 3)
            bottom = p.y();
        left = std::clamp(left, 0.0, w);
        right = std::clamp(right, 0.0, w);
        top = std::clamp(top, 0.0, h);
        bottom = std::clamp(bottom, 0.0, h);
        // An edge may cross its opposite: with the right edge at 150, a left edge dragged to 170
        // gives a width of -20. The next press and getCroppedRect put such corners in order.
        m_rectangleArea = QRectF(left, top, right - left, bottom - top);
        m_graphicRect->setSelected(true);
    } else {
        moveTo(p);
        // Shown unselected while it is being moved; the release selects it again.
        m_graphicRect->setSelected(false);
    }
    update();
    postRectangleChange();
}

void MVCropPageView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_dragging)
        return;
    m_dragging = false;
    // Ending a move sets the arrow directly, replacing the closed hand from the press. Other drags
    // look up the cursor for the place where the pointer ends.
    if (m_pointIn == 0) {
        moveTo(event->position());
        if (m_graphicRect)
            m_graphicRect->setSelected(true);
        MVCursors::setCursorWithName(MVPDF_CURSOR_SYSTEM_ARROW);
        update();
        return;
    }
    if (m_graphicRect)
        m_graphicRect->setSelected(true);
    update();
    setCursorForPoint(event->position());
}

void MVCropPageView::setCursorForPoint(const QPointF &point)
{
    // Stays -1 until setImage has created the graphic, which gives the arrow.
    int code = -1;
    if (m_graphicRect) {
        m_graphicRect->setPoints(std::make_shared<QVariantList>(
            QVariantList{m_rectangleArea.topLeft(), m_rectangleArea.bottomRight()}));
        code = m_graphicRect->pointInMVGraphicRectanglePos(point);
    }
    QString name;
    // Opposite corners and edges share a cursor because they resize along the same line. The
    // inside, code 0, also gets the arrow; the closed hand appears only on a press.
    switch (code) {
    case 7:
    case 3: name = MVPDF_CURSOR_IMAGE_RESIZE_UPPERLEFT; break;
    case 5:
    case 1: name = MVPDF_CURSOR_IMAGE_RESIZE_UPPERRIGHT; break;
    case 6:
    case 2: name = MVPDF_CURSOR_IMAGE_RESIZE_VERTICAL; break;
    case 8:
    case 4: name = MVPDF_CURSOR_IMAGE_RESIZE_HORIZONTAL; break;
    default: name = MVPDF_CURSOR_SYSTEM_ARROW; break;
    }
    MVCursors::setCursorWithName(name);
}

void MVCropPageView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The whole image goes into its area whatever part is redrawn: the
    // painter clips to the dirty region.
    QSizeF area = m_imageArea.size();
    area = area.expandedTo(QSizeF(1, 1));
    const QRectF target((width() - area.width()) / 2, (height() - area.height()) / 2, area.width(), area.height());
    if (!m_img.isNull())
        painter.drawImage(target, m_img);
    if (!m_graphicRect)
        return;
    // The margin handlers change m_rectangleArea without touching the graphic, so the corners are
    // passed again at each paint.
    m_graphicRect->setPoints(
        std::make_shared<QVariantList>(QVariantList{m_rectangleArea.topLeft(), m_rectangleArea.bottomRight()}));
    m_graphicRect->setComplete(true);
    painter.setRenderHint(QPainter::Antialiasing);
    m_graphicRect->drawContents(painter);
}

#include "moc_MVCropPageView.cpp"
