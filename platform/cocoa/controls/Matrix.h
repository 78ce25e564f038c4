#pragma once
// The toolkit's matrix: rows × columns of cells of one size with a spacing
// between them, drawn by the matrix (y down, as the toolkit's matrices are
// flipped). Subclasses make the cells (makeCellAtRowColumn) and handle the
// mouse in the track mode. In the radio mode the matrix handles the mouse
// itself: a press on a cell selects it (its state on, every other off) and
// sends the action.

#include <QRectF>
#include <QSizeF>
#include <QWidget>

#include <memory>
#include <vector>

class QPainter;

namespace cocoa {

class Matrix;

class Cell {
public:
    virtual ~Cell() = default;
    // The inherited drawing of a plain cell draws nothing.
    virtual void drawWithFrameInView(QPainter &, const QRectF &, Matrix *) {}

    // 0 off, 1 on.
    int state() const { return m_state; }
    virtual void setState(int state) { m_state = state == 0 ? 0 : 1; }

private:
    int m_state = 0;
};

class Matrix : public QWidget {
    Q_OBJECT
public:
    enum Mode { RadioMode = 0, HighlightMode = 1, ListMode = 2, TrackMode = 3 };

    explicit Matrix(QWidget *parent = nullptr);
    ~Matrix() override;

    // Makes the cells (through makeCellAtRowColumn) for the given size.
    void initWithModeRowsColumns(int mode, int rows, int columns);
    int mode() const { return m_mode; }
    int numberOfRows() const { return m_rows; }
    int numberOfColumns() const { return m_columns; }

    QSizeF cellSize() const { return m_cellSize; }
    void setCellSize(const QSizeF &size);
    QSizeF intercellSpacing() const { return m_spacing; }
    void setIntercellSpacing(const QSizeF &spacing);

    Cell *cellAtRowColumn(int row, int column) const;
    QRectF cellFrameAtRowColumn(int row, int column) const;
    // The row and column of the cell under a point; false between cells.
    bool getRowColumnForPoint(int *row, int *column, const QPointF &point) const;
    Cell *cellAtPoint(const QPointF &point) const;
    QSize sizeHint() const override;

    // Radio mode: the selected cell's row and column, -1 when none.
    int selectedRow() const { return m_selectedRow; }
    int selectedColumn() const { return m_selectedColumn; }
    Cell *selectedCell() const { return cellAtRowColumn(m_selectedRow, m_selectedColumn); }
    // Turns the given cell on and every other off; a place outside the
    // matrix (row -1) turns every cell off and leaves no selection.
    void selectCellAtRowColumn(int row, int column);

signals:
    // Radio mode: a press selected a cell.
    void action(cocoa::Matrix *sender);

protected:
    void mousePressEvent(QMouseEvent *e) override;
    virtual std::unique_ptr<Cell> makeCellAtRowColumn(int row, int column);
    void paintEvent(QPaintEvent *e) override;
    // Draws every cell; subclasses draw more after it.
    void drawCells(QPainter &p, const QRectF &dirty);

private:
    int m_mode = TrackMode;
    int m_rows = 0;
    int m_columns = 0;
    QSizeF m_cellSize = QSizeF(20, 20);
    QSizeF m_spacing = QSizeF(1, 1);
    int m_selectedRow = -1;
    int m_selectedColumn = -1;
    std::vector<std::unique_ptr<Cell>> m_cells;
};

} // namespace cocoa
