#pragma once
// A pop-up button drawn as a white rounded box (a light grey outline when
// bordered) with an arrow picture at the right; no system bezel.

#include <QComboBox>

class MVPopUpButtonCell : public QComboBox {
    Q_OBJECT
public:
    explicit MVPopUpButtonCell(QWidget *parent = nullptr) : QComboBox(parent) {}

    // Where the arrow picture goes for bounds `bounds`.
    QRectF customStateImageRectForBounds(const QRectF &bounds) const;
    // Where the selected entry's picture goes.
    QRectF imageRectForBounds(const QRectF &bounds) const;

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    void drawBorderAndBackgroundWithFrame(QPainter &p, const QRectF &frame);
    void drawBezelWithFrame(QPainter &p, const QRectF &frame);
    void drawImageWithFrame(QPainter &p, const QRectF &frame);
};
