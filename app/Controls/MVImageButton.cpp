/*
 * Holds four pictures and shows the one that fits the pointer, the press and the enabled state.
 * Swaps go through showPicture(), because this class's setImage() would derive a whole new set
 * instead. Enter and leave count only while isTracking() holds, and press, move and release are
 * handled here in full, with the action sent from the release.
 */
#include "MVImageButton.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

// Counts up from 1, which leaves 0 free to mean that no tracking rectangle was added.
qint64 nextTrackingTag()
{
    static qint64 tag = 0;
    return ++tag;
}

// P drawn at an opacity into a cleared transparent image of its size. Qt's
// Source mode with an opacity blends with what is already there, so drawing
// P onto a copy of P would give P back.
QImage withOpacity(const QImage &picture, qreal opacity)
{
    QImage out(picture.size(), QImage::Format_ARGB32_Premultiplied);
    // The ratio makes the painter work in the picture's own units: a 40 by 40 pixel picture at
    // ratio 2 is drawn as 20 by 20 and still fills all the pixels.
    out.setDevicePixelRatio(picture.devicePixelRatio());
    // A new QImage holds uninitialised pixels, which would otherwise blend into the result.
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setOpacity(opacity);
    p.drawImage(QRectF(QPointF(0, 0), picture.deviceIndependentSize()), picture);
    return out;
}

} // namespace

MVImageButton::MVImageButton(QWidget *parent) : cocoa::Button(parent)
{
    setBordered(false);
    addTrackingRect();
}

MVImageButton::MVImageButton(cocoa::FromInterfaceFile, QWidget *parent) : cocoa::Button(parent)
{
    setBordered(false);
}

MVImageButton::~MVImageButton() = default;

void MVImageButton::addTrackingRect()
{
    m_trackingTag = nextTrackingTag();
}

void MVImageButton::awakeFromNib()
{
    // A button built in code already has its tag and keeps it.
    if (m_trackingTag == 0)
        addTrackingRect();
}

bool MVImageButton::isTracking() const
{
    return m_trackingTag != 0 || m_mouseTrack.isActive(this);
}

void MVImageButton::updateTrackingAreas()
{
    // Runs on each show and each resize, so install() is called repeatedly on the same object.
    m_mouseTrack.install(cocoa::TrackingArea::MouseEnteredAndExited | cocoa::TrackingArea::ActiveInActiveApp);
}

void MVImageButton::setImage(const QImage &image)
{
    if (image.isNull()) {
        m_normalImage = QImage();
        m_mouseOnImage = QImage();
        m_disableImage = QImage();
        return;
    }
    // The single-precision opacities of the platform.
    m_mouseOnImage = image;
    // The given picture itself serves as the pointer-over look, at full strength. An opaque pixel
    // of alpha 255 ends up near 179 here, 230 when pressed and 128 when disabled.
    m_normalImage = withOpacity(image, qreal(0.7f));
    m_mouseDownImage = withOpacity(image, qreal(0.9f));
    m_disableImage = withOpacity(image, qreal(0.5f));
    showPicture(m_normalImage);
}

void MVImageButton::setNormalImage(const QImage &image)
{
    m_normalImage = image;
    showPicture(image);
}

void MVImageButton::enterEvent(QEnterEvent *e)
{
    if (!isEnabled() || !isTracking())
        return;
    showPicture(m_mouseOnImage);
    cocoa::Button::enterEvent(e);
}

void MVImageButton::leaveEvent(QEvent *e)
{
    if (!isEnabled() || !isTracking())
        return;
    showPicture(m_normalImage);
    cocoa::Button::leaveEvent(e);
}

void MVImageButton::mousePressEvent(QMouseEvent *e)
{
    // The button tracks the press itself; the standard tracking never runs.
    if (!isEnabled() || e->button() != Qt::LeftButton) {
        e->ignore();
        return;
    }
    if (!m_mouseDownImage.isNull())
        showPicture(m_mouseDownImage);
}

void MVImageButton::mouseMoveEvent(QMouseEvent *e)
{
    if (!isEnabled() || !(e->buttons() & Qt::LeftButton))
        return;
    if (rect().contains(e->position().toPoint())) {
        // The comparison is by cache key, not by pixels, so a stream of moves does not set the
        // same picture again and again.
        if (!isShowing(m_mouseDownImage))
            showPicture(m_mouseDownImage);
    } else if (!isShowing(m_normalImage)) {
        showPicture(m_normalImage);
    }
}

void MVImageButton::mouseReleaseEvent(QMouseEvent *e)
{
    if (!isEnabled() || e->button() != Qt::LeftButton)
        return;
    // Letting go outside cancels the press: the normal picture returns and no action is sent.
    if (!rect().contains(e->position().toPoint())) {
        if (!isShowing(m_normalImage))
            showPicture(m_normalImage);
        return;
    }
    // The picture changes before sendAction(), so a receiver finds the button already in its
    // pointer-over look.
    if (!isShowing(m_mouseOnImage))
        showPicture(m_mouseOnImage);
    // The second release of a double click sends nothing.
    if (clickCount() == 1)
        sendAction();
}

void MVImageButton::changeEvent(QEvent *e)
{
    if (e->type() == QEvent::EnabledChange)
        showPicture(isEnabled() ? m_normalImage : m_disableImage);
    cocoa::Button::changeEvent(e);
}

void MVImageButton::resizeEvent(QResizeEvent *e)
{
    // The tracking rectangle follows the bounds.
    if (m_trackingTag != 0)
        addTrackingRect();
    updateTrackingAreas();
    cocoa::Button::resizeEvent(e);
}

void MVImageButton::showEvent(QShowEvent *e)
{
    updateTrackingAreas();
    cocoa::Button::showEvent(e);
}

#include "moc_MVImageButton.cpp"
