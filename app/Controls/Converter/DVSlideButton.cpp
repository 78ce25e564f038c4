/*
 * Draws a sliding switch from three prepared pictures and animates their frames between two
 * layouts. relayout computes the resting frames and renders the pictures; setState changes the
 * target frames and starts the slide. While it runs, each tick repaints and shownFrames blends the
 * start and target layouts. The action is sent from the animation's finished signal, or from the
 * mouse press when sliding is turned off.
 */
#include "DVSlideButton.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <cmath>

namespace {
QRectF lerp(const QRectF &a, const QRectF &b, qreal t)
{
    return QRectF(a.x() + (b.x() - a.x()) * t, a.y() + (b.y() - a.y()) * t, a.width() + (b.width() - a.width()) * t,
                  a.height() + (b.height() - a.height()) * t);
}

// A clear image of the size in points at the ratio, never empty.
QImage clearImage(const QSizeF &size, qreal ratio)
{
    // Expanding to one pixel keeps the image valid when a thin size rounds to 0, so a painter can
    // open on it.
    QImage image((size * ratio).toSize().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    return image;
}
} // namespace

DVSlideButton::DVSlideButton(QWidget *parent)
    : QWidget(parent), m_color(Qt::blue), m_alterColor(QColor::fromRgbF(0.5f, 0.5f, 0.5f)), m_knobColor(Qt::white),
      m_move(new QVariantAnimation(this))
{
    m_move->setObjectName(QStringLiteral("Move"));
    m_move->setDuration(300);
    m_move->setStartValue(0.0);
    m_move->setEndValue(1.0);
    connect(m_move, &QVariantAnimation::valueChanged, this, [this] { update(); });
    // Qt emits finished only when the animation reaches its end, not when stop() cuts it short, so
    // a slide restarted midway sends one action.
    connect(m_move, &QVariantAnimation::finished, this, [this] {
        update();
        emit action(this);
    });
    relayout();
}

QRectF DVSlideButton::extrendRectOffset(const QRectF &rect, qreal offset)
{
    return rect.adjusted(offset, offset, -offset, -offset);
}

DVSlideButton::Frames DVSlideButton::framesFor(long long state) const
{
    // For a widget of 64 by 28 the inner rectangle is 60 by 24 at (2, 2), the knob's side is 24
    // and the track is 4 thick. Off, the knob is at x 2, the start part has width 0 and the end
    // part runs from 14 for 36. On, the knob is at 38, the start part is 36 wide and the end part
    // 0. The two parts meet under the knob's centre, and their widths add up to 36.
    const QRectF r = extrendRectOffset(QRectF(rect()), 2);
    const qreal side = r.height();
    const qreal t = side / 6;
    const qreal sx = r.x() + side / 2;
    const qreal length = r.width() - side;
    const qreal sy = r.y() + (side - t) / 2;
    const qreal knobX = state ? r.x() + r.width() - side : r.x();
    const qreal kx = knobX + side / 2;
    return {QRectF(knobX, r.y(), side, side), QRectF(sx, sy, kx - sx, t), QRectF(kx, sy, length + sx - kx, t)};
}

QImage DVSlideButton::knobImageKnobColorSize(const QColor &rim, const QColor &fill, const QSizeF &size, qreal ratio)
{
    if (size.isEmpty())
        return {};
    QImage image = clearImage(size, ratio);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(fill.isValid() ? fill : QColor(Qt::transparent));
    p.setPen(rim.isValid() ? QPen(rim, 2) : Qt::NoPen);
    // The pen is 2 wide and centred on the outline, so the inset of 1 keeps the whole rim inside
    // the picture.
    p.drawEllipse(QRectF(QPointF(0, 0), size).adjusted(1, 1, -1, -1));
    return image;
}

QImage DVSlideButton::orbitImageSize(const QColor &color, const QSizeF &size, qreal ratio)
{
    if (size.isEmpty())
        return {};
    QImage image = clearImage(size, ratio);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(QPointF(0, 0), size), 2, 2);
    p.fillPath(path, color.isValid() ? color : QColor(Qt::transparent));
    return image;
}

void DVSlideButton::relayout()
{
    // Both ends of a slide become the resting frames. Called during a slide, this puts the knob at
    // its target at once, though the animation runs on and still sends its action.
    m_frames = framesFor(m_state);
    m_from = m_frames;
    const QRectF r = extrendRectOffset(QRectF(rect()), 2);
    // The track pictures have the full length of the track, not that of either part, so they need
    // no new rendering while the parts change width.
    const QSizeF track(r.width() - r.height(), r.height() / 6);
    const qreal ratio = devicePixelRatioF();
    // Qt's enabled state stands for the switch's own flag: disabled, the
    // coloured part and the rim take the neutral colour.
    const QColor lead = isEnabled() ? m_color : m_alterColor;
    m_knobImage = knobImageKnobColorSize(lead, m_knobColor, QSizeF(r.height(), r.height()), ratio);
    m_startImage = orbitImageSize(lead, track, ratio);
    m_endImage = orbitImageSize(m_alterColor, track, ratio);
    update();
}

void DVSlideButton::setColor(const QColor &color)
{
    // An invalid colour takes effect at the next relayout, where the picture makers treat it as
    // transparent or leave out the rim.
    m_color = color;
    if (color.isValid())
        relayout();
}

void DVSlideButton::setKnobColor(const QColor &color)
{
    m_knobColor = color;
    if (color.isValid())
        relayout();
}

void DVSlideButton::setAlterColor(const QColor &color)
{
    m_alterColor = color;
    if (color.isValid())
        relayout();
}

bool DVSlideButton::isMoving() const
{
    return m_move->state() == QAbstractAnimation::Running;
}

DVSlideButton::Frames DVSlideButton::shownFrames() const
{
    if (!isMoving())
        return m_frames;
    // The value runs evenly from 0 to 1: halfway, a knob going from x 2 to 38 is shown at 20.
    const qreal t = m_move->currentValue().toReal();
    return {lerp(m_from.knob, m_frames.knob, t), lerp(m_from.start, m_frames.start, t),
            lerp(m_from.end, m_frames.end, t)};
}

QRectF DVSlideButton::knobFrame() const
{
    return shownFrames().knob;
}

QRectF DVSlideButton::startOrbitFrame() const
{
    return shownFrames().start;
}

QRectF DVSlideButton::endOrbitFrame() const
{
    return shownFrames().end;
}

void DVSlideButton::setState(long long state)
{
    if (state == m_state)
        return;
    update();
    // Must be read before m_frames changes, because shownFrames blends towards m_frames. A slide
    // reversed with the knob at 20 therefore starts back from 20 without a jump.
    const Frames from = shownFrames();
    m_state = state > 0 ? 1 : 0;
    m_frames = framesFor(m_state);
    // No action is sent on this path; mousePressEvent sends it for a click, so a call from code
    // stays silent.
    if (!m_isAnimated) {
        m_from = m_frames;
        return;
    }
    m_from = from;
    // start() does nothing on a running animation, so it has to be stopped first to begin again
    // from 0.
    m_move->stop();
    m_move->start();
}

void DVSlideButton::mousePressEvent(QMouseEvent *e)
{
    // A disabled switch gets no presses from Qt.
    e->accept();
    if (isMoving())
        return;
    setState(m_state == 1 ? 0 : 1);
    // A switch that does not slide has no end of slide to wait for: a click
    // tells the target at once.
    if (!m_isAnimated)
        emit action(this);
}

void DVSlideButton::changeEvent(QEvent *e)
{
    QWidget::changeEvent(e);
    // The rim and the coloured part are baked into the pictures, so a change of the enabled flag
    // needs them rendered again.
    if (e->type() == QEvent::EnabledChange)
        relayout();
}

void DVSlideButton::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    if (!isMoving())
        relayout();
}

void DVSlideButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Read once, so the three parts come from the same moment of the slide.
    const Frames f = shownFrames();
    // Both track parts lie below the knob; each shows its whole picture
    // stretched to its frame.
    if (!m_startImage.isNull() && f.start.width() > 0)
        p.drawImage(f.start, m_startImage);
    if (!m_endImage.isNull() && f.end.width() > 0)
        p.drawImage(f.end, m_endImage);
    if (!m_knobImage.isNull())
        p.drawImage(f.knob, m_knobImage);
}

#include "moc_DVSlideButton.cpp"
