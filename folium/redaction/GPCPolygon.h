#pragma once
// Polygons and polygon sets for the redaction of filled figures: a polygon
// is one contour, a set a list of contours with hole flags. Sets combine by
// union, intersection, difference and exclusive or (Clipper, on integers at
// 2^16 per unit) and cut into triangles.

#include <QList>
#include <QPointF>

#include <memory>
#include <vector>

struct GPCContour {
    std::vector<QPointF> vertices;
    bool hole = false;
};

class GPCPolygon;

// The contours both classes hold, and the operations they share.
class GPCContours {
public:
    // How the contours of a figure are read when it is combined.
    enum FillRule { EvenOdd, NonZero };

    const std::vector<GPCContour> &contours() const { return m_contours; }
    // A contour is a hole when its signed area, summed in single precision,
    // is not positive (clockwise or degenerate); no vertices is a hole.
    static bool isHoleFromWindingList(const std::vector<QPointF> &vertices);

protected:
    std::vector<GPCContour> m_contours;
};

class GPCPolygonSet;

class GPCPolygon : public GPCContours {
public:
    GPCPolygon() = default;
    explicit GPCPolygon(const QList<QPointF> &points);
    GPCPolygon(int count, const QPointF *vertices);

    bool isHoleFromWinding() const;
    bool isHole() const { return !m_contours.empty() && m_contours.front().hole; }
    int count() const { return m_contours.empty() ? 0 : int(m_contours.front().vertices.size()); }
    // (0, 0) outside 0 .. count-1.
    QPointF pointAtIndex(int index) const;
    QPointF lastPoint() const { return pointAtIndex(count() - 1); }
    void addPoint(const QPointF &point);
    void insertPointAtIndex(const QPointF &point, int index);
    QList<QPointF> toArray() const;
    double area() const;
};

class GPCPolygonSet : public GPCContours {
public:
    GPCPolygonSet() = default;
    // One contour per list; hole flags by the winding of each.
    explicit GPCPolygonSet(const QList<QList<QPointF>> &polygons);
    // One contour copying the polygon's vertices and its stored flag.
    explicit GPCPolygonSet(const GPCPolygon &polygon);

    void addPolygon(const GPCPolygon &polygon);
    void updateHolesFromWindingList();
    int count() const { return int(m_contours.size()); }
    // Null outside 0 .. count-1; the flag is recomputed from the winding.
    std::unique_ptr<GPCPolygon> polygonAtIndex(int index) const;
    // Empty contours left out.
    QList<QList<QPointF>> toArray() const;

    // New sets; `rule` is how this set's own contours are read (the argument
    // is always read even-odd). The results never overlap themselves: outer
    // contours run counter-clockwise and holes clockwise, so that either
    // fill rule paints exactly the result.
    GPCPolygonSet unionWith(const GPCContours &other, FillRule rule = EvenOdd) const;
    GPCPolygonSet intersectWith(const GPCContours &other, FillRule rule = EvenOdd) const;
    GPCPolygonSet differenceWith(const GPCContours &other, FillRule rule = EvenOdd) const;
    GPCPolygonSet xorWith(const GPCContours &other, FillRule rule = EvenOdd) const;

    // Triangles covering this set intersected with the mask, each three points.
    QList<QList<QPointF>> triangulateWithMask(const GPCContours &mask) const;
    // The same triangles as strips of three points.
    QList<QList<QPointF>> triangulateStripWithMask(const GPCContours &mask) const;
    // The area the set covers (contours read even-odd), summed exactly.
    double area() const;

private:
    enum Operation { Difference = 0, Intersection = 1, ExclusiveOr = 2, Union = 3 };
    GPCPolygonSet clip(Operation operation, const GPCContours &other, FillRule rule) const;
};
