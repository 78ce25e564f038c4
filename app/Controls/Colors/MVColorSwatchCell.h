#pragma once
// One swatch of the colour picker: its colour, or for the clear colour
// (no colour) white with a red diagonal.

#include "controls/Matrix.h"

#include <QColor>
#include <QRectF>

#include <mutex>

class MVColorSwatchCell : public cocoa::Cell {
public:
    QColor color() const;
    void setColor(const QColor &color);
    QRectF cellFrame() const { return m_cellFrame; }
    void drawWithFrameInView(QPainter &p, const QRectF &frame, cocoa::Matrix *view) override;

    // The clear colour stands for no colour.
    static bool isClearColor(const QColor &color) { return color.isValid() && color.alpha() == 0; }

private:
    mutable std::mutex m_lock; // the colour is an atomic property
    QColor m_color;
    QRectF m_cellFrame;
};
