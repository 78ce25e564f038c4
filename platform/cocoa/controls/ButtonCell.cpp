/*
 * Draws the cell from left to right along a running x: the picture, if there is one, pushes the
 * title's start to the right, while font and palette come from the matrix.
 */
#include "ButtonCell.h"

#include <QPainter>

namespace cocoa {

QImage ButtonCell::shownImage() const
{
    return state() != 0 && !m_alternateImage.isNull() ? m_alternateImage : m_image;
}

void ButtonCell::drawWithFrameInView(QPainter &p, const QRectF &frame, Matrix *matrix)
{
    const QImage shown = shownImage();
    qreal x = frame.x();
    if (!shown.isNull()) {
        const QSizeF s = shown.deviceIndependentSize();
        p.drawImage(QRectF(x, frame.y() + (frame.height() - s.height()) / 2, s.width(), s.height()), shown);
        // Leaves a gap of 4: in a frame at x 10, a picture 16 wide puts the title at 30.
        x += s.width() + 4;
    }
    if (m_title.isEmpty())
        return;
    p.setFont(matrix->font());
    p.setPen(matrix->palette().color(matrix->isEnabled() ? QPalette::Active : QPalette::Disabled,
                                     QPalette::WindowText));
    p.drawText(QRectF(x, frame.y(), frame.right() - x, frame.height()), Qt::AlignLeft | Qt::AlignVCenter,
               m_title);
}

} // namespace cocoa
