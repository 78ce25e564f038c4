#pragma once
// One finished stroke of the drawing pad, in pad coordinates (y up).

#include <QColor>
#include <QList>
#include <QPointF>

class MVPencilPathItem {
public:
    enum Type : unsigned { Pencil = 0, Eraser = 1 };

    QColor pathColor() const { return m_pathColor; }
    // Kept as an RGB colour with the given components and alpha.
    void setPathColor(const QColor &color);
    double pathWide() const { return m_pathWide; }
    void setPathWide(double wide) { m_pathWide = wide; }
    const QList<QPointF> &pathPoints() const { return m_pathPoints; }
    void setPathPoints(const QList<QPointF> &points) { m_pathPoints = points; }
    unsigned pathType() const { return m_pathType; }
    void setPathType(unsigned type) { m_pathType = type; }

private:
    QColor m_pathColor = Qt::black;
    double m_pathWide = 5;
    QList<QPointF> m_pathPoints;
    unsigned m_pathType = Pencil;
};
