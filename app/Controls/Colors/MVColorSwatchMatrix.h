#pragma once
// The grid of swatches in the colour picker. Hovering a swatch shows it
// enlarged (the magnifier); a click on one gives its colour to the well.

#include "controls/Matrix.h"

#include <QColor>
#include <QList>
#include <QPointer>

class MVColorSwatchCell;
class MVColorWell;

class MVColorSwatchMatrix : public cocoa::Matrix {
    Q_OBJECT
public:
    MVColorSwatchMatrix(const QRect &frame, int rows, int columns, const QList<QColor> &colors,
                        MVColorWell *targetColorWell, QWidget *parent = nullptr);

    MVColorSwatchCell *drawBorderCell() const { return m_drawBorderCell; }
    MVColorSwatchCell *swatchAt(int row, int column) const;
    // The magnifier's rectangle for the hovered swatch within the drawn area.
    static QRectF magnifierRect(const QRectF &cellFrame, const QRectF &drawn);
    void addMouseMoveTrackingArea();

protected:
    std::unique_ptr<cocoa::Cell> makeCellAtRowColumn(int row, int column) override;
    void paintEvent(QPaintEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void leaveEvent(QEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;

private:
    int m_colCount = 0;
    QList<QColor> m_colors;
    QPointer<MVColorWell> m_targetColorWell;
    bool m_tracking = false;
    MVColorSwatchCell *m_drawBorderCell = nullptr;
};
