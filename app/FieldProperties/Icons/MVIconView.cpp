/*
 * Draws a fixed picture of a button with a movable icon box and two rulers. Positions are worked
 * out with y counted from the bottom, then turned into widget coordinates by flipped or by the
 * point lambda in paintEvent. setMoveXY stores the offsets and asks for a repaint, which reads
 * them again.
 */
#include "MVIconView.h"

#include "localization/MVLocalization.h"

#include <QFontDatabase>
#include <QPainter>
#include <QPen>

MVIconView::MVIconView(QWidget *parent) : QWidget(parent)
{
    setFixedSize(kViewSize, kViewSize);
}

void MVIconView::setMoveXY(double x, double y)
{
    m_moveX = x;
    m_moveY = y;
    update();
}

// With zero offsets the box is centred on the 140 by 140 button outline, both having their centre
// at (75, 95). A positive y moves it up.
QRectF MVIconView::moveImageRectWithXY(double x, double y) const { return QRectF(25 + x, 45 + y, 100, 100); }

QRectF MVIconView::flipped(const QRectF &rect) const
{
    // At a height of 170, a box with y 45 and height 100 lands at 170 - 45 - 100 = 25.
    return QRectF(rect.x(), height() - rect.y() - rect.height(), rect.width(), rect.height());
}

void MVIconView::drawButtonRect(QPainter &painter) const
{
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, 1));
    painter.drawRect(flipped(QRectF(5, 25, 140, 140)));
    // Shares the top left corner on screen with the rectangle above but is one unit smaller, which
    // doubles the right and bottom edges.
    painter.drawRect(flipped(QRectF(5, 26, 139, 139)));
}

void MVIconView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const int h = height();
    auto point = [h](double x, double y) { return QPointF(x, h - y); };

    // Rulers: 5 points wide, 1 on and 13 off (the pattern counts in pen widths).
    QPen ruler(Qt::black, 5, Qt::CustomDashLine, Qt::FlatCap);
    ruler.setDashPattern({1.0 / 5.0, 13.0 / 5.0});
    painter.setPen(ruler);
    painter.drawLine(point(5, 5), point(150, 5));
    painter.drawLine(point(165, 165), point(165, 20));

    const bool antialiased = painter.testRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Leaves a black pen of width 1 and no brush on the painter; the icon box and the label below
    // are drawn with them.
    drawButtonRect(painter);
    const QRectF box = moveImageRectWithXY(m_moveX, m_moveY);
    painter.drawRect(flipped(box));
    painter.drawRect(flipped(QRectF(box.x(), box.y() + 1, 99, 99)));
    painter.setRenderHint(QPainter::Antialiasing, antialiased);

    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPixelSize(15);
    painter.setFont(font);
    painter.drawText(flipped(box), Qt::AlignCenter, getLocalizedString(QStringLiteral("Icon")));
}

#include "moc_MVIconView.cpp"
