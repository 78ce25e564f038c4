#pragma once
// A segmented control drawn from pictures only: per segment a normal, a
// selected and a disabled picture, a white rounded background, thin grey
// separators and a line under the control or a thin rounded frame.

#include "controls/SegmentedControl.h"

#include <QColor>
#include <QMap>

class MVCustomSegment : public cocoa::SegmentedControl {
    Q_OBJECT
public:
    explicit MVCustomSegment(QWidget *parent = nullptr);
    void awakeFromNib();

    void setAlternateImageForSegment(const QImage &image, int segment);
    void setDisabledImageForSegment(const QImage &image, int segment);
    QImage alternateImageForSegment(int segment) const;
    QImage disabledImageForSegment(int segment) const;

    // Each segment's width becomes its share of the bounds less 3 (never
    // below 0).
    void setSegmentCount(int count) override;

    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor &color) { m_backgroundColor = color; }
    bool fullFrameStyle() const { return m_fullFrameStyle; }
    void setFullFrameStyle(bool full) { m_fullFrameStyle = full; }

    void drawSegmentCell(QPainter &p);
    void drawImageBounds(QPainter &p, const QImage &image, const QRectF &bounds);

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

private:
    static QString key(int segment) { return QString::number(segment); }

    QMap<QString, QImage> m_alternateImages;
    QMap<QString, QImage> m_disableImages;
    QColor m_backgroundColor = QColor(Qt::white);
    bool m_fullFrameStyle = false;
};
