#pragma once
// A horizontal slider drawn by an MVSliderCell: capsule bar and picture knob.

#include "MVSliderCell.h"

#include <QSlider>

class MVSlider : public QSlider {
    Q_OBJECT
public:
    explicit MVSlider(QWidget *parent = nullptr);
    void awakeFromNib() { m_cell.awakeFromNib(); update(); }
    MVSliderCell &cell() { return m_cell; }
    // The system knob's rectangle, which places the knob picture.
    QRectF knobRect() const;

protected:
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    MVSliderCell m_cell;
};
