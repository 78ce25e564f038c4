/*
 * Draws a box with its own fill, border, corner radius and dash pattern, but only for the custom
 * type with a line border and no title; other settings get a plain grey frame. The dash pattern is
 * copied in and kept in points, and paintEvent converts it to Qt's units.
 */
#include "DVCustomBox.h"

#include <QPainter>
#include <QPainterPath>

void DVCustomBox::setLineDashCountPhase(const double *pattern, long long count, double phase)
{
    // A null or empty pattern leaves the current one in place.
    if (!pattern || count <= 0)
        return;
    releasePattern();
    m_pattern.assign(pattern, pattern + count);
    m_phase = phase;
    update();
}

void DVCustomBox::getLineDashCountPhase(const double **pattern, long long *count, double *phase) const
{
    // The pointer leads into the box's own storage and is good only until the pattern is next set
    // or released. Each output may be null if not wanted.
    if (pattern)
        *pattern = m_pattern.empty() ? nullptr : m_pattern.data();
    if (count)
        *count = (long long)m_pattern.size();
    if (phase)
        *phase = m_phase;
}

void DVCustomBox::releasePattern()
{
    m_pattern.clear();
    m_pattern.shrink_to_fit();
}

bool DVCustomBox::drawsCustom() const
{
    return m_boxType == BoxCustom && m_titlePosition == NoTitle && m_borderType == LineBorder;
}

QRectF DVCustomBox::extrendRectOffset(const QRectF &rect, qreal offset)
{
    return rect.adjusted(offset, offset, -offset, -offset);
}

void DVCustomBox::paintEvent(QPaintEvent *e)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!drawsCustom()) {
        // The plain box: a thin grey frame under its title.
        const QFontMetricsF fm(font());
        // Half the title's height puts the top line through the middle of the text; the title's
        // background then covers the line behind it.
        const qreal top = m_titlePosition != NoTitle && !m_title.isEmpty() ? fm.height() / 2 : 0;
        p.setPen(QPen(palette().color(QPalette::Mid), 1));
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, top + 0.5, -0.5, -0.5), 4, 4);
        if (top > 0) {
            const QRectF tr(8, 0, fm.horizontalAdvance(m_title) + 6, fm.height());
            p.fillRect(tr, palette().window());
            p.setPen(palette().color(QPalette::WindowText));
            p.drawText(tr, Qt::AlignCenter, m_title);
        }
        QFrame::paintEvent(e);
        return;
    }
    const qreal w = m_borderWidth;
    QPainterPath path;
    // A stroke is centred on its path: at width 4 the path lies 2 inside, so the border covers 0
    // to 4.
    path.addRoundedRect(extrendRectOffset(QRectF(rect()), w / 2), m_cornerRadius, m_cornerRadius);
    p.fillPath(path, m_fillColor);
    // Also keeps the divisions by w below from dividing by zero.
    if (w <= 0)
        return;
    QPen pen(m_borderColor, w);
    pen.setCapStyle(Qt::FlatCap);
    if (!m_pattern.empty()) {
        // Qt counts dashes in pen widths and wants pairs: an odd list runs
        // twice, as the toolkit repeats it.
        QList<qreal> dashes;
        // At width 2, {4, 2, 6} becomes {2, 1, 3, 2, 1, 3}.
        for (int round = 0; round < (m_pattern.size() % 2 ? 2 : 1); ++round)
            for (double v : m_pattern)
                dashes.append(qMax(v, 0.0) / w);
        pen.setDashPattern(dashes);
        pen.setDashOffset(m_phase / w);
    }
    p.setPen(pen);
    p.drawPath(path);
}

#include "moc_DVCustomBox.cpp"
