/*
 * Converts between the engine's float quadrangle, a Qt rectangle and four stored points in double
 * precision. The points keep the order they are given in; nothing here sorts them or checks that
 * they form a proper figure.
 */
#include "GXPDFQuadrangle.h"

#include <algorithm>

std::shared_ptr<GXPDFQuadrangle> GXPDFQuadrangle::pdfObject()
{
    return std::make_shared<GXPDFQuadrangle>();
}

std::shared_ptr<GXPDFQuadrangle> GXPDFQuadrangle::pdfObjectWithQuadrangle(const nsVellum::TPDFQuadrangle<float> &quadrangle)
{
    auto q = std::make_shared<GXPDFQuadrangle>();
    for (int i = 0; i < 4; ++i)
        q->m_points[i] = QPointF(quadrangle.points[i].x, quadrangle.points[i].y);
    return q;
}

// A rectangle at 10, 20 of size 30 by 40 gives (10, 20), (10, 60), (40, 20), (40, 60). The points
// run in two vertical pairs, not around the outline.
std::shared_ptr<GXPDFQuadrangle> GXPDFQuadrangle::pdfObjectWithRect(const QRectF &rect)
{
    auto q = std::make_shared<GXPDFQuadrangle>();
    const double x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
    q->m_points[0] = QPointF(x, y);
    q->m_points[1] = QPointF(x, y + h);
    q->m_points[2] = QPointF(x + w, y);
    q->m_points[3] = QPointF(x + w, y + h);
    return q;
}

// Narrows double to float, so coordinates may lose precision on the way to the engine.
nsVellum::TPDFQuadrangle<float> GXPDFQuadrangle::pdfQuadrangle() const
{
    nsVellum::TPDFQuadrangle<float> q;
    for (int i = 0; i < 4; ++i) {
        q.points[i].x = float(m_points[i].x());
        q.points[i].y = float(m_points[i].y());
    }
    return q;
}

QRectF GXPDFQuadrangle::rect() const
{
    // Starting from the first point, not from zero, keeps the origin out of the result when all
    // points lie away from it.
    double minX = m_points[0].x(), maxX = minX, minY = m_points[0].y(), maxY = minY;
    for (const QPointF &p : m_points) {
        minX = std::min(minX, p.x());
        maxX = std::max(maxX, p.x());
        minY = std::min(minY, p.y());
        maxY = std::max(maxY, p.y());
    }
    return QRectF(minX, minY, maxX - minX, maxY - minY);
}

QString GXPDFQuadrangle::description() const
{
    const auto point = [](const QPointF &p) { return QStringLiteral("{%1, %2}").arg(p.x()).arg(p.y()); };
    const QString base = QStringLiteral("<GXPDFQuadrangle: 0x%1>").arg(quintptr(this), 0, 16);
    return QStringLiteral("%1 \n%2 \n %3 \n%4 \n%5")
        .arg(base, point(m_points[0]), point(m_points[1]), point(m_points[2]), point(m_points[3]));
}
