/*
 * Lays out a grid of equal cells, owns them in one vector and maps between grid places and points
 * in the view. Painting runs from paintEvent through drawCells to the cells that meet the dirty
 * area; a radio-mode press runs from point to cell, then to the selection and the action signal.
 * The grid stays empty until initWithModeRowsColumns is called, which makes the cells through a
 * virtual method, so a subclass's own cells appear only once that subclass is under construction
 * or complete.
 */
#include "Matrix.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace cocoa {

Matrix::Matrix(QWidget *parent) : QWidget(parent) {}

Matrix::~Matrix() = default;

void Matrix::initWithModeRowsColumns(int mode, int rows, int columns)
{
    m_mode = mode;
    m_rows = qMax(0, rows);
    m_columns = qMax(0, columns);
    // Destroys the old cells, so pointers obtained earlier from cellAtRowColumn must not be used
    // after a second call.
    m_cells.clear();
    m_cells.reserve(size_t(m_rows) * size_t(m_columns));
    for (int r = 0; r < m_rows; ++r)
        for (int c = 0; c < m_columns; ++c)
            m_cells.push_back(makeCellAtRowColumn(r, c));
    m_selectedRow = m_selectedColumn = -1;
    // A radio matrix without empty selection starts with its first cell on.
    if (m_mode == RadioMode && !m_cells.empty())
        selectCellAtRowColumn(0, 0);
    update();
}

void Matrix::selectCellAtRowColumn(int row, int column)
{
    const bool inside = cellAtRowColumn(row, column) != nullptr;
    m_selectedRow = inside ? row : -1;
    m_selectedColumn = inside ? column : -1;
    for (int r = 0; r < m_rows; ++r)
        for (int c = 0; c < m_columns; ++c)
            cellAtRowColumn(r, c)->setState(inside && r == row && c == column ? 1 : 0);
    update();
}

void Matrix::mousePressEvent(QMouseEvent *e)
{
    int r = 0, c = 0;
    if (m_mode != RadioMode || e->button() != Qt::LeftButton || !getRowColumnForPoint(&r, &c, e->position())) {
        QWidget::mousePressEvent(e);
        return;
    }
    selectCellAtRowColumn(r, c);
    // Sent even when the pressed cell was already selected; selectCellAtRowColumn sends nothing,
    // so selecting from code is silent.
    emit action(this);
}

std::unique_ptr<Cell> Matrix::makeCellAtRowColumn(int, int)
{
    return std::make_unique<Cell>();
}

void Matrix::setCellSize(const QSizeF &size)
{
    m_cellSize = size;
    updateGeometry();
    update();
}

void Matrix::setIntercellSpacing(const QSizeF &spacing)
{
    m_spacing = spacing;
    updateGeometry();
    update();
}

Cell *Matrix::cellAtRowColumn(int row, int column) const
{
    if (row < 0 || column < 0 || row >= m_rows || column >= m_columns)
        return nullptr;
    // Cells are stored row by row: with 3 columns, row 1, column 2 is index 5.
    return m_cells.at(size_t(row) * size_t(m_columns) + size_t(column)).get();
}

QRectF Matrix::cellFrameAtRowColumn(int row, int column) const
{
    return QRectF(column * (m_cellSize.width() + m_spacing.width()), row * (m_cellSize.height() + m_spacing.height()),
                  m_cellSize.width(), m_cellSize.height());
}

bool Matrix::getRowColumnForPoint(int *row, int *column, const QPointF &point) const
{
    const double pitchX = m_cellSize.width() + m_spacing.width();
    const double pitchY = m_cellSize.height() + m_spacing.height();
    // A pitch of zero would divide by zero below.
    if (point.x() < 0 || point.y() < 0 || pitchX <= 0 || pitchY <= 0)
        return false;
    // With cells 20 wide and a spacing of 1 the pitch is 21: x 45 gives column 2, while x 20.5
    // gives column 0 but lies past its frame, so the frame test below refuses it.
    const int c = int(std::floor(point.x() / pitchX));
    const int r = int(std::floor(point.y() / pitchY));
    if (r >= m_rows || c >= m_columns)
        return false;
    if (!cellFrameAtRowColumn(r, c).contains(point))
        return false;
    *row = r;
    *column = c;
    return true;
}

Cell *Matrix::cellAtPoint(const QPointF &point) const
{
    int r = 0, c = 0;
    return getRowColumnForPoint(&r, &c, point) ? cellAtRowColumn(r, c) : nullptr;
}

QSize Matrix::sizeHint() const
{
    // Spacing counts only between cells: 3 columns of 20 with a spacing of 1 need 62.
    return QSize(int(std::ceil(m_columns * m_cellSize.width() + qMax(0, m_columns - 1) * m_spacing.width())),
                 int(std::ceil(m_rows * m_cellSize.height() + qMax(0, m_rows - 1) * m_spacing.height())));
}

void Matrix::drawCells(QPainter &p, const QRectF &dirty)
{
    for (int r = 0; r < m_rows; ++r) {
        for (int c = 0; c < m_columns; ++c) {
            const QRectF frame = cellFrameAtRowColumn(r, c);
            if (!frame.intersects(dirty))
                continue;
            // Keeps a font, pen or transform set by one cell from reaching the next.
            p.save();
            cellAtRowColumn(r, c)->drawWithFrameInView(p, frame, this);
            p.restore();
        }
    }
}

void Matrix::paintEvent(QPaintEvent *e)
{
    QPainter p(this);
    drawCells(p, QRectF(e->rect()));
}

} // namespace cocoa
