/*
 * Paints the whole combo box itself instead of calling QComboBox's painting. The box comes first
 * because it also sets the clip that keeps the later steps inside the rounded corners; the arrow
 * and the entry's picture follow, and the title takes the room left between them. The two
 * rectangle methods serve both the pictures and the title, which keeps them from overlapping.
 */
#include "MVPopUpButtonCell.h"

#include "controls/ImageNamed.h"
#include "SkinnedLog.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {
QImage arrowImage()
{
    static const QImage image = cocoa::imageNamed(QStringLiteral("view_arrow-1_normal"));
    return image;
}
} // namespace

QRectF MVPopUpButtonCell::customStateImageRectForBounds(const QRectF &b) const
{
    // The state picture is the arrow; its width is the cell's state width.
    const qreal s = arrowImage().isNull() ? 0 : arrowImage().deviceIndependentSize().width();
    // The width also serves as the height, so the arrow is drawn square: 16 wide in a 120 x 24
    // cell, it lands at x 94, y 4.
    return QRectF(std::round(b.width() - s - 10), std::round((b.height() - s) / 2), s, s);
}

QRectF MVPopUpButtonCell::imageRectForBounds(const QRectF &b) const
{
    // With nothing selected the index is -1 and the icon null; the empty rectangle then makes the
    // title start at 8.
    const QIcon icon = itemIcon(currentIndex());
    if (icon.isNull())
        return {};
    const QSize s = iconSize();
    return QRectF(6, std::round((b.height() - s.height()) / 2), s.width(), s.height());
}

void MVPopUpButtonCell::drawBorderAndBackgroundWithFrame(QPainter &p, const QRectF &)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    p.setClipPath(path);
    p.fillPath(path, Qt::white);
    if (hasFrame()) {
        p.setPen(QPen(QColor::fromRgbF(219 / 255.0f, 219 / 255.0f, 219 / 255.0f), 1));
        p.drawPath(path);
    }
}

void MVPopUpButtonCell::drawBezelWithFrame(QPainter &, const QRectF &)
{
    qCDebug(lcSkinnedControls) << "drawBezelWithFrame";
}

void MVPopUpButtonCell::drawImageWithFrame(QPainter &p, const QRectF &)
{
    const QRectF b(rect());
    if (!arrowImage().isNull())
        p.drawImage(customStateImageRectForBounds(b), arrowImage());
    const QRectF ir = imageRectForBounds(b);
    if (!ir.isEmpty())
        itemIcon(currentIndex()).paint(&p, ir.toRect());
}

void MVPopUpButtonCell::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF frame(rect());
    drawBorderAndBackgroundWithFrame(p, frame);
    drawBezelWithFrame(p, frame);
    drawImageWithFrame(p, frame);
    // The title between the entry's picture and the arrow.
    const QRectF ir = imageRectForBounds(frame);
    const qreal left = ir.isEmpty() ? 8 : ir.right() + 4;
    // With the arrow at 94 and no entry picture, the title gets 94 - 4 - 8 = 82, and longer text
    // is elided to that.
    const QRectF tr(left, 0, customStateImageRectForBounds(frame).left() - 4 - left, height());
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    p.drawText(tr, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               fontMetrics().elidedText(currentText(), Qt::ElideRight, int(tr.width())));
}

#include "moc_MVPopUpButtonCell.cpp"
