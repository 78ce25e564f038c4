/*
 * Draws a text centred in a widget and hands out a cropped picture of that drawing. Changing the
 * font name or size rebuilds m_textFont through remakeFont, while setTextFont replaces it directly
 * and lasts until the next name or size change. paintEvent and getStampImage both take their
 * geometry from rectOfTextNeedDraw, so the picture matches the screen.
 */
#include "MVStamContexPreviewView.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

#include <cmath>

MVStamContexPreviewView::MVStamContexPreviewView(QWidget *parent) : QWidget(parent)
{
    // Until a name or size is set, the application's default font is used, not the family held in
    // m_fontName.
    QFont system = QFont();
    system.setPointSizeF(27);
    m_textFont = system;
}

bool MVStamContexPreviewView::fontExists(const QString &name)
{
    return !name.isEmpty() && QFontDatabase::families().contains(name);
}

void MVStamContexPreviewView::setText(const QString &text)
{
    m_text = text;
    update();
}

void MVStamContexPreviewView::setFontName(const QString &name)
{
    m_fontName = name;
    remakeFont();
}

void MVStamContexPreviewView::setTypeFace(const QString &face)
{
    m_typeFace = face;
    update();
}

void MVStamContexPreviewView::setSize(qint64 size)
{
    m_size = size;
    remakeFont();
}

void MVStamContexPreviewView::setTextFont(const std::optional<QFont> &font)
{
    m_textFont = font;
    update();
}

void MVStamContexPreviewView::setOpacity(double opacity)
{
    // NaN would pass through std::clamp unchanged, so non-finite values become fully opaque; 1.7
    // becomes 1.0.
    m_opacity = std::isfinite(opacity) ? std::clamp(opacity, 0.0, 1.0) : 1.0;
    update();
}

void MVStamContexPreviewView::setTextColor(const QColor &color)
{
    // QColor equality also compares the colour model, so the conversion lets an HSV red match a
    // stored RGB red and skip the repaint.
    const QColor rgb = color.isValid() ? color.toRgb() : QColor();
    if (rgb == m_textColor)
        return;
    m_textColor = rgb;
    update();
}

void MVStamContexPreviewView::remakeFont()
{
    if (fontExists(m_fontName) && m_size > 0) {
        QFont font(m_fontName);
        font.setPointSizeF(double(m_size));
        m_textFont = font;
    } else {
        // An unknown family or a size of 0 or less leaves no font, and then nothing is drawn.
        m_textFont.reset();
    }
    update();
}

QRectF MVStamContexPreviewView::rectOfTextNeedDraw() const
{
    if (!m_textFont || m_text.isEmpty())
        return {};
    // Line breaks in the text count towards the size. A 60 x 30 text in a 200 x 100 view starts at
    // (70, 35); a text wider than the view gets a negative x.
    const QSizeF s = QFontMetricsF(*m_textFont).size(0, m_text);
    const QRectF b = rect();
    return QRectF(b.x() + b.width() / 2 - s.width() / 2, b.y() + b.height() / 2 - s.height() / 2, s.width(),
                  s.height());
}

void MVStamContexPreviewView::paintEvent(QPaintEvent *)
{
    // No background of its own: what lies behind shows through, and a
    // picture of the view stays transparent around the text.
    QPainter painter(this);
    const QRectF r = rectOfTextNeedDraw();
    if (r.isEmpty())
        return;
    // The colour's own alpha does not count; the opacity does.
    QColor c = m_textColor.isValid() ? m_textColor : QColor(Qt::black);
    c.setAlphaF(float(m_opacity));
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(*m_textFont);
    painter.setPen(c);
    painter.drawText(r, Qt::AlignLeft | Qt::TextWordWrap, m_text);
}

QImage MVStamContexPreviewView::getStampImage()
{
    // Rounding outwards keeps partly covered edge pixels, and the intersection drops what
    // overhangs the view.
    const QRect crop = rectOfTextNeedDraw().toAlignedRect().intersected(rect());
    if (crop.isEmpty())
        return {};
    // Qualified because this class's own size() is the font size.
    QImage whole(QWidget::size(), QImage::Format_ARGB32_Premultiplied);
    whole.fill(Qt::transparent);
    // Empty flags leave out the window background, which would otherwise fill the transparent
    // image.
    render(&whole, QPoint(), QRegion(), QWidget::RenderFlags());
    return whole.copy(crop);
}

#include "moc_MVStamContexPreviewView.cpp"
