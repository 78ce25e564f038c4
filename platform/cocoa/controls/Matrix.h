#pragma once
// The toolkit's matrix: rows × columns of cells of one size with a spacing
// between them, drawn by the matrix (y down, as the toolkit's matrices are
// flipped). Subclasses make the cells (makeCellAtRowColumn) and handle the
// mouse. Only the track mode is kept here.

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

protected:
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
    std::vector<std::unique_ptr<Cell>> m_cells;
};

} // namespace cocoa
