#pragma once
// The drawing pad of custom stamps: freehand pencil strokes and eraser
// squares on white, one colour and width per stroke, one opacity for the
// whole drawing. Pad coordinates grow upwards; events are turned at the
// widget's edge. The drawing is cached in a premultiplied ARGB32 image; an
// opacity change renders every stroke again. After every stroke the pad
// posts MVPencilViewContentChangeNotification.

#include "MVPencilPathItem.h"

#include <QColor>
#include <QCursor>
#include <QImage>
#include <QList>
#include <QSizeF>
#include <QWidget>

inline const QString MVPencilViewContentChangeNotification = QStringLiteral("PencilViewContentChangeNotification");

class MVPencilView : public QWidget {
    Q_OBJECT
public:
    explicit MVPencilView(QWidget *parent = nullptr);

    void initDrawView();
    // YES pencil, NO eraser.
    void changeDrawPath(bool pencil);
    bool isEraser() const { return m_ifClear; }
    void setLineColor(const QColor &color) { m_drawColor = color; }
    QColor lineColor() const { return m_lineColor; }
    QColor drawColor() const { return m_drawColor; }
    void setFillColor(const QColor &color);
    QColor fillColor() const { return m_fillColor; }
    void setThickness(double thickness) { m_thickness = thickness; }
    double thickness() const { return m_thickness; }
    void setOpacity(double opacity);
    double opacity() const { return m_opacity; }
    QCursor drawCursor() const { return m_drawCursor; }
    void changeCursor();
    void clearDraw();
    // No pencil stroke: eraser strokes alone draw nothing to keep.
    bool detectImageContentIsEmpty() const;
    // The drawing cut to its pencil strokes (grown a little, kept inside the
    // pad), transparent around them; null for an empty pad.
    QImage getStampImage() const;
    // The pencil strokes' extent in pad coordinates (y up), and the grown
    // crop of it; empty without a pencil stroke.
    QRect pencilExtent() const;
    QRect stampCropRect() const;

    const QList<MVPencilPathItem> &drawlinesArray() const { return m_drawlinesArray; }
    const QImage &drawImage() const { return m_drawImage; }

    // Eraser points along a segment, `step` apart, ending at `end`.
    static QList<QPointF> splitLine(const QPointF &start, const QPointF &end, double step);

    // Pad coordinates of a widget point and back.
    QPointF padPoint(const QPointF &widgetPoint) const { return {widgetPoint.x(), height() - widgetPoint.y()}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void render();
    void drawLines(QPainter &painter, const QList<QPointF> &points, double wide, const QColor &color,
                   unsigned type) const;

    QColor m_drawColor = Qt::black;
    QColor m_lineColor = Qt::black;
    QColor m_fillColor = Qt::white;
    double m_thickness = 5;
    double m_opacity = 1;
    QCursor m_drawCursor;
    QSizeF m_cursorSize;
    bool m_ifClear = false;
    bool m_ifCurrentLine = false;
    bool m_ifChangeOpacity = false;
    QImage m_drawImage;
    QImage m_liveImage;
    QList<MVPencilPathItem> m_drawlinesArray;
    QList<QPointF> m_drawCurrentPencilPoints;
};
