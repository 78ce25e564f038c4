/*
 * Plays a picture loop driven by a timer: each tick advances a wrapping picture index and a
 * running tick count, then asks for a repaint. The count times the interval gives the time
 * elapsed, from which remaining() derives the number that is painted and the moment the count-down
 * ends.
 */
#include "MVAnimationView.h"

#include "MVAnimationViewDelegate.h"

#include <QFileInfo>
#include <QPainter>

#include <algorithm>
#include <cmath>

MVAnimationView::MVAnimationView(QWidget *parent)
    : QWidget(parent)
{
    connect(&m_timer, &QTimer::timeout, this, &MVAnimationView::tick);
}

MVAnimationView::~MVAnimationView() = default;

void MVAnimationView::setSequenceImages(const QList<QImage> &images)
{
    m_images = images;
    update();
}

void MVAnimationView::setSequenceImagePaths(const QStringList &paths)
{
    QList<QImage> images;
    for (const QString &path : paths) {
        if (!QFileInfo::exists(path))
            continue;
        // Files that can't be decoded are left out as well, so there may be fewer pictures than
        // paths.
        QImage image(path);
        if (!image.isNull())
            images << image;
    }
    setSequenceImages(images);
}

void MVAnimationView::startAnimation()
{
    m_timer.stop();
    m_index = 0;
    m_count = 0;
    // The timer takes the interval only here, in milliseconds (0.5 gives 500); an interval set
    // later reaches it at the next start, but remaining() uses it at once.
    m_timer.start(int(std::lround(m_interval * 1000.0)));
    update();
}

void MVAnimationView::stopAnimation()
{
    m_timer.stop();
}

long long MVAnimationView::remaining() const
{
    // A hair over the difference, so that 30 ticks of 0.1 s leave 1, not
    // the 0.99999... that binary fractions give.
    const double left = double(m_countDown) - double(m_count) * m_interval;
    // The fraction is cut off: counting down from 3 in 0.5 s ticks, the fifth tick leaves 0.5,
    // which gives 0.
    return (long long)std::trunc(left + 1e-9);
}

void MVAnimationView::tick()
{
    ++m_index;
    ++m_count;
    if (m_index >= quint64(m_images.size()))
        m_index = 0;
    update();
    // No pictures, no count-down: nothing is drawn, so nothing ends.
    if (m_countDown > 0 && !m_images.isEmpty() && remaining() <= 0) {
        // Stopped before the delegate is told, so the delegate may start the animation again from
        // its callback.
        m_timer.stop();
        if (m_delegate)
            m_delegate->countDownEnd(this);
    }
}

void MVAnimationView::paintEvent(QPaintEvent *)
{
    if (m_index >= quint64(m_images.size()))
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(rect(), m_images.at(qsizetype(m_index)));
    if (m_countDown == 0)
        return;
    QFont font = p.font();
    // Qt rejects a pixel size of 0, which a width below 2 would give.
    font.setPixelSize(std::max(1, width() / 2));
    p.setFont(font);
    p.setPen(m_textColor);
    p.drawText(rect(), Qt::AlignCenter, QString::number(std::max(0LL, remaining())));
}
