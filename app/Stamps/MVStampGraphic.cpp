/*
 * Works out a stamp's size, lays out its text lines, and then either paints the stamp or records
 * it as a map of paths, colours and image. Both routes start in beginFrameAtPoint, which calls
 * stampSize to fill m_lines and their frames and then sets m_frame; the image, border and text
 * steps read these and must run after it. Painting fills m_description as well. Sizing writes the
 * laid-out lines back to m_data, so it changes the stamp's data.
 */
#include "MVStampGraphic.h"

#include "annotation/GXPDFAnnotGraphic.h"
#include "Shell/NSBezierPathMVExtensions.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace {
// Measured at the stored size and scaled: hinted metrics do not grow in step
// with the font size, and the preview, the palette and the placed stamp must.
QSizeF lineTextSize(const GXPDFAttributedString &line)
{
    GXPDFAttributedString unscaled = line;
    unscaled.setScale(1.0);
    return unscaled.textSize() * line.scale();
}

double capMinusXHeight(const GXPDFAttributedString &line)
{
    const QFontMetricsF metrics(line.storedFont().value_or(QFont()));
    return (metrics.capHeight() - metrics.xHeight()) * line.scale();
}
} // namespace

MVStampGraphic::MVStampGraphic(std::shared_ptr<MVCustomStampData> data) : m_data(std::move(data)) {}

// Takes the larger of image and text in each direction and adds margins and border only when there
// are text lines. An image 80 wide with text 100 wide, margins of 10 and a border of 2 gives 100 +
// 24 = 124. Without data the answer is an invalid size.
QSizeF MVStampGraphic::stampSize()
{
    if (!m_data)
        return {};
    m_lines = m_data->attributedStrings();
    const double bw = m_data->borderWidth();
    const bool hasText = !m_lines.isEmpty();
    const double pw = hasText ? m_data->defaultLeftMargin() + m_data->defaultRightMargin() + 2 * bw : 0;
    const double ph = hasText ? m_data->defaultTopMargin() + m_data->defaultBottomMargin() + 2 * bw : 0;
    double textWidth = 0, textHeight = 0;
    for (qsizetype k = 0; k < m_lines.size(); ++k) {
        const QSizeF s = lineTextSize(m_lines[k]);
        textWidth = std::max(textWidth, s.width());
        textHeight += s.height() + double(k) * m_data->defaultTextLineSpacing();
    }
    const QImage image = m_data->image();
    double w = std::max(double(image.width()), textWidth) + pw;
    double h = std::max(double(image.height()), textHeight) + ph;
    // Holds when neither image nor text has any extent. The type's default size, times the scale,
    // is used then, without the widening for style 2.
    if (w == pw && h == ph) {
        const QSizeF d = MVStampData::defaultStampSizeWithStampType(m_data->stampType());
        w = d.width() * m_data->scale();
        h = d.height() * m_data->scale();
    } else if (m_data->borderStyle() == 2) {
        // For the arrow shape 200 becomes 300, and the layout widens each line's frame by half of
        // that, 150.
        w *= 1.5;
    }
    calculateAttributedStringFrameWithStampSize(QSizeF(w, h));
    return QSizeF(w, h);
}

// The frames are relative to the stamp's top-left corner; textPaths adds the position of m_frame.
// stampSize must have filled m_lines first, because the list is written back to m_data as it
// stands.
void MVStampGraphic::calculateAttributedStringFrameWithStampSize(const QSizeF &size)
{
    const double bw = m_data->borderWidth();
    // Half of the padding that stampSize adds, so unequal margins are shared out evenly: left 4
    // and right 8 with a border of 2 start the text at 8.
    const double x = (m_data->defaultLeftMargin() + m_data->defaultRightMargin()) / 2 + bw;
    double y = (m_data->defaultTopMargin() + m_data->defaultBottomMargin()) / 2 + bw;
    for (GXPDFAttributedString &line : m_lines) {
        const QSizeF s = lineTextSize(line);
        const double width = s.width() + (m_data->borderStyle() == 2 ? size.width() / 2 : 0);
        double top;
        if (m_lines.size() == 1) {
            top = (size.height() - s.height()) / 2;
        } else {
            // Lines sit closer by the room above the lower-case letters.
            top = y - capMinusXHeight(line);
        }
        line.setFrame(QRectF(x, top, width, s.height()));
        y += s.height() + m_data->defaultTextLineSpacing();
    }
    m_data->setAttributedStrings(m_lines);
}

void MVStampGraphic::beginFrameAtPoint(const QPointF &point)
{
    // The record functions only insert, so a key from an earlier call would otherwise outlive the
    // data it came from.
    m_description.clear();
    m_frame = QRectF(point, stampSize());
    m_description.insert(GXPDFGraphicBounds, m_frame);
}

// The image keeps its own size and is centred: 80 wide in a frame of 120 starts 20 from the left.
// A null image leaves both keys out, which drawImage takes as nothing to draw.
void MVStampGraphic::recordImage()
{
    const QImage image = m_data->image();
    if (image.isNull())
        return;
    m_description.insert(GXPDFGraphicImage, image);
    m_description.insert(GXPDFGraphicImageRect,
                         QRectF(m_frame.x() + (m_frame.width() - image.width()) / 2,
                                m_frame.y() + (m_frame.height() - image.height()) / 2, image.width(), image.height()));
}

void MVStampGraphic::recordBorder(const cocoa::BezierPath &path)
{
    if (m_data->borderColor().isValid())
        m_description.insert(GXPDFGraphicBorderColor, m_data->borderColor());
    if (m_data->fillColor().isValid())
        m_description.insert(GXPDFGraphicFillColor, m_data->fillColor());
    if (!path.isEmpty())
        m_description.insert(GXPDFGraphicBorderPath, QVariant::fromValue(path));
}

cocoa::BezierPath MVStampGraphic::borderPath() const
{
    switch (m_data->borderStyle()) {
    case 1:
        return bezierPathRoundInRect(m_frame);
    case 2:
        return bezierPathArrowInRect(m_frame);
    case 3:
        return bezierPathAcceptInRect(m_frame);
    case 4:
        return bezierPathRejectedInRect(m_frame);
    default:
        return {};
    }
}

QVariantList MVStampGraphic::textPaths() const
{
    QVariantList out;
    for (const GXPDFAttributedString &line : m_lines) {
        cocoa::BezierPath path =
            NSBezierPathMVExtensions::bezierPathWithStringFontInRect(line.text(), line.font(), line.frame());
        path.transform(QTransform::fromTranslate(m_frame.x(), m_frame.y()));
        QVariantMap entry{{GXPDFGraphicPath, QVariant::fromValue(path)}};
        if (line.color().isValid())
            entry.insert(GXPDFGraphicFillColor, line.color());
        out.append(entry);
    }
    return out;
}

QVariantMap MVStampGraphic::stampDescriptionAtPoint(const QPointF &point)
{
    if (!m_data)
        return {};
    beginFrameAtPoint(point);
    recordImage();
    recordBorder(borderPath());
    if (!m_lines.isEmpty())
        m_description.insert(GXPDFGraphicPathAndColorArray, textPaths());
    return m_description;
}

void MVStampGraphic::drawStampGraphicAtPoint(QPainter &painter, const QPointF &point)
{
    if (!m_data)
        return;
    beginFrameAtPoint(point);
    // Keeps the antialiasing hint, and the opacity and composition mode that drawImage sets, from
    // staying on the caller's painter. The order of the calls is the stacking order: the border
    // fill covers the image, and the text lies on top.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    drawImage(painter);
    drawBorderStyle(painter);
    drawAttributedStrings(painter);
    painter.restore();
}

void MVStampGraphic::drawImage(QPainter &painter)
{
    recordImage();
    if (!m_description.contains(GXPDFGraphicImage))
        return;
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setOpacity(1.0);
    painter.drawImage(m_description.value(GXPDFGraphicImageRect).toRectF(), m_data->image());
}

void MVStampGraphic::drawBorderStyle(QPainter &painter)
{
    const cocoa::BezierPath path = borderPath();
    if (!path.isEmpty()) {
        if (m_data->borderColor().isValid())
            path.stroke(painter, m_data->borderColor());
        // Over the inner half of the border line.
        if (m_data->fillColor().isValid())
            path.fill(painter, m_data->fillColor());
    }
    recordBorder(path);
}

void MVStampGraphic::drawAttributedStrings(QPainter &painter)
{
    if (m_lines.isEmpty())
        return;
    const QVariantList paths = textPaths();
    for (const QVariant &v : paths) {
        const QVariantMap entry = v.toMap();
        // textPaths leaves an invalid colour out; the lookup then gives an invalid QColor and the
        // line is not painted, though its path is still recorded.
        const QColor color = entry.value(GXPDFGraphicFillColor).value<QColor>();
        if (color.isValid())
            entry.value(GXPDFGraphicPath).value<cocoa::BezierPath>().fill(painter, color);
    }
    m_description.insert(GXPDFGraphicPathAndColorArray, paths);
}

// ---- border shapes ----

namespace {
struct Box {
    double x, y, w, h;
};

// A stroke reaches half its width to either side of its path, so this inset puts the outer edge on
// rect: 100 by 50 with a border of 4 gives 96 by 46 at (2, 2).
Box insetBox(const QRectF &rect, double bw)
{
    const QRectF r = rect.adjusted(bw / 2, bw / 2, -bw / 2, -bw / 2);
    return {r.x(), r.y(), r.width(), r.height()};
}
} // namespace

cocoa::BezierPath MVStampGraphic::bezierPathRoundInRect(const QRectF &rect) const
{
    const double bw = m_data->borderWidth();
    const Box b = insetBox(rect, bw);
    const double radius = m_data->defaultCornerRadius();
    cocoa::BezierPath path = cocoa::BezierPath::fromRoundedRect(QRectF(b.x, b.y, b.w, b.h), radius, radius);
    path.setLineWidth(bw);
    return path;
}

cocoa::BezierPath MVStampGraphic::bezierPathArrowInRect(const QRectF &rect) const
{
    const double bw = m_data->borderWidth();
    const Box b = insetBox(rect, bw);
    cocoa::BezierPath path;
    path.moveTo({b.x + 0.87 * b.w / 3, b.y});
    path.lineTo({b.x + b.w, b.y});
    path.lineTo({b.x + b.w, b.y + b.h});
    path.lineTo({b.x + 0.87 * b.w / 3, b.y + b.h});
    path.lineTo({b.x, b.y + b.h / 2});
    path.closePath();
    path.setLineWidth(bw);
    path.setLineJoinStyle(cocoa::BezierPath::BevelJoin);
    return path;
}

cocoa::BezierPath MVStampGraphic::bezierPathRejectedInRect(const QRectF &rect) const
{
    const double bw = m_data->borderWidth();
    const Box b = insetBox(rect, bw);
    // Corners of a diagonal cross on a grid of 20 by 20, in order round the outline. Each axis is
    // scaled by itself, so a box that is not square stretches the cross: {10, 13} in a box of 100
    // by 50 lands at (50, 32.5) from its corner.
    static constexpr int kPoints[12][2] = {{0, 17}, {3, 20}, {10, 13}, {17, 20}, {20, 17}, {13, 10},
                                           {20, 3}, {17, 0}, {10, 7},  {3, 0},   {0, 3},   {7, 10}};
    cocoa::BezierPath path;
    for (int i = 0; i < 12; ++i) {
        const QPointF p(b.x + kPoints[i][0] * b.w / 20, b.y + kPoints[i][1] * b.h / 20);
        if (i == 0)
            path.moveTo(p);
        else
            path.lineTo(p);
    }
    path.closePath();
    path.setLineWidth(bw);
    path.setLineJoinStyle(cocoa::BezierPath::RoundJoin);
    return path;
}

cocoa::BezierPath MVStampGraphic::bezierPathAcceptInRect(const QRectF &rect) const
{
    const double bw = m_data->borderWidth();
    const Box b = insetBox(rect, bw);
    // These units make the tick 13V/3 wide and 4U high, which is the box less one more border
    // width. A box of 134 by 44 with a border of 4 gives V = 30 and U = 10, so a tick of 130 by
    // 40.
    const double U = (b.h - bw) / 4, V = (b.w - bw) * 3 / 13;
    auto at = [&](double a, double c) { return QPointF(b.x + a, b.y + c); };
    cocoa::BezierPath path;
    path.moveTo(at(0, 2 * U));
    const QPointF c1 = at(V / 2, 17 * U / 8 - U / 18);
    path.curveTo(at(V, 9 * U / 4), c1, c1);
    const QPointF c2 = at(7 * V / 6 - V / 18, 13 * U / 8);
    path.curveTo(at(4 * V / 3, U), c2, c2);
    path.curveTo(at(10 * V / 3, 4 * U), at(17 * V / 9, 19 * U / 9), at(23 * V / 9, 28 * U / 9));
    const QPointF c4 = at(23 * V / 6, 40 * U / 11 - U / 9);
    path.curveTo(at(13 * V / 3, 36 * U / 11), c4, c4);
    const QPointF c5 = at(5 * V / 2, 18 * U / 11 - U / 9);
    path.curveTo(at(4 * V / 3, 0), c5, c5);
    path.curveTo(at(0, 2 * U), at(5 * V / 9, 11 * U / 9), at(V, 2 * U / 3));
    path.closePath();
    // Turned over so that the tick hangs from the frame's top edge.
    const QRectF bounds = path.bounds();
    // Maps y to sum - y. With rect.y() at 0 and the tick between 2 and 42, sum is 42: the end of
    // the long arm goes from 42 to 0 and the heel from 2 to 40.
    const double sum = bounds.y() + bounds.height() + rect.y();
    path.transform(QTransform(1, 0, 0, -1, 0, sum));
    path.setLineWidth(bw);
    path.setLineJoinStyle(cocoa::BezierPath::RoundJoin);
    return path;
}
