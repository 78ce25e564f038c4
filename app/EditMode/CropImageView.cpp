/*
 * Shows an image scaled and centred in the view, and lets the user draw, move and resize a
 * rectangle over it that selects the part to keep. The image area and the rectangle are both held
 * in view coordinates; the crop getters convert them to image pixels. The graphic object exists
 * while there is a mark and serves hit testing and drawing, so the rectangle must be copied into
 * it with syncGraphic() before either. A press picks the kind of drag, moves update the rectangle,
 * and the release fits it to the image and reports to the delegate whether it is large enough.
 */
#include "CropImageView.h"

#include "Annotations/MVGraphicObject.h"
#include "DocumentView/MVCursors.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Counted in image pixels, not view points, and applied to both sides.
constexpr double kMinCrop = 5;

// Position and size are rounded separately, so the result can pass the image edge by a pixel: x
// 10.5 and width 89.5 in a 100 pixel image become 11 and 90, ending at 101. Callers therefore
// intersect it with the image.
QRect pixelRect(const QRectF &r) { return QRect(qRound(r.x()), qRound(r.y()), qRound(r.width()), qRound(r.height())); }

} // namespace

CropImageView::CropImageView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("cropImageView"));
    // Without tracking, Qt sends moves only while a button is down, and the cursor could not
    // follow the handles on hover.
    setMouseTracking(true);
}

CropImageView::~CropImageView() = default;

// The room to fill is the parent's size, because the view itself grows beyond it when zoomed in.
QSizeF CropImageView::clipSize() const { return parentWidget() ? QSizeF(parentWidget()->size()) : QSizeF(size()); }

void CropImageView::setImage(const QImage &image)
{
    m_img = image.copy();
    m_zoom = 1;
    if (m_img.isNull()) {
        m_imageArea = QRectF();
        m_rectangleArea = QRectF();
        m_graphicRect.reset();
        update();
        return;
    }
    // The resize has to come before the fit, which reads the view's current size. The fitted size
    // is then kept as the base for later zooming, and the first mark covers the whole image.
    const QSizeF clip = clipSize();
    if (!clip.isEmpty())
        resize(clip.toSize());
    m_imageArea = help2SetDrawInRect(0);
    m_beginningDrawInSize = m_imageArea.size();
    m_rectangleArea = m_imageArea;
    prepareGraphic();
    syncGraphic();
    update();
}

// Scale 0 fits the image to the view, enlarging small ones; any other scale multiplies the stored
// fitted size. Both results are centred.
QRectF CropImageView::help2SetDrawInRect(double scale) const
{
    if (m_img.isNull())
        return {};
    const QSizeF b(size());
    if (scale != 0) {
        const QSizeF s = m_beginningDrawInSize * scale;
        return QRectF((b.width() - s.width()) / 2, (b.height() - s.height()) / 2, s.width(), s.height());
    }
    const double iw = m_img.width(), ih = m_img.height();
    double w, h;
    if (iw > b.width() || ih > b.height()) {
        const double m = std::max(iw / b.width(), ih / b.height());
        w = iw / m;
        h = ih / m;
    } else {
        const double m = std::min(b.width() / iw, b.height() / ih);
        w = iw * m;
        h = ih * m;
    }
    // The shorter side ends 40 points smaller.
    if (w > 40 && h > 40) {
        // The larger ratio belongs to the shorter side, and using it for both keeps the
        // proportions. A 1000 by 500 image in a 500 by 500 view first becomes 500 by 250, then k =
        // 250 / 210 makes it 420 by 210, placed at (40, 145).
        const double k = std::max(w / (w - 40), h / (h - 40));
        w /= k;
        h /= k;
    }
    return QRectF((b.width() - w) / 2, (b.height() - h) / 2, w, h);
}

void CropImageView::prepareGraphic()
{
    if (!m_graphicRect) {
        m_graphicRect = std::make_shared<MVGraphicObject>();
        m_graphicRect->setGraphicType(MVGraphicObject::ParagraphShadow);
        m_graphicRect->setLineColor(Qt::red);
        m_graphicRect->setFillColor(QColor(0, 0, 255, 51));
        m_graphicRect->setSelected(true);
    }
}

// Call this after changing the rectangle; the graphic keeps its own corner points and would
// otherwise be hit or drawn at the old place.
void CropImageView::syncGraphic()
{
    if (!m_graphicRect)
        return;
    m_graphicRect->setPoints(
        std::make_shared<QVariantList>(QVariantList{m_rectangleArea.topLeft(), m_rectangleArea.bottomRight()}));
    m_graphicRect->setComplete(true);
}

QRectF CropImageView::getCroppedRect() const
{
    // The rectangle keeps its last value after a mark is dropped, so the graphic object, not the
    // rectangle, tells whether there is a selection.
    if (!m_graphicRect || m_imageArea.width() <= 0)
        return {};
    const QRectF x = m_rectangleArea.normalized().intersected(m_imageArea);
    if (x.width() <= 0 || x.height() <= 0)
        return {};
    // One factor serves both axes because the image is drawn in proportion. An 800 pixel wide
    // image drawn 400 wide gives 2, so a mark 50 from the image's left edge and 100 wide becomes x
    // 100, width 200.
    const double f = m_img.width() / m_imageArea.width();
    return QRectF((x.x() - m_imageArea.x()) * f, (x.y() - m_imageArea.y()) * f, x.width() * f, x.height() * f);
}

QImage CropImageView::getCroppedImage() const
{
    const QRectF r = getCroppedRect();
    if (!m_graphicRect || r.width() <= 0 || r.height() <= 0)
        return {};
    const QRect part = pixelRect(r).intersected(m_img.rect());
    if (part.isEmpty())
        return {};
    return m_img.copy(part);
}

// Unlike getCroppedImage(), which returns a null image without a usable mark, this falls back to
// the whole image.
QImage CropImageView::cropImage() const
{
    const QRectF r = getCroppedRect();
    if (!m_graphicRect || r.width() <= 0 || r.height() <= 0)
        return m_img;
    const QRect part = pixelRect(r).intersected(m_img.rect());
    return part.isEmpty() ? m_img : m_img.copy(part);
}

// The zoom is relative to the fitted size, not to the current zoom, so calling twice with 2 still
// gives twice the fit. The view grows to leave 20 points around the image, but does not get
// smaller than its parent.
void CropImageView::userZoomImage(double z)
{
    if (m_img.isNull() || z <= 0)
        return;
    const QSizeF clip = clipSize();
    const QSizeF want = m_beginningDrawInSize * z + QSizeF(40, 40);
    resize(QSizeF(std::max(clip.width(), want.width()), std::max(clip.height(), want.height())).toSize());
    const QRectF old = m_imageArea;
    m_zoom = z;
    m_imageArea = help2SetDrawInRect(z);
    if (m_graphicRect && old.width() > 0) {
        // The mark's offset from the image corner scales with the image, so it stays over the same
        // pixels: at factor 2, an offset of 50 becomes 100.
        const double f = m_imageArea.width() / old.width();
        m_rectangleArea = QRectF((m_rectangleArea.topLeft() - old.topLeft()) * f + m_imageArea.topLeft(),
                                 m_rectangleArea.size() * f);
        syncGraphic();
    }
    update();
}

// Recentres the image at its present scale and shifts the mark by the same offset; nothing is
// fitted anew.
void CropImageView::windowSizeChanged()
{
    if (m_img.isNull() || m_imageArea.isEmpty())
        return;
    const QSizeF b(size());
    const QPointF origin((b.width() - m_imageArea.width()) / 2, (b.height() - m_imageArea.height()) / 2);
    const QPointF offset = origin - m_imageArea.topLeft();
    m_imageArea.moveTopLeft(origin);
    if (m_graphicRect) {
        m_rectangleArea.translate(offset);
        syncGraphic();
    }
    update();
}

// Clips a rectangle to the image. One that lies outside becomes a strip one point thick on the
// image's edge: with the image at (100, 100) sized 200 by 200, a 30 by 40 rectangle at (50, 150)
// is nearest the top left corner and becomes x 100, y 150, 1 by 40.
void CropImageView::adjustRect(const QRectF &rect)
{
    const QRectF I = m_imageArea;
    const double x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
    if (rect.intersects(I)) {
        m_rectangleArea = rect.intersected(I);
        return;
    }
    // The order (top left, bottom left, top right, bottom right) must match the switch below.
    // Distances are measured from the rectangle's top left corner, not its centre.
    const QPointF corners[] = {I.topLeft(), {I.left(), I.bottom()}, {I.right(), I.top()}, I.bottomRight()};
    int nearest = 0;
    double best = 0;
    for (int i = 0; i < 4; ++i) {
        const double d = std::hypot(corners[i].x() - x, corners[i].y() - y);
        // A tie goes to the later corner.
        if (i == 0 || d <= best) {
            best = d;
            nearest = i;
        }
    }
    QRectF strip;
    switch (nearest) {
    case 0:
        strip = y + h > I.y() ? QRectF(I.x(), y, 1, h)
              : x + w > I.x() ? QRectF(x, I.y(), w, 1)
                              : QRectF(I.x(), I.y(), 1, 1);
        break;
    case 1:
        strip = I.bottom() > y ? QRectF(I.x(), y, 1, h)
              : x + w > I.x()  ? QRectF(x, I.bottom() - 1, w, 1)
                               : QRectF(I.x(), I.bottom() - 1, 1, 1);
        break;
    case 2:
        strip = y + h > I.y()   ? QRectF(I.right() - 1, y, 1, h)
              : I.right() > x   ? QRectF(x, I.y(), w, 1)
                                : QRectF(I.right() - 1, I.y(), 1, 1);
        break;
    default:
        strip = I.right() > x    ? QRectF(x, I.bottom() - 1, w, 1)
              : I.bottom() > y   ? QRectF(I.right() - 1, y, 1, h)
                                 : QRectF(I.right() - 1, I.bottom() - 1, 1, 1);
        break;
    }
    m_rectangleArea = strip.intersected(I);
}

void CropImageView::setCanCropImage()
{
    if (!m_delegate)
        return;
    // The test uses image pixels: at factor 2, a mark 3 points wide counts as 6 and passes, while
    // 2 points count as 4 and fail. Without a mark the rectangle is empty, which turns the button
    // off.
    const QRectF r = getCroppedRect();
    m_delegate->setDoneBtnState(std::abs(r.width()) >= kMinCrop && std::abs(r.height()) >= kMinCrop && !r.isNull());
}

void CropImageView::mousePressEvent(QMouseEvent *event)
{
    if (m_img.isNull() || event->button() != Qt::LeftButton)
        return;
    m_mouseDownPoint = event->position();
    if (m_graphicRect) {
        syncGraphic();
        m_pointIn = m_graphicRect->pointInMVGraphicRectanglePosWithImage(m_mouseDownPoint);
    } else {
        m_pointIn = -1;
    }
    // A press outside the mark (-1) drops it, and a following drag draws a new one; 0 means inside
    // and moves it, 1 to 8 are handles.
    if (m_pointIn == -1) {
        m_graphicRect.reset();
        update();
    }
    if (m_graphicRect) {
        const auto &points = *m_graphicRect->points();
        // Drags are computed from the corners at the press, not step by step, so clipping during a
        // move does not add up.
        m_benginPt = points.value(0).toPointF();
        m_endPt = points.value(points.size() - 1).toPointF();
        if (m_pointIn == 0)
            MVCursors::setCursorWithName(MVPDF_CURSOR_SYSTEM_HANDCLOSED);
    } else {
        m_benginPt = m_endPt = QPointF();
    }
    m_tracking = true;
}

void CropImageView::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF q = event->position();
    if (!m_tracking || !(event->buttons() & Qt::LeftButton)) {
        setCursorForPoint(q);
        return;
    }
    if (m_img.isNull())
        return;
    const QPointF down = m_mouseDownPoint;
    if (m_pointIn == -1) {
        // A press that has not moved yet is still a click: it draws no mark.
        if (!m_graphicRect && q == down)
            return;
        prepareGraphic();
        m_rectangleArea = QRectF(std::min(down.x(), q.x()), std::min(down.y(), q.y()), std::abs(down.x() - q.x()),
                                 std::abs(down.y() - q.y()));
        m_graphicRect->setSelected(true);
    } else if (m_pointIn == 0) {
        // The full size comes from the press corners, so a mark cut at the image edge regains its
        // size when dragged back. Clearing the selection hides the handles during the move.
        const QRectF moved(q - down + m_benginPt,
                           QSizeF(m_endPt.x() - m_benginPt.x(), m_endPt.y() - m_benginPt.y()));
        m_rectangleArea = moved.intersected(m_imageArea);
        m_graphicRect->setSelected(false);
    } else if (m_graphicRect) {
        double left = m_benginPt.x(), top = m_benginPt.y(), right = m_endPt.x(), bottom = m_endPt.y();
        // Codes run counter-clockwise from the bottom left corner: 1 bottom left, 3 bottom right,
        // 5 top right, 7 top left, with the even codes on the sides between. A corner therefore
        // changes two edges, a side one.
        const int c = m_pointIn;
        if (c == 1 || c == 7 || c == 8)
            left = q.x();
        if (c == 3 || c == 4 || c == 5)
            right = q.x();
        if (c == 5 || c == 6 || c == 7)
            top = q.y();
        if (c == 1 || c == 2 || c == 3)
            bottom = q.y();
        const double w = width(), h = height();
        left = std::clamp(left, 0.0, w);
        right = std::clamp(right, 0.0, w);
        top = std::clamp(top, 0.0, h);
        bottom = std::clamp(bottom, 0.0, h);
        // Width or height may be negative until the release; painting and cropping normalize it.
        m_rectangleArea = QRectF(left, top, right - left, bottom - top);
        m_graphicRect->setSelected(true);
    }
    syncGraphic();
    update();
}

void CropImageView::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_img.isNull() || event->button() != Qt::LeftButton || !m_tracking)
        return;
    m_tracking = false;
    const QPointF q = event->position();
    if (m_pointIn != 0) {
        if (m_graphicRect) {
            // A handle dragged past the opposite edge turns the mark around.
            adjustRect(m_rectangleArea.normalized());
            m_graphicRect->setSelected(true);
            syncGraphic();
            update();
        }
        // Also reached by a plain click outside the mark, which has removed it, so the delegate
        // learns that nothing is selected.
        setCanCropImage();
        return;
    }
    MVCursors::setCursorWithName(MVPDF_CURSOR_SYSTEM_ARROW);
    if (!m_graphicRect)
        return;
    // Worked out again from the press, since the rectangle was already clipped during the move.
    // Parts beyond the view are cut off: x -10 with width 50 becomes x 0 with width 40.
    QPointF o = q - m_mouseDownPoint + m_benginPt;
    QSizeF s(m_endPt.x() - m_benginPt.x(), m_endPt.y() - m_benginPt.y());
    if (o.x() < 0) {
        s.setWidth(s.width() + o.x());
        o.setX(0);
    }
    if (o.y() < 0) {
        s.setHeight(s.height() + o.y());
        o.setY(0);
    }
    s.setWidth(std::min(s.width(), width() - o.x()));
    s.setHeight(std::min(s.height(), height() - o.y()));
    adjustRect(QRectF(o, s));
    m_graphicRect->setSelected(true);
    syncGraphic();
    update();
    setCanCropImage();
}

void CropImageView::setCursorForPoint(const QPointF &point)
{
    if (m_img.isNull())
        return;
    // Code 0 leads to the arrow, so having no mark and being inside one look the same.
    int code = 0;
    if (m_graphicRect) {
        syncGraphic();
        code = m_graphicRect->pointInMVGraphicRectanglePosWithImage(point);
    }
    QString name;
    switch (code) {
    case 1:
    case 5: name = MVPDF_CURSOR_IMAGE_RESIZE_UPPERRIGHT; break;
    case 2:
    case 6: name = MVPDF_CURSOR_IMAGE_RESIZE_VERTICAL; break;
    case 3:
    case 7: name = MVPDF_CURSOR_IMAGE_RESIZE_UPPERLEFT; break;
    case 4:
    case 8: name = MVPDF_CURSOR_IMAGE_RESIZE_HORIZONTAL; break;
    default: name = MVPDF_CURSOR_SYSTEM_ARROW; break;
    }
    MVCursors::setCursorWithName(name);
}

void CropImageView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const double w = width(), h = height();
    painter.fillRect(rect(), QColor::fromRgbF(0.6666f, 0.6666f, 0.6666f));
    painter.setPen(QPen(Qt::black, 4));
    painter.drawPolyline(QPolygonF({QPointF(w, 0), QPointF(0, 0), QPointF(0, h)}));
    painter.setPen(QPen(Qt::white, 3));
    painter.drawPolyline(QPolygonF({QPointF(w, 0), QPointF(w, h), QPointF(0, h)}));
    if (m_img.isNull())
        return;
    if (m_imageArea.width() >= 1 && m_imageArea.height() >= 1) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(m_imageArea, m_img);
    }
    if (!m_graphicRect)
        return;
    // The mark goes on after the image so that it stays visible, and its handles are left out
    // while it is being moved.
    syncGraphic();
    painter.fillRect(m_rectangleArea.normalized(), QColor(0, 0, 255, 51));
    m_graphicRect->drawParagraphShadowContent(painter);
    if (m_graphicRect->isSelected())
        m_graphicRect->drawHandles(painter);
}

#include "moc_CropImageView.cpp"
