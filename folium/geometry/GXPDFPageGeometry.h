#pragma once
// Page geometry: display space (crop box scaled by the document's scale,
// turned clockwise by the page rotation, origin top-left, y down) against
// storage space (PDF points, y up). Every transform with a null page answers
// its input unchanged.

#include <QFont>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTransform>

#include <memory>

class GXPDFPage;
class GXPDFQuadrangle;

class GXPDFPageGeometry {
public:
    GXPDFPageGeometry() = delete;

    static QPointF transformPoint_Storage_To_Display(const QPointF &point, GXPDFPage *page);
    static QPointF transformPoint_Display_To_Storage(const QPointF &point, GXPDFPage *page);
    static QList<QPointF> transformPoints_Storage_To_Display(const QList<QPointF> &points, GXPDFPage *page);
    static QList<QPointF> transformPoints_Display_To_Storage(const QList<QPointF> &points, GXPDFPage *page);
    static QSizeF transformSize_Storage_To_Display(const QSizeF &size, GXPDFPage *page);
    static QSizeF transformSize_Display_To_Storage(const QSizeF &size, GXPDFPage *page);
    static QRectF transformRect_Storage_To_Display(const QRectF &rect, GXPDFPage *page);
    static QRectF transformRect_Display_To_Storage(const QRectF &rect, GXPDFPage *page);
    // Null quadrangle in, null out.
    static std::shared_ptr<GXPDFQuadrangle> transformQuadrangle_Storage_To_Display(
        const std::shared_ptr<GXPDFQuadrangle> &quadrangle, GXPDFPage *page);
    static std::shared_ptr<GXPDFQuadrangle> transformQuadrangle_Display_To_Storage(
        const std::shared_ptr<GXPDFQuadrangle> &quadrangle, GXPDFPage *page);
    static QPainterPath transformPath_Storage_To_Display(const QPainterPath &path, GXPDFPage *page);
    static QPainterPath transformPath_Display_To_Storage(const QPainterPath &path, GXPDFPage *page);

    // The crop box scaled, width and height swapped for 90 and 270 degrees.
    static QRectF displayPageRect(GXPDFPage *page);
    static QRectF origionPageRect(GXPDFPage *page);
    // The corner of a rectangle that the rectangle transforms carry across.
    static QPointF transformOriginOfRect(const QRectF &rect, GXPDFPage *page);
    // The transform translated by the page's rotation offset (+ for sign, - otherwise).
    static QTransform transformOffset(const QTransform &transform, GXPDFPage *page, bool sign);

    // The storage-to-display transform of the page.
    static QTransform storageToDisplay(GXPDFPage *page);

    static QRectF rectWithPoints(const QPointF &pointA, const QPointF &pointB);
    // At least one point; the empty list gives the null rectangle.
    static QRectF rectFromPoints(const QList<QPointF> &points);
    static QList<QPointF> pointsFromRect(const QRectF &rect);
    // The rectangle of the transformed origin and opposite corner (not a bounding box
    // for a turning transform).
    static QRectF transformRect(const QRectF &rect, const QTransform &matrix);
    // Maps the source onto the destination, left and top edges coinciding.
    static QTransform matchRect(const QRectF &destination, const QRectF &source);
    // Lower-left, lower-right, upper-left, upper-right (y up) of the first four points.
    static QList<QPointF> rearrangeQuadPoints(const QList<QPointF> &points);

    // Lines are separated by "\r".
    static double calculationStringDisplayLength(const QString &string, const QFont &font);
    static double calculationStringsDisplayMaxLength(const QString &text, const QFont &font);
    // Zero for a null font.
    static double calculationStringsDisplayMaxHeight(const QString &text, const QFont *font);
    static QString stringsFitToGivenRect(const QString &text, const QRectF &rect, const QFont &font, double lineWidth);

private:
    static int normalizedRotation(GXPDFPage *page);
};
