/*
 * Builds a grid of swatch cells from a flat colour list, follows the mouse over it and hands a
 * clicked colour to the target well. Mouse moves only remember the hovered cell and ask for a
 * repaint; paintEvent then draws the cells and puts the magnifier on top.
 */
#include "MVColorSwatchMatrix.h"

#include "MVColorSwatchCell.h"
#include "MVColorWell.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

MVColorSwatchMatrix::MVColorSwatchMatrix(const QRect &frame, int rows, int columns, const QList<QColor> &colors,
                                         MVColorWell *targetColorWell, QWidget *parent)
    : cocoa::Matrix(parent), m_colCount(columns), m_colors(colors), m_targetColorWell(targetColorWell)
{
    setGeometry(frame);
    // The cells are made during this call, so m_colCount and m_colors must be set before it.
    initWithModeRowsColumns(TrackMode, rows, columns);
    // The colours are needed only while the cells are made.
    m_colors.clear();
    addMouseMoveTrackingArea();
    m_drawBorderCell = nullptr;
}

std::unique_ptr<cocoa::Cell> MVColorSwatchMatrix::makeCellAtRowColumn(int row, int column)
{
    auto cell = std::make_unique<MVColorSwatchCell>();
    // The list runs row by row: with 15 columns, row 1, column 0 takes colour 15. A cell beyond
    // the end of the list keeps an invalid colour.
    const qsizetype index = qsizetype(row) * m_colCount + column;
    if (index >= 0 && index < m_colors.size())
        cell->setColor(m_colors.at(index));
    return cell;
}

MVColorSwatchCell *MVColorSwatchMatrix::swatchAt(int row, int column) const
{
    // The cast holds because makeCellAtRowColumn makes swatch cells only.
    return static_cast<MVColorSwatchCell *>(cellAtRowColumn(row, column));
}

void MVColorSwatchMatrix::addMouseMoveTrackingArea()
{
    if (m_tracking)
        return;
    // Entered, exited and moved while the application is active.
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    m_tracking = true;
}

void MVColorSwatchMatrix::mouseMoveEvent(QMouseEvent *e)
{
    auto *cell = static_cast<MVColorSwatchCell *>(cellAtPoint(e->position()));
    // Where no cell is found the last swatch stays enlarged; only leaving the widget clears it.
    if (cell && cell != m_drawBorderCell) {
        m_drawBorderCell = cell;
        update();
    }
}

void MVColorSwatchMatrix::leaveEvent(QEvent *)
{
    m_drawBorderCell = nullptr;
    update();
}

void MVColorSwatchMatrix::mousePressEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return;
    auto *cell = static_cast<MVColorSwatchCell *>(cellAtPoint(e->position()));
    if (cell && m_targetColorWell)
        m_targetColorWell->setColorAndClose(cell->color());
}

QRectF MVColorSwatchMatrix::magnifierRect(const QRectF &f, const QRectF &drawn)
{
    // The magnifier is 1.5 times the swatch and centred on it unless an edge is near. In a 193
    // wide area an 11 wide swatch at x = 26 gives width 16.5, d = 2.75 and left 23.25. At x = 182
    // it would end at 198.5, so it moves to 182 - 5.5 - 1 = 175.5 and ends at 192. At x = 0 it
    // starts at 1.
    QRectF z(0, 0, 1.5 * f.width(), 1.5 * f.height());
    const double d = (z.width() - f.width()) / 2;
    const double e = (z.height() - f.height()) / 2;
    if (f.x() > d && f.x() + z.width() < drawn.width())
        z.moveLeft(f.x() - d);
    else if (f.x() < d)
        z.moveLeft(1);
    else
        z.moveLeft(f.x());
    if (z.x() + z.width() > drawn.width())
        z.moveLeft(z.x() - 2 * d - 1);
    if (f.y() < d)
        z.moveTop(1);
    else if (f.y() > d)
        z.moveTop(f.y() - e);
    else
        z.moveTop(f.y());
    if (z.y() + z.height() > drawn.height())
        z.moveTop(drawn.height() - z.height() - 1);
    return z;
}

void MVColorSwatchMatrix::paintEvent(QPaintEvent *e)
{
    QPainter p(this);
    drawCells(p, QRectF(e->rect()));
    if (!m_drawBorderCell)
        return;
    const QRectF z = magnifierRect(m_drawBorderCell->cellFrame(), QRectF(rect()));
    const QColor c = m_drawBorderCell->color();
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(z, c);
    if (c.alphaF() <= 0.0001) {
        p.fillRect(z, Qt::white);
        p.save();
        p.setClipRect(z);
        p.setPen(QPen(Qt::red, 1.5));
        p.drawLine(QPointF(z.right(), z.top()), QPointF(z.left(), z.bottom()));
        p.restore();
        p.setPen(QPen(Qt::black, 2));
        p.drawRect(z);
        return;
    }
    // The outline stands out against the swatch: black on light colours.
    const double white = 0.299 * c.redF() + 0.587 * c.greenF() + 0.114 * c.blueF();
    p.setPen(QPen(white >= 0.5 ? Qt::black : Qt::white, 2));
    p.drawRect(z);
}

#include "moc_MVColorSwatchMatrix.cpp"
