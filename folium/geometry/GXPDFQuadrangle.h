#pragma once
// A four-point figure: the area of a run of text (a quadrilateral that may be
// turned), in whatever space the caller works in.

#include <vellum/Types.h>

#include <QPointF>
#include <QRectF>
#include <QString>

#include <memory>

class GXPDFQuadrangle {
public:
    GXPDFQuadrangle() = default;

    static std::shared_ptr<GXPDFQuadrangle> pdfObject();
    static std::shared_ptr<GXPDFQuadrangle> pdfObjectWithQuadrangle(const nsVellum::TPDFQuadrangle<float> &quadrangle);
    // Lower-left, upper-left, lower-right, upper-right (y up).
    static std::shared_ptr<GXPDFQuadrangle> pdfObjectWithRect(const QRectF &rect);

    nsVellum::TPDFQuadrangle<float> pdfQuadrangle() const;
    // The axis-aligned bounding rectangle of the four points.
    QRectF rect() const;
    QString description() const;

    QPointF point0() const { return m_points[0]; }
    QPointF point1() const { return m_points[1]; }
    QPointF point2() const { return m_points[2]; }
    QPointF point3() const { return m_points[3]; }
    void setPoint0(const QPointF &p) { m_points[0] = p; }
    void setPoint1(const QPointF &p) { m_points[1] = p; }
    void setPoint2(const QPointF &p) { m_points[2] = p; }
    void setPoint3(const QPointF &p) { m_points[3] = p; }

private:
    QPointF m_points[4];
};
